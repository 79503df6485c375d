#pragma once
#include "shared/zUsoPrograma.h"

// Linha de comando do zSQL, para --help e a página de manual.
TzUsoPrograma UsoZSQL();
