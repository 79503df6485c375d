# O que os scripts de benchmark dividem (lido com "source"; precisa de $raiz; as variáveis
# são de quem o lê).
# shellcheck shell=bash disable=SC2034

# A build medida, as rodadas e os núcleos do taskset ("${fixar[@]}" antes do comando medido).
build="${ZM_BUILD:-$raiz/build}"
rodadas="${ZM_BENCH_RODADAS:-5}"
fixar=()
if [[ -n "${ZM_BENCH_NUCLEOS:-}" ]]; then fixar=(taskset -c "$ZM_BENCH_NUCLEOS"); fi

# Sai se o servidor Firebird de testes não está no ar.
exigir_firebird_teste() {
  (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null && return 0
  echo "O servidor Firebird de testes não está no ar (scripts/firebird-teste.sh start)." >&2
  exit 1
}

# Compila os alvos dados numa build sem sanitizadores (é a velocidade do programa que se mede):
# compilar_sem_sanitizadores PASTA ALVO...
compilar_sem_sanitizadores() {
  local build="$1"; shift
  if [[ ! -f "$build/CMakeCache.txt" ]]; then
    cmake -S "$raiz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZM_SANITIZERS=OFF >/dev/null
  fi
  if grep -q '^ZM_SANITIZERS:BOOL=ON' "$build/CMakeCache.txt"; then
    echo "$build foi configurada com sanitizadores; use ZM_BUILD com outra pasta." >&2
    exit 1
  fi
  cmake --build "$build" --target "$@" >/dev/null
}

# Mediana dos números da entrada, um por linha.
mediana() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Uma base no servidor de testes com o esquema do ERP e uma tabela de movimento de cerca de MB
# megabytes, metade texto repetitivo, metade identificadores aleatórios, como as de um ERP:
# criar_base_movimento CAMINHO MB SENHA   (a pasta do caminho precisa ser do firebird)
criar_base_movimento() {
  local banco="$1" linhas=$(($2 * 3000)) senha="$3"
  {
    echo "create database 'localhost/3050:$banco' user SYSDBA password '$senha' page_size 8192 default character set UTF8;"
    cat "$raiz/scripts/erp/esquema.sql"
    cat <<SQL
create table MOVIMENTO (ID integer not null primary key, CLIENTE varchar(60), HISTORICO varchar(400),
  CHAVE varchar(200), VALOR numeric(15,2));
commit;
set term ^;
execute block as
  declare i integer = 0;
begin
  while (i < $linhas) do
  begin
    insert into MOVIMENTO values (:i, 'CLIENTE ' || mod(:i, 5000),
      'Pedido ' || :i || ' nota fiscal ' || mod(:i * 7, 100000) || ' parcela ' || mod(:i, 12) || ' boleto banco agencia conta saldo cidade estado vendedor comissao',
      uuid_to_char(gen_uuid()) || uuid_to_char(gen_uuid()) || uuid_to_char(gen_uuid()), :i * 1.5);
    i = i + 1;
  end
end^
set term ;^
commit;
SQL
  } | isql-fb -q -b >/dev/null
}
