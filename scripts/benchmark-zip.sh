#!/usr/bin/env bash
# Mede o estágio do zip (zZipPasta, o mesmo núcleo do CompactarZip) contra o zip -r -6 do
# Info-ZIP e o 7z a -tzip -mx=5, em rodadas intercaladas (cada rodada roda os três, na mesma
# ordem), e imprime as medianas de relógio, CPU e pico de memória e as razões contra o zip.
# Cargas (em escala menor que a das metas, para uma rodada caber aqui; ZM_BENCH_ESCALA
# multiplica os tamanhos):
#   arvore   instalação: ~2.000 arquivos mistos (textos, binários, alguns grandes), ~120 MB
#   backup   um arquivo de backup de 512 MiB, metade comprimível
#   pequenos 50.000 arquivos pequenos
#   pastas   50.000 arquivos pequenos, cada um na sua pasta
#   listagem só a listagem da árvore de pequenos, contra o find (com e sem o tamanho)
# Uso: scripts/benchmark-zip.sh [cargas...]   (ZM_BUILD: pasta de build sem sanitizadores,
#      padrão build/; ZM_BENCH_RODADAS: rodadas, padrão 5; ZM_THREADS_ZIP: threads do nosso;
#      ZM_BENCH_NUCLEOS: núcleos para o taskset, p.ex. 8-14, longe dos de outras tarefas;
#      ZM_BENCH_FERRAMENTAS: as medidas, padrão "zip nosso 7z", a primeira é a régua; "tN" é o
#      nosso com N threads; "antes" é o zZipPasta de ZM_BENCH_ANTES, de outra versão, e "antesler"
#      o mesmo seguido da leitura do zip pelo sha256sum: o custo do hash somado enquanto o zip é
#      gravado é "nosso" contra "antes", e o que ele poupa é "nosso" contra "antesler", quando
#      ZM_BENCH_ANTES é de uma versão que ainda não somava o hash)
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=scripts/benchmark-comum.sh
source "$raiz/scripts/benchmark-comum.sh"
escala="${ZM_BENCH_ESCALA:-1}"
cargas=("$@")
((${#cargas[@]})) || cargas=(arvore backup pequenos listagem)

for p in /usr/bin/time zip unzip 7z; do
  command -v "$p" >/dev/null || { echo "Falta $p (pacotes time, zip, unzip, 7zip/p7zip-full)." >&2; exit 1; }
done

compilar_sem_sanitizadores "$build" zZipPasta
zzip="$build/bin/zZipPasta"
if [[ -n "${ZM_THREADS_ZIP:-}" ]]; then export ZMALVERO_THREADS_ZIP="$ZM_THREADS_ZIP"; fi

trabalho="$(mktemp -d "${TMPDIR:-/tmp}/zm-bench-zip-XXXXXX")"
trap 'rm -rf "$trabalho"' EXIT

gerar() { /usr/bin/python3 "$raiz/scripts/benchmark-dados.py" "$trabalho" "$1" "$escala"; }

# Mede um comando: segundos de relógio, de CPU e pico de memória (KiB) numa linha.
medir() {
  local saida="$trabalho/tempo.txt"
  /usr/bin/time -f "%e %U %S %M" -o "$saida" "${fixar[@]}" "$@" >/dev/null 2>&1 || { echo "falhou: $*" >&2; exit 1; }
  awk '{ printf "%s %.2f %s\n", $1, $2 + $3, $4 }' "$saida"
}


# Rodadas intercaladas de ferramentas sobre uma pasta; guarda os tempos em $trabalho/t.<nome>.
rodar() {
  local pasta="$1"; shift
  local nomes=("$@") r n
  for n in "${nomes[@]}"; do : >"$trabalho/t.$n"; done
  for ((r = 1; r <= rodadas; r++)); do
    for n in "${nomes[@]}"; do
      rm -f "$trabalho/$n.zip"
      sync
      case "$n" in
        nosso) medir "$zzip" "$pasta" "$trabalho/$n.zip" ;;
        t[0-9]*) ZMALVERO_THREADS_ZIP="${n#t}" medir "$zzip" "$pasta" "$trabalho/$n.zip" ;;
        antes) medir "$ZM_BENCH_ANTES" "$pasta" "$trabalho/$n.zip" ;;
        antesler) medir bash -c '"$1" "$2" "$3" && sha256sum "$3"' - "$ZM_BENCH_ANTES" "$pasta" "$trabalho/$n.zip" ;;
        zip) (cd "$(dirname "$pasta")" && medir zip -r -6 -q "$trabalho/$n.zip" "$(basename "$pasta")") ;;
        7z) medir 7z a -tzip -mx=5 -bd "$trabalho/$n.zip" "$pasta" ;;
        listar) medir "$zzip" --listar "$pasta" ;;
        find) medir find "$pasta" -type f ;;
        find-tam) medir find "$pasta" -type f -printf '%s %p\n' ;;
      esac >>"$trabalho/t.$n"
    done
  done
}

coluna() { awk -v c="$2" '{ print $c }' "$trabalho/t.$1" | mediana; }

