#pragma once
#include <random>
#include <string>
#include <vector>
#include <zlib.h>

// Dados e fluxos Deflate crus para os testes da compressão em blocos.
namespace zFluxoDeflateTeste {

using Bytes = std::vector<unsigned char>;

// Texto repetitivo com trechos aleatórios, como um backup de banco.
inline Bytes Dados(std::size_t _ATamanho, unsigned _ASemente)
{
    std::mt19937 r(_ASemente);
    const std::string palavras = "cliente pedido produto estoque nota fiscal valor total ";
    Bytes b;
    while (b.size() < _ATamanho) {
        if (r() % 5 == 0)
            for (int i = 0; i < 40; ++i)
                b.push_back(static_cast<unsigned char>(r()));
        else
            b.insert(b.end(), palavras.begin() + r() % 20, palavras.end());
    }
    b.resize(_ATamanho);
    return b;
}

inline Bytes Aleatorio(std::size_t _ATamanho, unsigned _ASemente)
{
    std::mt19937 r(_ASemente);
    Bytes b(_ATamanho);
    for (unsigned char &c : b)
        c = static_cast<unsigned char>(r());
    return b;
}

// O zlib lendo _AFluxo; _AFim recebe o que o inflate devolveu (Z_STREAM_END num fluxo inteiro).
inline Bytes Inflar(const Bytes &_AFluxo, std::size_t _AEsperado, int *_AFim)
{
    z_stream z{};
    inflateInit2(&z, -15);
    Bytes saida(_AEsperado + 1);
    z.next_in = const_cast<unsigned char *>(_AFluxo.data());
    z.avail_in = uInt(_AFluxo.size());
    z.next_out = saida.data();
    z.avail_out = uInt(saida.size());
    *_AFim = inflate(&z, Z_FINISH);
    saida.resize(z.total_out);
    inflateEnd(&z);
    return saida;
}

// O arquivo inteiro pelo zlib, num fluxo fechado.
inline Bytes Zlib(const Bytes &_ADados, int _ANivel, int _AEstrategia = Z_DEFAULT_STRATEGY)
{
    z_stream z{};
    deflateInit2(&z, _ANivel, Z_DEFLATED, -15, 8, _AEstrategia);
    Bytes saida(deflateBound(&z, uLong(_ADados.size())) + 16);
    z.next_in = const_cast<unsigned char *>(_ADados.data());
    z.avail_in = uInt(_ADados.size());
    z.next_out = saida.data();
    z.avail_out = uInt(saida.size());
    deflate(&z, Z_FINISH);
    saida.resize(z.total_out);
    deflateEnd(&z);
    return saida;
}

} // namespace zFluxoDeflateTeste
