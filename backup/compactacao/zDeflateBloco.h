#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Um pedaço de um fluxo Deflate cru (sem cabeçalho zlib), para que vários pedaços feitos em
// paralelo formem um fluxo só: cada um é comprimido sozinho (sem dicionário) e, exceto o
// último, termina sem a marca de bloco final e alinhado em byte (como um Z_SYNC_FLUSH), de
// modo que basta juntá-los.
namespace zDeflateBloco {

inline constexpr int NivelNormal = 6; // o do zlib e do Info-ZIP

// Comprime _ADados (_ATamanho bytes); _AUltimo fecha o fluxo. Vazio em falha (só falta de memória).
std::vector<unsigned char> Comprimir(const unsigned char *_ADados, std::size_t _ATamanho, bool _AUltimo,
                                     int _ANivel = NivelNormal);

// CRC-32 do zip de _ADados, e o de dois trechos seguidos a partir dos CRCs de cada um.
uint32_t Crc(const unsigned char *_ADados, std::size_t _ATamanho);
uint32_t JuntarCrc(uint32_t _ACrcAntes, uint32_t _ACrcDepois, uint64_t _ATamanhoDepois);

} // namespace zDeflateBloco
