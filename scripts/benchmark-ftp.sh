#!/usr/bin/env bash
# Mede o envio por FTP do estágio (zEnviarFTP: o cliente de verdade, com o TLS que ele exige com
# senha) contra o curl -T a um vsftpd em 127.0.0.1, sem TLS e com TLS (outro vsftpd, que o
# oferece), em rodadas intercaladas; imprime as medianas e as razões contra o curl sem TLS.
# Uso: scripts/benchmark-ftp.sh   (ZM_BUILD, ZM_BENCH_RODADAS, ZM_BENCH_NUCLEOS como no
#      benchmark-zip.sh; ZM_BENCH_MIB: tamanho do arquivo, padrão 1024)
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=scripts/benchmark-comum.sh
source "$raiz/scripts/benchmark-comum.sh"
mib="${ZM_BENCH_MIB:-1024}"
compilar_sem_sanitizadores "$build" zEnviarFTP

trabalho="$(mktemp -d "${TMPDIR:-/tmp}/zm-bench-ftp-XXXXXX")"
plano="$trabalho/plano"
tls="$trabalho/tls"
parar() {
  bash "$raiz/scripts/ftp-teste.sh" stop "$plano" >/dev/null 2>&1 || true
  bash "$raiz/scripts/ftp-teste.sh" stop "$tls" >/dev/null 2>&1 || true
  rm -rf "$trabalho"
}
trap parar EXIT
bash "$raiz/scripts/certificados-teste.sh" "$trabalho/cert" >/dev/null
bash "$raiz/scripts/ftp-teste.sh" start "$plano"
bash "$raiz/scripts/ftp-teste.sh" start "$tls" "$trabalho/cert/servidor.pem" "$trabalho/cert/servidor.key"
# A pasta de um servidor: o usuário, a senha e a URL do arquivo do curl.
servidor() { cat "$1/$2"; }
head -c "$((mib << 20))" /dev/urandom >"$trabalho/arquivo.bin"

medir() {
  rm -f "$plano/raiz/"*.bin "$tls/raiz/"*.bin
  sync
  /usr/bin/time -f "%e %U %S" -o "$trabalho/tempo.txt" "${fixar[@]}" "$@" >/dev/null 2>&1 || { echo "falhou: $1" >&2; exit 1; }
  awk '{ printf "%s %.2f\n", $1, $2 + $3 }' "$trabalho/tempo.txt"
}
up="$(servidor "$plano" usuario):$(servidor "$plano" senha)"
ut="$(servidor "$tls" usuario):$(servidor "$tls" senha)"
nomes=(curl curl-tls nosso nosso-tls)
for n in "${nomes[@]}"; do : >"$trabalho/t.$n"; done
for ((r = 1; r <= rodadas; r++)); do
  for n in "${nomes[@]}"; do
    case "$n" in
      curl) medir curl -s -T "$trabalho/arquivo.bin" --user "$up" "ftp://127.0.0.1:$(servidor "$plano" porta)/c.bin" ;;
      curl-tls) medir curl -s --ssl-reqd --cacert "$trabalho/cert/ca.pem" -T "$trabalho/arquivo.bin" --user "$ut" \
        "ftp://127.0.0.1:$(servidor "$tls" porta)/c.bin" ;;
      # Sem TLS só para um host de HostsSemTLS (e um servidor que não o oferece).
      nosso) ZMALVERO_HOSTS_SEM_TLS=127.0.0.1 ZM_SENHA_FTP="$(servidor "$plano" senha)" medir \
        "$build/bin/zEnviarFTP" 127.0.0.1 "$(servidor "$plano" porta)" "$(servidor "$plano" usuario)" \
        "$trabalho/arquivo.bin" nosso.bin ;;
      nosso-tls) ZMALVERO_TLS_AUTORIDADES="$trabalho/cert/ca.pem" ZM_SENHA_FTP="$(servidor "$tls" senha)" medir \
        "$build/bin/zEnviarFTP" 127.0.0.1 "$(servidor "$tls" porta)" "$(servidor "$tls" usuario)" \
        "$trabalho/arquivo.bin" nosso.bin ;;
    esac >>"$trabalho/t.$n"
  done
done
coluna() { awk -v c="$2" '{ print $c }' "$trabalho/t.$1" | mediana; }
printf '\n== envio FTP de %d MiB a um vsftpd em 127.0.0.1 (medianas de %d rodadas, %s)\n' "$mib" "$rodadas" "$(date -u +%F)"
printf 'carga da máquina: %s; núcleos do teste: %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)" "${ZM_BENCH_NUCLEOS:-todos}"
printf '%-9s %9s %9s %9s %8s\n' ferram. "relógio s" "CPU s" "GiB/s" "×relógio"
base=$(coluna curl 1)
for n in "${nomes[@]}"; do
  awk -v n="$n" -v s="$(coluna "$n" 1)" -v c="$(coluna "$n" 2)" -v m="$mib" -v b="$base" \
    'BEGIN { printf "%-9s %9s %9s %9.2f %8.3f\n", n, s, c, m / 1024 / s, s / b }'
done
