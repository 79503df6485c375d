# O que os scripts de benchmark dividem (lido com "source"; precisa de $raiz).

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
