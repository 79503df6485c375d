#pragma once
#include <cstdint>

// Copia até _ATamanho bytes de _AOrigem, a partir de _AInicio, para o começo de _ADestino
// (um arquivo novo ou truncado), em blocos limitados. Os buracos de um arquivo esparso
// continuam buracos. Resultado: os bytes copiados (menos que o pedido quando a origem acaba
// antes); -1 em erro, com errno (EINTR depois de um sinal de fim, zSinaisFim).
int64_t CopiarTrecho(int _AOrigem, int64_t _AInicio, int64_t _ATamanho, int _ADestino);

// Grava os _ATamanho bytes inteiros (write e pwrite podem gravar menos e ser interrompidos):
// em _APosicao, ou na posição atual do arquivo quando ela é negativa. false em erro, com errno.
bool EscreverTudo(int _AFd, const char *_ABytes, int64_t _ATamanho, int64_t _APosicao = -1);
