#include "zAnonimizacao.h"

void ProcessarAnonimizacoesCMD() {}
