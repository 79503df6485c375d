#!/usr/bin/env bash
# Roda um programa sob um Xvfb próprio e salva a tela como PNG, para olhar a janela como
# uma pessoa a veria. O programa roda com HOME e as pastas XDG numa pasta temporária: o que
# ele registra ou guarda não fica na casa de quem tira a foto.
# Uso: scripts/captura-tela.sh [-e segundos] [-t LARGURAxALTURA] saida.png programa [argumentos...]
#   -e  espera antes da captura (padrão 3)     -t  tamanho da tela (padrão 1024x768)
set -euo pipefail

espera=3
tela=1024x768
while getopts "e:t:" op; do
  case "$op" in
    e) espera="$OPTARG" ;;
    t) tela="$OPTARG" ;;
    *) echo "uso: $0 [-e segundos] [-t LxA] saida.png programa [argumentos...]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if (($# < 2)); then
  echo "uso: $0 [-e segundos] [-t LxA] saida.png programa [argumentos...]" >&2
  exit 2
fi
saida="$1"
shift

for p in Xvfb import; do
  command -v "$p" >/dev/null || { echo "$0: falta $p (pacotes xvfb e imagemagick)" >&2; exit 1; }
done

# Um número de tela livre: o primeiro sem trava em /tmp.
n=90
while [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]]; do n=$((n + 1)); done

casa="$(mktemp -d "${TMPDIR:-/tmp}/captura-tela-XXXXXX")"
mkdir -m 700 "$casa/run"
Xvfb ":$n" -screen 0 "${tela}x24" -dpi 96 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
programa=
encerrar() {
  [[ -n "$programa" ]] && kill "$programa" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$casa"
}
trap encerrar EXIT

for _ in $(seq 50); do
  [[ -e /tmp/.X11-unix/X$n ]] && break
  sleep 0.1
done

# A tela é do Xvfb: nada de plataforma herdada (offscreen) nem de Wayland.
env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS DISPLAY=":$n" HOME="$casa" \
  XDG_CONFIG_HOME="$casa/.config" XDG_DATA_HOME="$casa/.local/share" XDG_CACHE_HOME="$casa/.cache" \
  XDG_RUNTIME_DIR="$casa/run" "$@" &
programa=$!
sleep "$espera"
if ! kill -0 "$programa" 2>/dev/null; then
  echo "$0: o programa terminou antes da captura" >&2
  exit 1
fi
DISPLAY=":$n" import -window root "$saida"
echo "$saida"
