#!/usr/bin/env bash
# Servidor Firebird 3 dos testes: start | stop | status.
# Roda como o usuário firebird, na porta 3050 de localhost, com a senha do SYSDBA igual à
# configuração SenhaAdministradorPadrao. "start" é idempotente.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
run=/run/firebird3.0
seguranca=/var/lib/firebird/3.0/system/security3.fdb

senha() {
  if [[ -n "${ZMALVERO_SENHA_PADRAO:-}" ]]; then echo "$ZMALVERO_SENHA_PADRAO"; return; fi
  local v
  for v in "$raiz"/build*/bin/zConfigValor; do
    if [[ -x "$v" ]]; then "$v" SenhaAdministradorPadrao; return; fi
  done
  echo "firebird-teste.sh: compile antes (falta zConfigValor)" >&2
  exit 1
}

rodando() { pgrep -u firebird -x firebird >/dev/null 2>&1; }

porta_aberta() { (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; }

como_firebird() { runuser -u firebird -- "$@"; }

start() {
  if [[ $(id -u) -ne 0 ]]; then echo "firebird-teste.sh: precisa de root" >&2; exit 1; fi
  mkdir -p "$run"
  chown firebird:firebird "$run"
  if rodando && porta_aberta; then return 0; fi
  # Com o servidor parado, a base de segurança abre pelo motor embutido.
  local s
  s="$(senha)"
  s="${s//\'/\'\'}"
  printf "create or alter user SYSDBA password '%s' using plugin Srp;\ncommit;\n" "$s" \
    | como_firebird isql-fb -q -user SYSDBA "$seguranca" >/dev/null
  como_firebird /usr/sbin/fbguard -daemon -forever -pidfile "$run/fbguard.pid"
  for _ in $(seq 1 100); do
    if porta_aberta; then return 0; fi
    sleep 0.2
  done
  echo "firebird-teste.sh: o servidor não abriu a porta 3050" >&2
  exit 1
}

stop() {
  if [[ -f "$run/fbguard.pid" ]]; then
    kill "$(cat "$run/fbguard.pid")" 2>/dev/null || true
    rm -f "$run/fbguard.pid"
  fi
  pkill -u firebird -x fbguard 2>/dev/null || true
  pkill -u firebird -x firebird 2>/dev/null || true
  for _ in $(seq 1 50); do
    rodando || return 0
    sleep 0.2
  done
  pkill -9 -u firebird -x firebird 2>/dev/null || true
}

case "${1:-}" in
  start) start ;;
  stop) stop ;;
  status) if rodando && porta_aberta; then echo rodando; else echo parado; exit 1; fi ;;
  *) echo "uso: $0 start|stop|status" >&2; exit 2 ;;
esac
