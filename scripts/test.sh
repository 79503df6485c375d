#!/usr/bin/env bash
# Prepara a máquina, compila com sanitizadores e roda todos os testes,
# com os servidores de teste (Firebird, FTP, SMTP) iniciados e parados aqui.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZM_BUILD_TESTES:-$raiz/build-testes}"

ZM_SANITIZERS=ON "$raiz/scripts/setup.sh" "$build"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0"
export LSAN_OPTIONS="suppressions=$raiz/tests/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$raiz/tests/sanitizers/ubsan.supp"
export QT_QPA_PLATFORM=offscreen

servicos=()
parar() {
  for s in "${servicos[@]}"; do "$raiz/scripts/$s" stop || true; done
}
trap parar EXIT
# Só para o que este script iniciou: um servidor já no ar (de outra sessão) continua.
for s in firebird-teste.sh; do
  if [[ -x "$raiz/scripts/$s" ]] && ! "$raiz/scripts/$s" status >/dev/null 2>&1; then
    "$raiz/scripts/$s" start
    servicos+=("$s")
  fi
done

ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"
