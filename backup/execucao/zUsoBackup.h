#pragma once
#include "shared/zUsoPrograma.h"

// Linha de comando do zMalveroBackup, para --help e a página de manual.
TzUsoPrograma UsoZMalveroBackup();