relatorio() {
  local titulo="$1"; shift
  local n base_s base_c base_m base_t
  base_s=$(coluna "$1" 1); base_c=$(coluna "$1" 2); base_m=$(coluna "$1" 3)
  base_t=$( [[ -f "$trabalho/$1.zip" ]] && stat -c %s "$trabalho/$1.zip" || echo 0)
  printf '\n== %s (medianas de %d rodadas, %d núcleos, %s)\n' "$titulo" "$rodadas" "$(nproc --all)" "$(date -u +%F)"
  printf 'carga da máquina: %s; núcleos do teste: %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)" "${ZM_BENCH_NUCLEOS:-todos}"
  printf '%-8s %9s %9s %11s %13s %8s %8s %8s %8s\n' ferram. "relógio s" "CPU s" "pico KiB" "tamanho B" \
    "×relógio" "×CPU" "×pico" "×tamanho"
  for n in "$@"; do
    local s c m t
    s=$(coluna "$n" 1); c=$(coluna "$n" 2); m=$(coluna "$n" 3)
    t=$( [[ -f "$trabalho/$n.zip" ]] && stat -c %s "$trabalho/$n.zip" || echo 0)
    awk -v n="$n" -v s="$s" -v c="$c" -v m="$m" -v t="$t" -v bs="$base_s" -v bc="$base_c" -v bm="$base_m" \
      -v bt="$base_t" 'function r(x, y) { return y > 0 ? sprintf("%.3f", x / y) : "-" }
      BEGIN { printf "%-8s %9s %9s %11s %13s %8s %8s %8s %8s\n", n, s, c, m, t, r(s, bs), r(c, bc), r(m, bm), r(t, bt) }'
  done
}

conferir() {
  local z
  for z in "$trabalho"/nosso.zip "$trabalho"/t[0-9]*.zip; do
    [[ -f "$z" ]] || continue
    unzip -tq "$z" >/dev/null || { echo "O zip do zZipPasta ($z) não passou no unzip -t." >&2; exit 1; }
  done
}

# O hash que o zZipPasta somou enquanto gravava é o do arquivo pronto (uma rodada a mais, sem medir).
conferir_hash() {
  local pasta="$1" z="$trabalho/hash.zip" somado
  somado="$("$zzip" "$pasta" "$z" | awk '$1 == "sha256" { print $2 }')"
  [[ "$somado" == "$(sha256sum "$z" | cut -d' ' -f1)" ]] ||
    { echo "O SHA-256 somado pelo zZipPasta ($somado) não é o do arquivo $z." >&2; exit 1; }
  rm -f "$z"
}
read -r -a ferramentas <<<"${ZM_BENCH_FERRAMENTAS:-zip nosso 7z}"

for carga in "${cargas[@]}"; do
  case "$carga" in
    arvore)
      gerar arvore
      echo "Árvore: $(find "$trabalho/arvore" -type f | wc -l) arquivos, $(du -sh --apparent-size "$trabalho/arvore" | cut -f1)"
      rodar "$trabalho/arvore" "${ferramentas[@]}"; conferir; conferir_hash "$trabalho/arvore"
      relatorio "instalação: ~2.000 arquivos mistos (× = razão contra ${ferramentas[0]})" "${ferramentas[@]}"
      rm -rf "$trabalho/arvore" ;;
    backup)
      gerar backup
      echo "Backup: $(du -sh --apparent-size "$trabalho/backup" | cut -f1), metade comprimível"
      rodar "$trabalho/backup" "${ferramentas[@]}"; conferir; conferir_hash "$trabalho/backup"
      relatorio "um arquivo de backup, metade comprimível (× = razão contra ${ferramentas[0]})" "${ferramentas[@]}"
      rm -rf "$trabalho/backup" ;;
    pequenos)
      gerar pequenos
      echo "Pequenos: $(find "$trabalho/pequenos" -type f | wc -l) arquivos"
      rodar "$trabalho/pequenos" "${ferramentas[@]}"; conferir; conferir_hash "$trabalho/pequenos"
      relatorio "arquivos pequenos (× = razão contra ${ferramentas[0]})" "${ferramentas[@]}"
      rm -rf "$trabalho/pequenos" ;;
    pastas)
      gerar pastas
      echo "Pastas: $(find "$trabalho/pastas" -type f | wc -l) arquivos, $(find "$trabalho/pastas" -type d | wc -l) pastas"
      rodar "$trabalho/pastas" "${ferramentas[@]}"; conferir; conferir_hash "$trabalho/pastas"
      relatorio "um arquivo por pasta (× = razão contra ${ferramentas[0]})" "${ferramentas[@]}"
      rm -rf "$trabalho/pastas" ;;
    listagem)
      gerar pequenos
      # O find -type f só lê as pastas; a listagem traz também o tamanho de cada arquivo, um
      # stat por arquivo, como o find -printf '%s'.
      rodar "$trabalho/pequenos" find find-tam listar
      relatorio "listagem de $(find "$trabalho/pequenos" -type f | wc -l) arquivos (× = razão contra o find -type f)" find find-tam listar
      relatorio "a mesma listagem (× = razão contra o find -printf '%s %p', que também lê o tamanho)" find-tam listar
      rm -rf "$trabalho/pequenos" ;;
    *) echo "Carga desconhecida: $carga" >&2; exit 2 ;;
  esac
done
