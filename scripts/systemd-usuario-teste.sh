#!/usr/bin/env bash
# Gerente do usuário do systemd só para um teste: start PASTA | stop PASTA.
# HOME, XDG_CONFIG_HOME (PASTA/cfg) e XDG_RUNTIME_DIR (PASTA/run) ficam em PASTA. Sem o
# systemd como init, o gerente só aceita rodar vendo /run/systemd/system: como root, ele roda
# num namespace de montagem próprio, com um tmpfs em /run/systemd que ninguém mais vê.
# Saída 77: esta máquina não consegue rodar um gerente assim (o teste é pulado).
set -euo pipefail
acao="${1:?start|stop}"
pasta="${2:?pasta}"
run="$pasta/run"
gerente=/usr/lib/systemd/systemd
export HOME="$pasta" XDG_CONFIG_HOME="$pasta/cfg" XDG_RUNTIME_DIR="$run"
unset DBUS_SESSION_BUS_ADDRESS

no_ar() {
  local estado
  estado="$(systemctl --user show -p SystemState --value 2>/dev/null || true)"
  [[ "$estado" == running || "$estado" == degraded ]]
}

start() {
  [[ -x "$gerente" ]] || { echo "sem $gerente" >&2; exit 77; }
  mkdir -p "$run" "$XDG_CONFIG_HOME/systemd/user"
  chmod 700 "$run"
  # Só o timers.target: nada das unidades padrão da sessão (sockets, agentes).
  if [[ -d /run/systemd/system ]]; then
    "$gerente" --user --unit=timers.target >"$pasta/gerente.log" 2>&1 &
  elif [[ $(id -u) -eq 0 && -d /run/systemd ]] && command -v unshare >/dev/null; then
    unshare -m --propagation private sh -c \
      'mount -t tmpfs tmpfs /run/systemd && mkdir /run/systemd/system && exec "$0" --user --unit=timers.target' \
      "$gerente" >"$pasta/gerente.log" 2>&1 &
  else
    echo "sem systemd como init e sem root para um namespace próprio" >&2
    exit 77
  fi
  echo $! >"$pasta/gerente.pid"
  # O limite só evita um teste preso; numa máquina carregada o gerente demora a subir.
  for _ in $(seq 1 300); do
    if no_ar; then return 0; fi
    if ! kill -0 "$(cat "$pasta/gerente.pid")" 2>/dev/null; then
      cat "$pasta/gerente.log" >&2
      exit 77
    fi
    sleep 0.2
  done
  echo "o gerente do usuário não ficou pronto" >&2
  stop
  exit 1
}

stop() {
  [[ -f "$pasta/gerente.pid" ]] || return 0
  local pid
  pid="$(cat "$pasta/gerente.pid")"
  systemctl --user exit >/dev/null 2>&1 || true
  for _ in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  if kill -0 "$pid" 2>/dev/null; then kill -9 "$pid" 2>/dev/null || true; fi
  rm -f "$pasta/gerente.pid"
}

case "$acao" in
  start) start ;;
  stop) stop ;;
  *) echo "uso: $0 start|stop PASTA" >&2; exit 2 ;;
esac
