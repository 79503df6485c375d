#!/usr/bin/env bash
# Uma execução sem ninguém inteira do zMalveroBackup (/auto: gbak de uma base no servidor
# Firebird de testes, zip do backup e de uma árvore, uma cópia) contra as mesmas ferramentas à
# mão num script de shell (gbak, zip -r -6, cp), em rodadas intercaladas; imprime as medianas
# de relógio, CPU e pico de memória e a razão contra o script. A mesma execução com "Verificar
# backups" (o restore num rascunho, gfix e contagens) roda intercalada, e a razão dela contra a
# sem verificação é o que a verificação custa.
# A base (ZM_BENCH_BASE_MB, padrão 300 MB) e a árvore (a "arvore" do benchmark-zip.sh) são
# feitas pelo script e apagadas no fim. O servidor de testes precisa estar no ar
# (scripts/firebird-teste.sh start); o script roda como root (a pasta da base é do firebird).
# Uso: scripts/benchmark-execucao.sh   (ZM_BUILD: build sem sanitizadores, padrão build/;
#      ZM_BENCH_RODADAS: rodadas, padrão 5; ZM_BENCH_NUCLEOS: núcleos do taskset;
#      ZM_BENCH_PRIORIDADE: 1 para a prioridade baixa do /auto, padrão 0 — o script à mão
#      roda com a prioridade normal, e numa máquina ocupada a baixa mede a carga dos outros)
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=scripts/benchmark-comum.sh
source "$raiz/scripts/benchmark-comum.sh"
base_mb="${ZM_BENCH_BASE_MB:-300}"

for p in /usr/bin/time zip unzip gbak isql-fb taskset; do
  command -v "$p" >/dev/null || { echo "Falta $p (pacotes time, zip, unzip, firebird3.0-utils, util-linux)." >&2; exit 1; }
done
compilar_sem_sanitizadores "$build" zMalveroBackup zConfigValor
programa="$build/bin/zMalveroBackup"
senha="$("$build/bin/zConfigValor" SenhaAdministradorPadrao)"
exigir_firebird_teste

export ZMALVERO_PRIORIDADE_BAIXA="${ZM_BENCH_PRIORIDADE:-0}"
export QT_QPA_PLATFORM=offscreen

trabalho="$(mktemp -d "${TMPDIR:-/tmp}/zm-bench-exec-XXXXXX")"
chmod 755 "$trabalho"
trap 'rm -rf "$trabalho"' EXIT
mkdir -p "$trabalho/base" "$trabalho/casa" "$trabalho/destino" "$trabalho/copia" "$trabalho/mao/destino" "$trabalho/mao/copia"
chown firebird:firebird "$trabalho/base"
export HOME="$trabalho/casa" XDG_CONFIG_HOME="$trabalho/casa/.config" XDG_DATA_HOME="$trabalho/casa/.local/share"

# A base: o esquema do ERP (onde o /auto grava o aviso) e a tabela de movimento.
banco="$trabalho/base/erp.fdb"
criar_base_movimento "$banco" "$base_mb" "$senha"
/usr/bin/python3 "$raiz/scripts/benchmark-dados.py" "$trabalho" arvore
echo "Base: $(du -m "$banco" | cut -f1) MB; árvore: $(find "$trabalho/arvore" -type f | wc -l) arquivos, $(du -sm --apparent-size "$trabalho/arvore" | cut -f1) MB"

# A senha cifrada com a ChaveCifra padrão (a mesma de tests/fixtures/backup/job-esperado.zbk):
# o aviso do /auto é gravado com a senha do job.
if [[ "$senha" != quietbird || -n "${ZMALVERO_CHAVE_CIFRA:-}" ]]; then
  echo "O job deste script traz a senha quietbird cifrada com a chave padrão." >&2
  exit 1
fi
job="$trabalho/diario.zbk"
{
  printf '[zfrmBackup]\r\nMemoLinhaComando=\r\nMemoBackup=%s\r\nMemoExclusao=\r\n' "$trabalho/arvore/"
  printf 'EditDestino=%s{#13#10}%s\r\nEditMascara=YYYY-MM-DD_HHNN\r\n' "$trabalho/destino/" "$trabalho/copia/"
  printf 'CheckBoxDelLocal=0\r\nEditSenhaZip=\r\nCheckBoxHibernar=0\r\nCheckBoxUsar7Zip=0\r\n'
  printf 'CheckBoxCopiarServidor=0\r\nCheckBoxEnviarEmail=0\r\nCheckBoxRestore=0\r\n'
  printf '\r\n[fb_0]\r\nEditServidor=localhost\r\nEditPorta=3050\r\nEditBase=%s\r\nEditUser=SYSDBA\r\nEditSenha=C3N5os1xYeOK\r\n' "$banco"
} >"$job"
# O mesmo job com a verificação de cada backup (a chave nova fica no fim da seção).
job_verificado="$trabalho/verificado.zbk"
sed 's/^CheckBoxRestore=0\r$/CheckBoxRestore=0\r\nCheckBoxVerificar=1\r/' "$job" >"$job_verificado"
grep -q '^CheckBoxVerificar=1' "$job_verificado" || { echo "O job verificado não ganhou a chave." >&2; exit 1; }

