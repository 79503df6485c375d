#!/usr/bin/env bash
# Servidor FTP (ProFTPD com mod_digest) dos testes, um por pasta: start PASTA [CERTIFICADO CHAVE] |
# stop PASTA | status PASTA. É o servidor que oferece o hash do arquivo (HASH no FEAT, SHA-256
# entre os algoritmos, e XSHA256); com certificado e chave (PEM), também TLS explícito (AUTH TLS)
# sem exigi-lo. Como o ftp-teste.sh: usuário local temporário (senha aleatória), pasta raiz e
# porta livre em 127.0.0.1; depois do start a PASTA guarda raiz/, porta, usuario, senha, pid e
# proftpd.log (a conversa de comandos e respostas). O ProFTPD é o que o setup.sh abre fora do
# dpkg (ele e o vsftpd se excluem como pacotes); PROFTPD_TESTE aponta outra pasta com usr/sbin/proftpd.
set -euo pipefail

py=/usr/bin/python3
base="${PROFTPD_TESTE:-/usr/local/lib/zmalvero-teste/proftpd}"

# shellcheck source=scripts/servidor-teste-comum.sh
source "$(dirname "$0")/servidor-teste-comum.sh"
argumentos_servidor "start|stop|status" "$@"

start() {
  if [[ $(id -u) -ne 0 ]]; then echo "proftpd-teste.sh: precisa de root" >&2; exit 1; fi
  if rodando; then return 0; fi
  [[ -x "$base/usr/sbin/proftpd" ]] || { echo "proftpd-teste.sh: sem $base/usr/sbin/proftpd (scripts/setup.sh)" >&2; exit 1; }
  preparar_raiz zmpro
  local porta
  porta="$(porta_livre)"
  echo "$porta" >"$pasta/porta"

  # Nada do /etc/proftpd: só os módulos que o teste usa, carregados daqui.
  cat >"$pasta/proftpd.conf" <<EOF
ModulePath $base/usr/lib/proftpd
LoadModule mod_digest.c
ServerType standalone
ServerName "zMalvero teste"
DefaultAddress 127.0.0.1
SocketBindTight on
UseIPv6 off
Port $porta
PassivePorts 20000 32000
User nobody
Group nogroup
PidFile $pasta/proftpd.pid
ScoreboardFile $pasta/proftpd.scoreboard
DelayTable none
WtmpLog off
UseReverseDNS off
TimesGMT on
SystemLog $pasta/sistema.log
TransferLog $pasta/xferlog
LogFormat conversa "%m %J -> %s %S"
ExtendedLog $pasta/proftpd.log ALL conversa
AuthOrder mod_auth_unix.c
RequireValidShell off
DefaultRoot ~
AllowOverwrite on
Umask 022
MaxInstances 30
DigestEngine on
DigestAlgorithms crc32 md5 sha1 sha256 sha512
DigestCache off
EOF
  if [[ -n "$certificado" ]]; then
    cat >>"$pasta/proftpd.conf" <<EOF
LoadModule mod_tls.c
TLSEngine on
TLSRequired off
TLSProtocol TLSv1.2 TLSv1.3
TLSRSACertificateFile $(realpath "$certificado")
TLSRSACertificateKeyFile $(realpath "$chave")
TLSOptions NoSessionReuseRequired
TLSLog $pasta/tls.log
EOF
  fi

  # Sessão própria: o stop encerra o grupo inteiro (o servidor e as sessões dele).
  setsid "$base/usr/sbin/proftpd" -n -q -c "$pasta/proftpd.conf" >"$pasta/saida.log" 2>&1 </dev/null &
  echo $! >"$pasta/pid"
  esperar_porta "$porta" && return 0
  echo "proftpd-teste.sh: o proftpd não abriu a porta $porta" >&2
  cat "$pasta/saida.log" "$pasta/sistema.log" >&2 2>/dev/null || true
  encerrar_grupo TERM
  remover_usuario
  exit 1
}

case "$acao" in
  start) start ;;
  stop) encerrar_grupo TERM && remover_usuario ;;
  status) situacao_servidor ;;
  *) argumentos_servidor "start|stop|status" ;;
esac
