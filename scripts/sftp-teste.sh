#!/usr/bin/env bash
# Servidor SFTP (sshd do OpenSSH) dos testes, um por pasta: start PASTA | stop PASTA |
# status PASTA | derrubar PASTA | religar PASTA. Nunca o sshd do sistema: este tem a sua chave
# de servidor, o seu sshd_config, uma porta livre em 127.0.0.1 e um usuário local temporário
# (senha aleatória e uma chave autorizada).
# Depois do start, a PASTA guarda: raiz/ (a casa do usuário, com cheio/, um tmpfs de 256 KiB,
# e proibida/, de root), porta, usuario, senha, cliente (chave privada autorizada, sem frase),
# cliente_frase (a mesma chave com a frase de frase), frase, known_hosts (a chave deste servidor
# para [127.0.0.1]:porta), chave_servidor.pub, pid, sshd.log e sftp.log (cada arquivo aberto e,
# ao fechar, quantos bytes foram gravados).
set -euo pipefail

uso() { echo "uso: $0 start|stop|status|derrubar|religar PASTA" >&2; exit 2; }
[[ $# -eq 2 ]] || uso
acao="$1"
pasta="$(realpath -m "$2")"
py=/usr/bin/python3

# shellcheck source=scripts/servidor-teste-comum.sh
source "$(dirname "$0")/servidor-teste-comum.sh"

start() {
  if [[ $(id -u) -ne 0 ]]; then echo "sftp-teste.sh: precisa de root" >&2; exit 1; fi
  if rodando; then return 0; fi
  preparar_raiz zmsftp
  local usuario porta
  usuario="$(cat "$pasta/usuario")"
  chmod 755 "$pasta/raiz"
  mkdir -p "$pasta/raiz/cheio" "$pasta/raiz/proibida"
  mount -t tmpfs -o size=256k,mode=0755 tmpfs "$pasta/raiz/cheio"
  chown "$usuario" "$pasta/raiz/cheio"
  chmod 755 "$pasta/raiz/proibida"

  ssh-keygen -q -t ed25519 -N '' -C servidor -f "$pasta/chave_servidor"
  ssh-keygen -q -t ed25519 -N '' -C cliente -f "$pasta/cliente"
  echo "frase-do-teste" >"$pasta/frase"
  cp "$pasta/cliente" "$pasta/cliente_frase"
  ssh-keygen -q -p -N "frase-do-teste" -P '' -f "$pasta/cliente_frase" >/dev/null
  cp "$pasta/cliente.pub" "$pasta/authorized_keys"
  chmod 644 "$pasta/authorized_keys"

  porta="$(porta_livre)"
  echo "[127.0.0.1]:$porta $(cut -d' ' -f1,2 "$pasta/chave_servidor.pub")" >"$pasta/known_hosts"
  cat >"$pasta/sshd_config" <<EOC
Port $porta
ListenAddress 127.0.0.1
HostKey $pasta/chave_servidor
PidFile $pasta/sshd.pid
AuthorizedKeysFile $pasta/authorized_keys
StrictModes no
UsePAM no
PasswordAuthentication yes
KbdInteractiveAuthentication no
PubkeyAuthentication yes
PermitRootLogin no
AllowUsers $usuario
AllowTcpForwarding no
X11Forwarding no
PrintMotd no
LogLevel VERBOSE
Subsystem sftp /usr/lib/openssh/sftp-server -l INFO -e -u 0077 2>>$pasta/sftp.log
EOC
  touch "$pasta/sftp.log"
  chown "$usuario" "$pasta/sftp.log"
  echo "$porta" >"$pasta/porta"
  chmod 644 "$pasta/cliente" "$pasta/cliente_frase" "$pasta/known_hosts"

  lancar || { stop; exit 1; }
}

lancar() {
  local porta
  porta="$(cat "$pasta/porta")"
  # A pasta da separação de privilégios é fixa no sshd do Debian.
  mkdir -p /run/sshd
  chmod 755 /run/sshd
  # Sessão própria: o stop encerra o grupo inteiro (quem escuta e as sessões).
  setsid /usr/sbin/sshd -D -e -f "$pasta/sshd_config" -E "$pasta/sshd.log" </dev/null >>"$pasta/saida.log" 2>&1 &
  echo $! >"$pasta/pid"
  esperar_porta "$porta" && return 0
  echo "sftp-teste.sh: o sshd não abriu a porta $porta" >&2
  cat "$pasta/saida.log" "$pasta/sshd.log" >&2 || true
  return 1
}

stop() {
  encerrar_grupo KILL
  if mountpoint -q "$pasta/raiz/cheio" 2>/dev/null; then umount "$pasta/raiz/cheio" || umount -l "$pasta/raiz/cheio"; fi
  remover_usuario
}

case "$acao" in
  start) start ;;
  stop) stop ;;
  # Quem escuta e as sessões, por SIGKILL, como uma queda do servidor.
  derrubar) encerrar_grupo KILL ;;
  religar) religar_servidor "$pasta/sshd_config" ;;
  status) situacao_servidor ;;
  *) uso ;;
esac
