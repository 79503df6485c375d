#pragma once

// Anonimizações pedidas na linha de comando. Nenhuma está definida para estes programas:
// a chamada fica no lugar em que a partida a faz e não altera nada.
void ProcessarAnonimizacoesCMD();
