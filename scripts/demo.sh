#!/usr/bin/env bash
# O job principal numa máquina nova: instala e compila, cria uma base do ERP com algumas linhas
# e uma pasta de exemplo, grava um job (.zbk) e o roda sem ninguém ("/auto"), como o agendamento
# faria. No fim mostra onde ficou o arquivo compactado, o que ele guarda e o aviso gravado na base.
# A base é aberta pelo motor embutido do Firebird (caminho sem servidor): nenhum servidor é preciso.
# Uso: scripts/demo.sh [pasta-da-demonstracao]   (padrão: demo/saida/ no repositório)
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
demo="$(realpath -m "${1:-$raiz/demo/saida}")"
build="$raiz/build"

bash "$raiz/scripts/setup.sh" "$build"
programa="$build/bin/zMalveroBackup"

rm -rf "$demo"
mkdir -p "$demo/dados" "$demo/pasta/relatorios" "$demo/destino" "$demo/copia" "$demo/trava"
# Travas do motor embutido numa pasta própria: não depende das permissões de /tmp/firebird.
export FIREBIRD_LOCK="$demo/trava"
export ISC_USER=SYSDBA
ISC_PASSWORD="$("$build/bin/zConfigValor" SenhaAdministradorPadrao)"
export ISC_PASSWORD

banco="$demo/dados/erp.fdb"
{
  echo "create database '$banco' page_size 8192 default character set UTF8;"
  cat "$raiz/scripts/erp/esquema.sql" "$raiz/scripts/erp/dados-exemplo.sql"
  echo "insert into USUARIO values (3, 'CAIXA', 'Operação de caixa');"
  echo "insert into USUARIO values (4, 'ESTOQUE', 'Conferência de estoque');"
  echo "commit;"
} | isql-fb -q -b

printf 'Notas do fechamento de caixa\n' > "$demo/pasta/notas.txt"
printf 'produto;quantidade\nparafuso;120\nporca;80\n' > "$demo/pasta/relatorios/estoque.csv"
printf 'temporário, fica fora do backup\n' > "$demo/pasta/rascunho.tmp"
# A linha de comando do job roda antes da compactação; o que ela gera entra no arquivo.
cat > "$demo/pasta/gerar-resumo.sh" <<'SH'
#!/bin/sh
date '+Resumo gerado em %d/%m/%Y %H:%M:%S' > relatorios/resumo.txt
SH

job="$demo/diario.zbk"
{
  printf '[zfrmBackup]\r\n'
  printf 'MemoLinhaComando=%s\r\n' "$demo/pasta/gerar-resumo.sh"
  printf 'MemoBackup=%s\r\n' "$demo/pasta/"
  printf 'MemoExclusao=*.tmp\r\n'
  printf 'EditDestino=%s{#13#10}%s\r\n' "$demo/destino/" "$demo/copia/"
  printf 'EditMascara=YYYY-MM-DD_HHNN\r\n'
  printf 'CheckBoxDelLocal=0\r\nEditSenhaZip=\r\nCheckBoxHibernar=0\r\nCheckBoxUsar7Zip=1\r\n'
  printf 'CheckBoxCopiarServidor=0\r\nCheckBoxEnviarEmail=0\r\nCheckBoxRestore=0\r\n'
  printf '\r\n[fb_0]\r\nEditServidor=\r\nEditPorta=\r\nEditBase=%s\r\nEditUser=SYSDBA\r\nEditSenha=\r\n' "$banco"
} > "$job"

echo
echo "Rodando: $programa $job /auto"
status=0
"$programa" "$job" /auto || status=$?
if ((status != 0)); then
  echo "zMalveroBackup terminou com o código $status (as mensagens estão acima)." >&2
  exit "$status"
fi

shopt -s nullglob
arquivos=("$demo/destino/"*.7z)
if ((${#arquivos[@]} == 0)); then
  echo "Nenhum arquivo compactado em $demo/destino/" >&2
  exit 1
fi
for a in "${arquivos[@]}"; do
  echo
  echo "Arquivo compactado: $a ($(stat -c %s "$a") bytes)"
  echo "Cópia:              $demo/copia/$(basename "$a")"
  echo "Conteúdo:"
  7z l -ba -slt "$a" | awk -F' = ' '$1 == "Path" { p = $2 } $1 == "Size" { s = $2 }
    $1 == "Attributes" && $2 !~ /^D/ { printf "  /%s (%s bytes)\n", p, s }'
done
echo
echo "Aviso gravado na base ($banco):"
isql-fb -q -b "$banco" <<'SQL' | sed '/^$/d; s/^/  /'
set list on;
select a.NUMEROWZJAVISO, a.ASSUNTO, d.CODIGOUSUARIO as DESTINATARIO from WZJAVISO a
  join WZJAVISODESTIN d on d.TIPOWZJAVISO = a.TIPOWZJAVISO and d.NUMEROWZJAVISO = a.NUMEROWZJAVISO;
SQL
