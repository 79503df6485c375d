#!/usr/bin/env bash
# Mede o estágio do zip (zZipPasta, o mesmo núcleo do CompactarZip) contra o zip -r do Info-ZIP
# e o 7z a -tzip na mesma árvore gerada: muitos arquivos pequenos e alguns grandes. Depois
# confere que a memória não cresce com o tamanho do arquivo (um esparso de 3 GiB).
# Uso: scripts/benchmark-zip.sh            (ZM_BUILD: pasta de build, padrão build/;
#                                           ZM_BENCH_SEM_GRANDE=1 pula o arquivo de 3 GiB)
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZM_BUILD:-$raiz/build}"

for p in /usr/bin/time zip unzip 7z; do
  command -v "$p" >/dev/null || { echo "Falta $p (pacotes time, zip, unzip, 7zip/p7zip-full)." >&2; exit 1; }
done

# Sem sanitizadores: é a velocidade do programa que se mede.
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$raiz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZM_SANITIZERS=OFF >/dev/null
fi
if grep -q '^ZM_SANITIZERS:BOOL=ON' "$build/CMakeCache.txt"; then
  echo "$build foi configurada com sanitizadores; use ZM_BUILD com outra pasta." >&2
  exit 1
fi
cmake --build "$build" --target zZipPasta >/dev/null
zzip="$build/bin/zZipPasta"

trabalho="$(mktemp -d "${TMPDIR:-/tmp}/zm-bench-zip-XXXXXX")"
trap 'rm -rf "$trabalho"' EXIT
arvore="$trabalho/arvore"

echo "Gerando a árvore em $arvore ..."
/usr/bin/python3 - "$arvore" <<'PY'
import os, random, sys
raiz = sys.argv[1]
r = random.Random(20240328)
palavras = ("cliente pedido produto estoque nota fiscal valor total data cidade estado "
            "vendedor comissao parcela boleto banco agencia conta saldo").split()
def texto(n):
    linhas = []
    while sum(len(l) for l in linhas) < n:
        linhas.append(" ".join(r.choice(palavras) for _ in range(r.randint(4, 12)))
                      + " %d;%0.2f\n" % (r.randint(1, 99999), r.random() * 1000))
    return "".join(linhas)[:n].encode()
# 4000 pequenos em 40 pastas, como uma pasta de usuário do ERP.
for i in range(4000):
    pasta = os.path.join(raiz, "usuario", "p%02d" % (i % 40))
    os.makedirs(pasta, exist_ok=True)
    with open(os.path.join(pasta, "arq%04d.txt" % i), "wb") as f:
        f.write(texto(r.randint(200, 16384)))
# Grandes: dois com registros repetitivos (como um backup de banco) e um aleatório.
os.makedirs(os.path.join(raiz, "bancos"), exist_ok=True)
bloco = texto(1 << 20)
for nome in ("erp.fbk", "historico.fbk"):
    with open(os.path.join(raiz, "bancos", nome), "wb") as f:
        for k in range(96):
            f.write(bloco[k:] + bloco[:k])
with open(os.path.join(raiz, "bancos", "anexos.bin"), "wb") as f:
    f.write(os.urandom(32 << 20))
PY
du -sh "$arvore" | sed 's/^/Árvore: /'

# Mede um comando: segundos de relógio, segundos de CPU e pico de memória (KiB) em $seg,
# $cpu e $rss. Numa máquina carregada, a CPU compara melhor que o relógio.
medir() {
  local saida="$trabalho/tempo.txt" u s
  sync
  /usr/bin/time -f "%e %U %S %M" -o "$saida" "$@" >/dev/null
  read -r seg u s rss <"$saida"
  cpu=$(awk -v u="$u" -v s="$s" 'BEGIN { printf "%.2f", u + s }')
}

linha() {
  printf '%-22s %10s %10s %12s %14s\n' "$1" "$seg" "$cpu" "$rss" "$2"
}

printf '\n%-22s %10s %10s %12s %14s\n' "ferramenta" "relógio s" "CPU s" "pico (KiB)" "tamanho (B)"
medir "$zzip" "$arvore" "$trabalho/zzip.zip"
t_zzip=$seg c_zzip=$cpu
linha "zZipPasta (libzip)" "$(stat -c %s "$trabalho/zzip.zip")"
unzip -tq "$trabalho/zzip.zip" >/dev/null || { echo "O zip do zZipPasta não passou no unzip -t." >&2; exit 1; }

medir zip -q -r "$trabalho/infozip.zip" "$arvore"
t_zip=$seg c_zip=$cpu
linha "zip -r (Info-ZIP)" "$(stat -c %s "$trabalho/infozip.zip")"

medir 7z a -tzip -bd "$trabalho/7z.zip" "$arvore"
t_7z=$seg c_7z=$cpu
linha "7z a -tzip" "$(stat -c %s "$trabalho/7z.zip")"

echo
awk -v a="$t_zzip" -v b="$t_zip" -v c="$t_7z" -v ca="$c_zzip" -v cb="$c_zip" -v cc="$c_7z" '
  function r(x, y) { return y > 0 ? x / y : 0 }
  BEGIN {
    printf "razões (relógio, CPU)\n"
    printf "zZipPasta / zip -r     = %.2f  %.2f\n", r(a, b), r(ca, cb)
    printf "zZipPasta / 7z -tzip   = %.2f  %.2f\n", r(a, c), r(ca, cc)
  }'

if [[ "${ZM_BENCH_SEM_GRANDE:-0}" != 1 ]]; then
  echo
  echo "Memória com um arquivo pequeno e com um esparso de 3 GiB:"
  mkdir -p "$trabalho/pequeno" "$trabalho/grande"
  head -c 1048576 /dev/zero >"$trabalho/pequeno/base.fbk"
  truncate -s 3G "$trabalho/grande/base.fbk"
  medir "$zzip" "$trabalho/pequeno" "$trabalho/pequeno.zip"
  printf '  1 MiB: %8s KiB de pico, %s s\n' "$rss" "$seg"
  medir "$zzip" "$trabalho/grande" "$trabalho/grande.zip"
  printf '  3 GiB: %8s KiB de pico, %s s\n' "$rss" "$seg"
  unzip -tq "$trabalho/grande.zip" >/dev/null && echo "  unzip -t: ok"
fi
