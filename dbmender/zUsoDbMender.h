#pragma once
#include "shared/zUsoPrograma.h"

// Linha de comando do DbMender, para --help e a página de manual.
TzUsoPrograma UsoDbMender();
