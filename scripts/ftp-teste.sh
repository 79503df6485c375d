#!/usr/bin/env bash
# Servidor FTP (vsftpd) dos testes, um por pasta: start PASTA [CERTIFICADO CHAVE] | stop PASTA |
# status PASTA | religar PASTA. Com certificado e chave (PEM), o servidor oferece TLS explícito
# (AUTH TLS) sem exigi-lo: os testes conferem no vsftpd.log que o cliente o usou.
# FTP_TESTE_IMPLICITO=1 (com certificado) põe o TLS desde a conexão na porta 990, a do FTPS
# implícito. FTP_TESTE_TAXA=N (bytes/s) limita cada sessão, para um envio durar o bastante para ser
# interrompido no meio. religar sobe de novo um servidor que caiu (mesmo usuário, porta e raiz),
# com a taxa de FTP_TESTE_TAXA do momento.
# Cada servidor tem seu usuário local temporário (senha aleatória), sua pasta raiz e uma porta
# livre em 127.0.0.1; modos passivo e ativo. Depois do start, a PASTA guarda: raiz/ (a pasta
# do login), porta, usuario, senha, pid e vsftpd.log.
set -euo pipefail

py=/usr/bin/python3
taxa="${FTP_TESTE_TAXA:-0}"
[[ "$taxa" =~ ^[0-9]+$ ]] || { echo "ftp-teste.sh: FTP_TESTE_TAXA não é um número: $taxa" >&2; exit 2; }

# shellcheck source=scripts/servidor-teste-comum.sh
source "$(dirname "$0")/servidor-teste-comum.sh"
argumentos_servidor "start|stop|status|religar" "$@"

start() {
  if [[ $(id -u) -ne 0 ]]; then echo "ftp-teste.sh: precisa de root" >&2; exit 1; fi
  if rodando; then return 0; fi
  preparar_raiz zmftp
  mkdir -p "$pasta/vazio"
  chmod 755 "$pasta/vazio"

  local porta
  if [[ "${FTP_TESTE_IMPLICITO:-0}" == 1 ]]; then porta=990; else porta="$(porta_livre)"; fi
  cat >"$pasta/vsftpd.conf" <<EOF
listen=YES
listen_ipv6=NO
listen_address=127.0.0.1
listen_port=$porta
background=NO
anonymous_enable=NO
local_enable=YES
write_enable=YES
local_umask=022
local_root=$pasta/raiz
chroot_local_user=YES
allow_writeable_chroot=YES
secure_chroot_dir=$pasta/vazio
pam_service_name=vsftpd
userlist_enable=NO
pasv_enable=YES
pasv_min_port=20000
pasv_max_port=32000
port_enable=YES
connect_from_port_20=NO
seccomp_sandbox=NO
isolate=NO
isolate_network=NO
syslog_enable=NO
xferlog_enable=YES
xferlog_std_format=NO
log_ftp_protocol=YES
vsftpd_log_file=$pasta/vsftpd.log
EOF
  if [[ -n "$certificado" ]]; then
    cat >>"$pasta/vsftpd.conf" <<EOF
ssl_enable=YES
rsa_cert_file=$(realpath "$certificado")
rsa_private_key_file=$(realpath "$chave")
allow_anon_ssl=NO
force_local_logins_ssl=NO
force_local_data_ssl=NO
ssl_tlsv1=YES
ssl_sslv2=NO
ssl_sslv3=NO
debug_ssl=YES
EOF
    if [[ "${FTP_TESTE_IMPLICITO:-0}" == 1 ]]; then echo "implicit_ssl=YES" >>"$pasta/vsftpd.conf"; fi
  fi
  echo "$porta" >"$pasta/porta"

  lancar || { stop; exit 1; }
}

# A taxa de agora no vsftpd.conf (0: sem limite).
aplicar_taxa() {
  sed -i '/^local_max_rate=/d' "$pasta/vsftpd.conf"
  echo "local_max_rate=$taxa" >>"$pasta/vsftpd.conf"
}

lancar() {
  local porta
  porta="$(cat "$pasta/porta")"
  aplicar_taxa
  # Sessão própria: o stop encerra o grupo inteiro (o servidor e as sessões dele).
  setsid /usr/sbin/vsftpd "$pasta/vsftpd.conf" >"$pasta/saida.log" 2>&1 </dev/null &
  echo $! >"$pasta/pid"
  esperar_porta "$porta" && return 0
  echo "ftp-teste.sh: o vsftpd não abriu a porta $porta" >&2
  cat "$pasta/saida.log" >&2 || true
  return 1
}

stop() {
  encerrar_grupo TERM
  remover_usuario
}

case "$acao" in
  start) start ;;
  stop) stop ;;
  religar) religar_servidor "$pasta/vsftpd.conf" ;;
  status) situacao_servidor ;;
  *) argumentos_servidor "start|stop|status|religar" ;;
esac
