#pragma once
#include <cstdint>

// Copia até _ATamanho bytes de _AOrigem, a partir de _AInicio, para o começo de _ADestino
// (um arquivo novo ou truncado), em blocos limitados. Os buracos de um arquivo esparso
// continuam buracos. Resultado: os bytes copiados (menos que o pedido quando a origem acaba
// antes); -1 em erro, com errno.
int64_t CopiarTrecho(int _AOrigem, int64_t _AInicio, int64_t _ATamanho, int _ADestino);
