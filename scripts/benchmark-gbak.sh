#!/usr/bin/env bash
# O gbak de uma base do servidor Firebird de testes pelas duas formas que a etapa Firebird usa:
# a remota (o gbak lê cada registro pela rede: "localhost/3050:base") e a do gerenciador de
# serviços ("-se localhost/3050:service_mgr", o servidor lê a base e grava o arquivo), no
# backup e no restore, em rodadas intercaladas; imprime as medianas de relógio e CPU (a do
# gbak cliente; a do servidor não entra) e a razão do serviço contra a remota.
# A base (ZM_BENCH_BASE_MB, padrão 300 MB) é feita pelo script e apagada no fim. O servidor de
# testes precisa estar no ar (scripts/firebird-teste.sh start); o script roda como root (as
# pastas que o servidor grava são do firebird).
# Uso: scripts/benchmark-gbak.sh   (ZM_BUILD: build com o zConfigValor, padrão build/;
#      ZM_BENCH_RODADAS: rodadas, padrão 5; ZM_BENCH_NUCLEOS: núcleos do taskset do gbak;
#      ZM_BENCH_RESTORE=0 mede só o backup — o restore remoto leva minutos)
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=scripts/benchmark-comum.sh
source "$raiz/scripts/benchmark-comum.sh"
base_mb="${ZM_BENCH_BASE_MB:-300}"
restore="${ZM_BENCH_RESTORE:-1}"

for p in /usr/bin/time gbak isql-fb taskset; do
  command -v "$p" >/dev/null || { echo "Falta $p (pacotes time, firebird3.0-utils, util-linux)." >&2; exit 1; }
done
compilar_sem_sanitizadores "$build" zConfigValor
senha="$("$build/bin/zConfigValor" SenhaAdministradorPadrao)"
exigir_firebird_teste

trabalho="$(mktemp -d "${TMPDIR:-/tmp}/zm-bench-gbak-XXXXXX")"
chmod 755 "$trabalho"
trap 'rm -rf "$trabalho"' EXIT
mkdir -p "$trabalho/base" "$trabalho/saida"
chown firebird:firebird "$trabalho/base" "$trabalho/saida"
banco="$trabalho/base/erp.fdb"
criar_base_movimento "$banco" "$base_mb" "$senha"
echo "Base: $(du -m "$banco" | cut -f1) MB"
export ISC_PASSWORD="$senha"
servico=localhost/3050:service_mgr

medir() {
  local saida="$trabalho/tempo.txt"
  /usr/bin/time -f "%e %U %S" -o "$saida" "${fixar[@]}" "$@" >"$trabalho/gbak.txt" 2>&1 \
    || { echo "falhou: $*" >&2; cat "$trabalho/gbak.txt" >&2; exit 1; }
  awk '{ printf "%s %.2f\n", $1, $2 + $3 }' "$saida"
}
limpar() { rm -f "$trabalho/saida/"* "$trabalho/base/r-"*; }

for n in b_remoto b_servico r_remoto r_servico; do : >"$trabalho/t.$n"; done
for ((r = 1; r <= rodadas; r++)); do
  limpar; sync
  medir gbak -b "localhost/3050:$banco" "$trabalho/saida/remoto.fbk" -user SYSDBA -v >>"$trabalho/t.b_remoto"
  medir gbak -b -se "$servico" "$banco" "$trabalho/saida/servico.fbk" -user SYSDBA -v >>"$trabalho/t.b_servico"
  cmp -s <(stat -c %s "$trabalho/saida/remoto.fbk") <(stat -c %s "$trabalho/saida/servico.fbk") \
    || { echo "Os dois backups têm tamanhos diferentes." >&2; exit 1; }
  if [[ $restore == 1 ]]; then
    medir gbak -c "$trabalho/saida/servico.fbk" "localhost/3050:$trabalho/base/r-remoto.fdb" -user SYSDBA >>"$trabalho/t.r_remoto"
    medir gbak -c -se "$servico" "$trabalho/saida/servico.fbk" "$trabalho/base/r-servico.fdb" -user SYSDBA >>"$trabalho/t.r_servico"
  fi
done

coluna() { awk -v c="$2" '{ print $c }' "$trabalho/t.$1" | mediana; }
printf '\n== gbak remoto contra o gerenciador de serviços (medianas de %d rodadas, %d núcleos, %s)\n' \
  "$rodadas" "$(nproc --all)" "$(date -u +%F)"
printf 'carga da máquina: %s; núcleos do gbak: %s (o servidor não é fixado)\n' \
  "$(cut -d' ' -f1-3 /proc/loadavg)" "${ZM_BENCH_NUCLEOS:-todos}"
printf '%-10s %12s %12s %12s %12s %10s\n' "" "remoto s" "CPU s" "serviço s" "CPU s" "×relógio"
for op in b r; do
  [[ $op == r && $restore != 1 ]] && continue
  awk -v n="$([[ $op == b ]] && echo backup || echo restore)" -v rs="$(coluna ${op}_remoto 1)" -v rc="$(coluna ${op}_remoto 2)" \
    -v ss="$(coluna ${op}_servico 1)" -v sc="$(coluna ${op}_servico 2)" \
    'BEGIN { printf "%-10s %12s %12s %12s %12s %10.3f\n", n, rs, rc, ss, sc, ss / rs }'
done