# As mesmas ferramentas, à mão.
mao="$trabalho/mao.sh"
cat >"$mao" <<SH
#!/usr/bin/env bash
set -euo pipefail
cd "$trabalho"
gbak -b -user SYSDBA -password '$senha' 'localhost/3050:$banco' mao/destino/erp.fbk
(cd mao/destino && zip -r -6 -q backup.zip erp.fbk ../../arvore)
cp mao/destino/backup.zip mao/copia/backup.zip
SH
chmod 700 "$mao"

medir() {
  local saida="$trabalho/tempo.txt"
  /usr/bin/time -f "%e %U %S %M" -o "$saida" "${fixar[@]}" "$@" >"$trabalho/saida.txt" 2>&1 \
    || { echo "falhou: $*" >&2; cat "$trabalho/saida.txt" >&2; exit 1; }
  awk '{ printf "%s %.2f %s\n", $1, $2 + $3, $4 }' "$saida"
}
limpar() { rm -rf "$trabalho/destino/"* "$trabalho/copia/"* "$trabalho/mao/destino/"* "$trabalho/mao/copia/"*; }

: >"$trabalho/t.mao"
: >"$trabalho/t.nosso"
: >"$trabalho/t.verificado"
for ((r = 1; r <= rodadas; r++)); do
  limpar; sync
  medir "$mao" >>"$trabalho/t.mao"
  tamanho_mao=$(stat -c %s "$trabalho/mao/copia/backup.zip")
  limpar; sync
  medir "$programa" "$job" /auto >>"$trabalho/t.nosso"
  shopt -s nullglob
  zips=("$trabalho/copia/"*.zip)
  shopt -u nullglob
  ((${#zips[@]} == 1)) || { echo "A execução não deixou um .zip na cópia." >&2; exit 1; }
  unzip -tq "${zips[0]}" >/dev/null || { echo "O zip da execução não passou no unzip -t." >&2; exit 1; }
  tamanho_nosso=$(stat -c %s "${zips[0]}")
  limpar; sync
  medir "$programa" "$job_verificado" /auto >>"$trabalho/t.verificado"
  grep -q '| verificado: ' "$trabalho/destino/zMalveroBackup.log" \
    || { echo "A execução verificada não registrou a verificação." >&2; exit 1; }
done

coluna() { awk -v c="$2" '{ print $c }' "$trabalho/t.$1" | mediana; }
printf '\n== execução inteira: gbak + zip + uma cópia (medianas de %d rodadas, %d núcleos, %s)\n' \
  "$rodadas" "$(nproc --all)" "$(date -u +%F)"
printf 'carga da máquina: %s; núcleos do teste: %s; prioridade baixa do /auto: %s\n' \
  "$(cut -d' ' -f1-3 /proc/loadavg)" "${ZM_BENCH_NUCLEOS:-todos}" "$ZMALVERO_PRIORIDADE_BAIXA"
printf '%-8s %9s %9s %11s %13s %8s %8s\n' quem "relógio s" "CPU s" "pico KiB" "zip B" "×relógio" "×CPU"
bs=$(coluna mao 1); bc=$(coluna mao 2)
for n in mao nosso verificado; do
  t=$([[ $n == mao ]] && echo "$tamanho_mao" || echo "$tamanho_nosso")
  awk -v n="$n" -v s="$(coluna $n 1)" -v c="$(coluna $n 2)" -v m="$(coluna $n 3)" -v t="$t" -v bs="$bs" -v bc="$bc" \
    'BEGIN { printf "%-8s %9s %9s %11s %13s %8.3f %8.3f\n", n, s, c, m, t, s / bs, c / bc }'
done
awk -v s="$(coluna verificado 1)" -v c="$(coluna verificado 2)" -v m="$(coluna verificado 3)" \
  -v bs="$(coluna nosso 1)" -v bc="$(coluna nosso 2)" -v bm="$(coluna nosso 3)" \
  'BEGIN { printf "verificação: relógio ×%.3f, CPU ×%.3f, pico ×%.3f da execução sem ela\n", s / bs, c / bc, m / bm }'
