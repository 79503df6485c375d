#!/usr/bin/env bash
# Mede o estágio do 7-Zip (z7ZipPasta: as listas, o script e o 7-Zip, como numa execução) contra
# o mesmo 7z à mão sobre a árvore de instalação, e contra o script de antes (da raiz, a linha como
# curinga recursivo -ir@), em rodadas intercaladas; imprime as medianas e as razões contra o 7z à
# mão. O 7z à mão roda com os padrões dele; o estágio, com -mmt e -mmemuse da configuração.
# Uso: scripts/benchmark-7zip.sh   (ZM_BUILD, ZM_BENCH_RODADAS, ZM_BENCH_ESCALA, ZM_THREADS_ZIP e
#      ZM_BENCH_NUCLEOS como no benchmark-zip.sh)
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=scripts/benchmark-comum.sh
source "$raiz/scripts/benchmark-comum.sh"
escala="${ZM_BENCH_ESCALA:-1}"
command -v /usr/bin/7z >/dev/null || { echo "Falta o 7z (pacote 7zip)." >&2; exit 1; }
compilar_sem_sanitizadores "$build" z7ZipPasta
if [[ -n "${ZM_THREADS_ZIP:-}" ]]; then export ZMALVERO_THREADS_ZIP="$ZM_THREADS_ZIP"; fi

trabalho="$(mktemp -d "${TMPDIR:-/tmp}/zm-bench-7zip-XXXXXX")"
trap 'rm -rf "$trabalho"' EXIT
/usr/bin/python3 "$raiz/scripts/benchmark-dados.py" "$trabalho" arvore "$escala"
arvore="$trabalho/arvore"
mkdir -p "$trabalho/destino"
printf '%s\r\n' "${arvore#/}/" >"$trabalho/antes.txt"
echo "Árvore: $(find "$arvore" -type f | wc -l) arquivos, $(du -sh --apparent-size "$arvore" | cut -f1)"

medir() {
  /usr/bin/time -f "%e %U %S %M" -o "$trabalho/tempo.txt" "${fixar[@]}" "$@" >/dev/null 2>&1 || { echo "falhou: $*" >&2; exit 1; }
  awk '{ printf "%s %.2f %s\n", $1, $2 + $3, $4 }' "$trabalho/tempo.txt"
}
nomes=(mao nosso antes)
for n in "${nomes[@]}"; do : >"$trabalho/t.$n"; done
for ((r = 1; r <= rodadas; r++)); do
  for n in "${nomes[@]}"; do
    rm -f "$trabalho/$n.7z" "$trabalho/destino/$n.7z"
    sync
    case "$n" in
      mao) medir 7z a -bd "$trabalho/$n.7z" "$arvore" ;;
      nosso) medir "$build/bin/z7ZipPasta" "$arvore" "$trabalho/destino" "$n.7z" ;;
      antes) (cd / && medir 7z a -bd "$trabalho/$n.7z" -ir@"$trabalho/antes.txt") ;;
    esac >>"$trabalho/t.$n"
  done
done
coluna() { awk -v c="$2" '{ print $c }' "$trabalho/t.$1" | mediana; }
tamanho() { stat -c %s "$trabalho/$1.7z" 2>/dev/null || stat -c %s "$trabalho/destino/$1.7z"; }
printf '\n== estágio do 7-Zip na árvore (medianas de %d rodadas, %s)\n' "$rodadas" "$(date -u +%F)"
printf 'carga da máquina: %s; núcleos do teste: %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)" "${ZM_BENCH_NUCLEOS:-todos}"
printf '%-6s %9s %9s %11s %13s %8s %8s\n' ferram. "relógio s" "CPU s" "pico KiB" "tamanho B" "×relógio" "×CPU"
bs=$(coluna mao 1); bc=$(coluna mao 2)
for n in "${nomes[@]}"; do
  awk -v n="$n" -v s="$(coluna "$n" 1)" -v c="$(coluna "$n" 2)" -v m="$(coluna "$n" 3)" -v t="$(tamanho "$n")" \
    -v bs="$bs" -v bc="$bc" 'BEGIN { printf "%-6s %9s %9s %11s %13s %8.3f %8.3f\n", n, s, c, m, t, s / bs, c / bc }'
done
