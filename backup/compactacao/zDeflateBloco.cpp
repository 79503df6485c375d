#include "backup/compactacao/zDeflateBloco.h"

#include <algorithm>
#include <climits>
#include <libdeflate.h>
#include <memory>
#include <zlib.h>

namespace zDeflateBloco {
namespace {

// Um compressor por thread, reaproveitado: iniciar um custa mais que comprimir um arquivo pequeno.
struct TzCompressor
{
    z_stream z{};
    int Nivel = -1;
    bool Ok = false;
    ~TzCompressor()
    {
        if (Nivel >= 0)
            deflateEnd(&z);
    }
};

TzCompressor &Compressor(int _ANivel)
{
    thread_local TzCompressor c;
    if (c.Nivel != _ANivel) {
        if (c.Nivel >= 0)
            deflateEnd(&c.z);
        c.z = z_stream{};
        // -15: Deflate cru, a janela inteira; memLevel 8 é o padrão do zlib e do Info-ZIP.
        c.Ok = deflateInit2(&c.z, _ANivel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
        c.Nivel = c.Ok ? _ANivel : -1;
    } else {
        c.Ok = deflateReset(&c.z) == Z_OK;
    }
    return c;
}

struct TzLiberarLibdeflate
{
    void operator()(libdeflate_compressor *_AC) const { libdeflate_free_compressor(_AC); }
};

// Um arquivo inteiro de uma vez (sem dicionário, fechando o fluxo): a libdeflate dá o mesmo
// tamanho com bem menos CPU, mas não sabe continuar um fluxo, por isso só serve aqui.
std::vector<unsigned char> ComprimirInteiro(const unsigned char *_ADados, std::size_t _ATamanho, int _ANivel)
{
    thread_local std::unique_ptr<libdeflate_compressor, TzLiberarLibdeflate> c;
    thread_local int nivel = -1;
    if (!c || nivel != _ANivel) {
        c.reset(libdeflate_alloc_compressor(_ANivel));
        nivel = c ? _ANivel : -1;
        if (!c)
            return {};
    }
    std::vector<unsigned char> saida(libdeflate_deflate_compress_bound(c.get(), _ATamanho));
    const std::size_t n = libdeflate_deflate_compress(c.get(), _ADados, _ATamanho, saida.data(), saida.size());
    if (n == 0)
        return {};
    saida.resize(n);
    return saida;
}

} // namespace

std::vector<unsigned char> Comprimir(const unsigned char *_ADicionario, std::size_t _ATamanhoDicionario,
                                     const unsigned char *_ADados, std::size_t _ATamanho, bool _AUltimo, int _ANivel)
{
    if (_ATamanhoDicionario == 0 && _AUltimo)
        return ComprimirInteiro(_ADados, _ATamanho, _ANivel);
    TzCompressor &c = Compressor(_ANivel);
    if (!c.Ok)
        return {};
    z_stream &z = c.z;
    const std::size_t dic = std::min(_ATamanhoDicionario, TamanhoDicionario);
    if (dic > 0 && deflateSetDictionary(&z, _ADicionario + (_ATamanhoDicionario - dic), uInt(dic)) != Z_OK) {
        return {};
    }
    // O limite do zlib mais o bloco vazio do Z_SYNC_FLUSH e folga para o fim do fluxo.
    std::vector<unsigned char> saida(deflateBound(&z, uLong(_ATamanho)) + 16);
    z.next_in = const_cast<unsigned char *>(_ADados);
    z.avail_in = uInt(_ATamanho);
    const int fim = _AUltimo ? Z_FINISH : Z_SYNC_FLUSH;
    int r = Z_OK;
    for (;;) {
        if (z.avail_out == 0 && z.total_out == saida.size())
            saida.resize(saida.size() * 2);
        z.next_out = saida.data() + z.total_out;
        z.avail_out = uInt(saida.size() - z.total_out);
        r = deflate(&z, fim);
        // Sem o último, o bloco acaba quando a entrada acabou e o flush coube na saída.
        if (r == Z_STREAM_END || (!_AUltimo && r != Z_STREAM_ERROR && z.avail_in == 0 && z.avail_out > 0))
            break;
        if (r != Z_OK && !(r == Z_BUF_ERROR && z.avail_out == 0))
            return {};
    }
    saida.resize(z.total_out);
    return saida;
}

uint32_t Crc(const unsigned char *_ADados, std::size_t _ATamanho)
{
    uLong c = crc32(0L, Z_NULL, 0);
    while (_ATamanho > 0) {
        const uInt n = uInt(std::min<std::size_t>(_ATamanho, UINT_MAX));
        c = crc32(c, _ADados, n);
        _ADados += n;
        _ATamanho -= n;
    }
    return uint32_t(c);
}

uint32_t JuntarCrc(uint32_t _ACrcAntes, uint32_t _ACrcDepois, uint64_t _ATamanhoDepois)
{
    return uint32_t(crc32_combine64(_ACrcAntes, _ACrcDepois, z_off64_t(_ATamanhoDepois)));
}

} // namespace zDeflateBloco
