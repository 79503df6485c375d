#!/usr/bin/env bash
# Confere o formato de todo o código C++ do projeto pelo .clang-format da raiz; falha com os
# arquivos e as linhas fora dele. Para corrigir: clang-format -i ARQUIVO.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
cd "$raiz"
find platform shared backup dbmender sqlshell tests benchmarks instalacao cmake \
  -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z \
  | xargs -0 clang-format --dry-run -Werror
