# Partes comuns dos servidores dos testes (ftp-teste.sh, proftpd-teste.sh, sftp-teste.sh), lidas
# com "source". Esperam $pasta (a pasta do servidor) e $py (o python3 do Debian).

# Os argumentos "AÇÃO PASTA [CERTIFICADO CHAVE]" (os dois últimos só no start) em $acao, $pasta,
# $certificado e $chave; senão o uso, com as ações em $1.
argumentos_servidor() {
  local acoes="$1"
  shift
  if ! [[ $# -eq 2 || ( $# -eq 4 && "$1" == start ) ]]; then
    echo "uso: $0 $acoes PASTA [CERTIFICADO CHAVE]" >&2
    exit 2
  fi
  acao="$1"
  pasta="$(realpath -m "$2")"
  certificado="${3:-}"
  chave="${4:-}"
}

# A raiz do login (PASTA/raiz) de um usuário novo com o prefixo $1, que o atravessa até ela.
preparar_raiz() {
  limpar_orfaos "$1"
  mkdir -p "$pasta/raiz"
  chmod 755 "$pasta"
  local d="$pasta"
  while [[ "$d" != / ]]; do d="$(dirname "$d")"; chmod o+x "$d" 2>/dev/null || true; done
  criar_usuario "$1" "$pasta/raiz"
  chown "$(cat "$pasta/usuario")" "$pasta/raiz"
}

porta_livre() {
  "$py" -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'
}

# Escutando, pela tabela do kernel: uma conexão de prova abriria uma sessão do servidor, e o
# registro dela, escrito quando a máquina carregada deixar, cairia no meio da sessão do teste.
porta_escutando() {
  local hex
  hex="$(printf '%04X' "$1")"
  grep -qE "^ *[0-9]+: (0100007F|7F000001):$hex 00000000:0000 0A " /proc/net/tcp
}

# "rodando" (vivo e escutando) ou "parado", com o código de saída 1.
situacao_servidor() {
  if rodando && porta_escutando "$(cat "$pasta/porta")"; then echo rodando; else echo parado; exit 1; fi
}

# Vivo: existe e não é zumbi (quem herda um servidor morto pode demorar a recolhê-lo).
rodando() {
  [[ -f "$pasta/pid" ]] || return 1
  local estado
  estado="$(sed 's/.*) //' "/proc/$(cat "$pasta/pid")/stat" 2>/dev/null | cut -c1)" || return 1
  [[ -n "$estado" && "$estado" != Z ]]
}

# Usuários (prefixo $1) de servidores cuja pasta já não existe (teste interrompido) saem.
limpar_orfaos() {
  local nome pasta_usuario
  while IFS=: read -r nome _ _ _ pasta_usuario _; do
    [[ "$nome" == "$1"* && -n "$pasta_usuario" && ! -d "$pasta_usuario" ]] || continue
    userdel "$nome" 2>/dev/null || true
  done </etc/passwd
}

# Um usuário local temporário com o prefixo $1, a casa $2 e uma senha aleatória; grava
# $pasta/usuario e $pasta/senha. O comentário guarda a pasta, para a limpeza dos órfãos. Vários
# testes em paralelo disputam a trava do /etc/passwd: tenta de novo.
criar_usuario() {
  local usuario senha t
  usuario="$1$(head -c 64 /dev/urandom | tr -dc 'a-z0-9' | head -c 10)"
  senha="$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')"
  for t in 1 2 3 4 5; do
    useradd -M -N -g nogroup -d "$2" -s /bin/sh -c "$pasta" "$usuario" && break
    [[ $t -lt 5 ]] || exit 1
    sleep 1
  done
  for t in 1 2 3 4 5; do
    echo "$usuario:$senha" | chpasswd && break
    [[ $t -lt 5 ]] || { userdel "$usuario" 2>/dev/null; exit 1; }
    sleep 1
  done
  echo "$usuario" >"$pasta/usuario"
  echo "$senha" >"$pasta/senha"
  chmod 600 "$pasta/senha"
}

# Espera a porta $1 abrir enquanto o servidor vive; o limite só evita um teste preso.
esperar_porta() {
  for _ in $(seq 1 600); do
    if porta_escutando "$1"; then return 0; fi
    if ! rodando; then break; fi
    sleep 0.1
  done
  return 1
}

# Tira o usuário do servidor (as sessões dele podem demorar a sair).
remover_usuario() {
  [[ -f "$pasta/usuario" ]] || return 0
  local usuario
  usuario="$(cat "$pasta/usuario")"
  for _ in $(seq 1 50); do
    userdel "$usuario" 2>/dev/null && break
    id "$usuario" >/dev/null 2>&1 || break
    sleep 0.1
  done
  rm -f "$pasta/usuario"
}

# Encerra o grupo do servidor (quem escuta e as sessões, lançados com setsid): o sinal $1 (TERM,
# ou KILL como uma queda), e KILL no que não sair a tempo.
encerrar_grupo() {
  [[ -f "$pasta/pid" ]] || return 0
  local pid
  pid="$(cat "$pasta/pid")"
  kill -"$1" -- "-$pid" 2>/dev/null || true
  for _ in $(seq 1 50); do
    kill -0 -- "-$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL -- "-$pid" 2>/dev/null || true
  rm -f "$pasta/pid"
}

# O mesmo servidor de novo, depois de uma queda (o pid guardado já morreu), pela função lancar do
# script; $1 é a configuração que o start gravou.
religar_servidor() {
  if rodando; then return 0; fi
  [[ -f "$1" && -f "$pasta/usuario" ]] || { echo "$(basename "$0"): nenhum servidor em $pasta" >&2; exit 1; }
  rm -f "$pasta/pid"
  lancar || exit 1
}
