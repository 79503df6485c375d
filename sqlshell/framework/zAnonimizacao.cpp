/*
 * Gives the startup call a body that returns without effect.
 */
#include "sqlshell/framework/zAnonimizacao.h"

void ProcessarAnonimizacoesCMD() {}
