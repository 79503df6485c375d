#include "backup/compactacao/zDeflateBloco.h"

#include "backup/compactacao/zPercorrerDeflate.h"

#include <libdeflate.h>
#include <memory>
#include <zlib.h>

namespace zDeflateBloco {
namespace {

// Um compressor por thread, reaproveitado: iniciar um custa mais que comprimir um arquivo pequeno.
struct TzLiberarLibdeflate
{
    void operator()(libdeflate_compressor *_AC) const { libdeflate_free_compressor(_AC); }
};

libdeflate_compressor *Compressor(int _ANivel)
{
    thread_local std::unique_ptr<libdeflate_compressor, TzLiberarLibdeflate> c;
    thread_local int nivel = -1;
    if (!c || nivel != _ANivel) {
        c.reset(libdeflate_alloc_compressor(_ANivel));
        nivel = c ? _ANivel : -1;
    }
    return c.get();
}

// O zlib com Z_SYNC_FLUSH, só se a saída da libdeflate não puder ser continuada (não acontece
// com um fluxo válido; é a rede de segurança do percurso).
std::vector<unsigned char> ComprimirZlib(const unsigned char *_ADados, std::size_t _ATamanho, int _ANivel)
{
    z_stream z{};
    // -15: Deflate cru, a janela inteira; memLevel 8 é o padrão do zlib e do Info-ZIP.
    if (deflateInit2(&z, _ANivel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // O limite do zlib mais o bloco vazio do Z_SYNC_FLUSH e folga.
    std::vector<unsigned char> saida(deflateBound(&z, uLong(_ATamanho)) + 16);
    z.next_in = const_cast<unsigned char *>(_ADados);
    z.avail_in = uInt(_ATamanho);
    z.next_out = saida.data();
    z.avail_out = uInt(saida.size());
    const int r = deflate(&z, Z_SYNC_FLUSH);
    const bool ok = r == Z_OK && z.avail_in == 0 && z.avail_out > 0;
    saida.resize(z.total_out);
    deflateEnd(&z);
    return ok ? saida : std::vector<unsigned char>{};
}

// Tira a marca de bloco final de um fluxo da libdeflate e põe depois dele um bloco guardado
// vazio (cabeçalho de 3 bits, zeros até o byte, 00 00 FF FF): o próximo pedaço começa num byte.
bool Continuar(std::vector<unsigned char> &_AFluxo)
{
    const auto fim = zPercorrerDeflate::AcharFim(_AFluxo.data(), _AFluxo.size());
    if (!fim)
        return false;
    _AFluxo[fim->BitFinal / 8] &= static_cast<unsigned char>(~(1u << (fim->BitFinal % 8)));
    if (fim->BitFim % 8 != 0)
        _AFluxo.back() &= static_cast<unsigned char>((1u << (fim->BitFim % 8)) - 1);
    _AFluxo.resize(std::size_t((fim->BitFim + 3 + 7) / 8), 0);
    _AFluxo.insert(_AFluxo.end(), {0x00, 0x00, 0xFF, 0xFF});
    return true;
}

} // namespace

std::vector<unsigned char> Comprimir(const unsigned char *_ADados, std::size_t _ATamanho, bool _AUltimo, int _ANivel)
{
    libdeflate_compressor *c = Compressor(_ANivel);
    if (!c)
        return {};
    // Folga para o bloco guardado vazio que continua o fluxo.
    std::vector<unsigned char> saida(libdeflate_deflate_compress_bound(c, _ATamanho) + 8);
    const std::size_t n = libdeflate_deflate_compress(c, _ADados, _ATamanho, saida.data(), saida.size());
    if (n == 0)
        return {};
    saida.resize(n);
    if (!_AUltimo && !Continuar(saida))
        return ComprimirZlib(_ADados, _ATamanho, _ANivel);
    return saida;
}

uint32_t Crc(const unsigned char *_ADados, std::size_t _ATamanho)
{
    // O mesmo CRC do zlib, com as instruções de multiplicação sem vai-um quando há.
    return libdeflate_crc32(0, _ADados, _ATamanho);
}

uint32_t JuntarCrc(uint32_t _ACrcAntes, uint32_t _ACrcDepois, uint64_t _ATamanhoDepois)
{
    return uint32_t(crc32_combine64(_ACrcAntes, _ACrcDepois, z_off64_t(_ATamanhoDepois)));
}

} // namespace zDeflateBloco
