#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

// Percorre um fluxo Deflate cru sem descomprimir (só os códigos, sem copiar nada), para achar
// onde começa o bloco final e onde o fluxo acaba: é o que falta para continuar um fluxo que a
// libdeflate fechou.
namespace zPercorrerDeflate {

struct TzFimFluxo
{
    uint64_t BitFinal = 0; // posição, em bits, do bit BFINAL do último bloco
    uint64_t BitFim = 0;   // primeiro bit depois do fim do último bloco
};

// Vazio se _AFluxo não for um fluxo Deflate válido que acaba nos seus _ATamanho bytes.
std::optional<TzFimFluxo> AcharFim(const unsigned char *_AFluxo, std::size_t _ATamanho);

} // namespace zPercorrerDeflate
