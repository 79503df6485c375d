#include "backup/compactacao/zDeflateBloco.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>
#include <zlib.h>

namespace {

using Bytes = std::vector<unsigned char>;

// Texto repetitivo com trechos aleatórios, como um backup de banco.
Bytes Dados(std::size_t _ATamanho, unsigned _ASemente)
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

Bytes Inflar(const Bytes &_AFluxo, std::size_t _AEsperado, int *_AFim)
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

} // namespace

// Blocos comprimidos cada um com o fim do anterior como dicionário, juntos, são um fluxo
// Deflate só, e os CRCs juntos são o do todo.
TEST(DeflateBloco, BlocosJuntosFormamUmFluxo)
{
    struct Caso
    {
        std::size_t tamanho, bloco;
    } casos[] = {{0, 1000}, {1, 1000}, {5000, 100000}, {300000, 65536}, {300000, 1000}, {200000, 40000}};
    for (const Caso &k : casos) {
        const Bytes dados = Dados(k.tamanho, unsigned(k.tamanho + k.bloco));
        Bytes fluxo;
        uint32_t crc = 0;
        std::size_t inicio = 0;
        do {
            const std::size_t n = std::min(k.bloco, dados.size() - inicio);
            const std::size_t dic = std::min(inicio, zDeflateBloco::TamanhoDicionario);
            const bool ultimo = inicio + n == dados.size();
            const Bytes parte =
                zDeflateBloco::Comprimir(dados.data() + inicio - dic, dic, dados.data() + inicio, n, ultimo);
            ASSERT_FALSE(parte.empty());
            fluxo.insert(fluxo.end(), parte.begin(), parte.end());
            crc = inicio == 0 ? zDeflateBloco::Crc(dados.data(), n)
                              : zDeflateBloco::JuntarCrc(crc, zDeflateBloco::Crc(dados.data() + inicio, n), n);
            inicio += n;
        } while (inicio < dados.size());
        int fim = 0;
        EXPECT_EQ(Inflar(fluxo, dados.size(), &fim), dados) << k.tamanho << "/" << k.bloco;
        EXPECT_EQ(fim, Z_STREAM_END) << k.tamanho << "/" << k.bloco;
        EXPECT_EQ(crc, uint32_t(crc32(0, dados.data(), uInt(dados.size())))) << k.tamanho << "/" << k.bloco;
        if (k.tamanho > 100000) {
            EXPECT_LT(fluxo.size(), dados.size() / 2) << "o dicionário mantém a compressão entre os blocos";
        }
    }
}

namespace {

// O que o zlib no nível normal faz do arquivo inteiro: a régua do tamanho.
std::size_t TamanhoNoZlib(const Bytes &_ADados)
{
    z_stream z{};
    deflateInit2(&z, zDeflateBloco::NivelNormal, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    Bytes saida(deflateBound(&z, uLong(_ADados.size())) + 16);
    z.next_in = const_cast<unsigned char *>(_ADados.data());
    z.avail_in = uInt(_ADados.size());
    z.next_out = saida.data();
    z.avail_out = uInt(saida.size());
    deflate(&z, Z_FINISH);
    const std::size_t n = z.total_out;
    deflateEnd(&z);
    return n;
}

} // namespace

// Um arquivo de uma vez só (sem dicionário, fechando o fluxo) vai por outro compressor: o fluxo
// continua Deflate cru que o zlib lê, e o tamanho fica o do zlib no mesmo nível.
TEST(DeflateBloco, ArquivoInteiroDeUmaVezTemOTamanhoDoZlib)
{
    std::mt19937 r(7);
    Bytes aleatorio(70000);
    for (unsigned char &b : aleatorio)
        b = static_cast<unsigned char>(r());
    const Bytes casos[] = {{}, {'a'}, Dados(4000, 1), aleatorio, Dados(262144, 2)};
    for (const Bytes &dados : casos) {
        const Bytes fluxo = zDeflateBloco::Comprimir(nullptr, 0, dados.data(), dados.size(), true);
        ASSERT_FALSE(fluxo.empty()) << dados.size();
        int fim = 0;
        EXPECT_EQ(Inflar(fluxo, dados.size(), &fim), dados) << dados.size();
        EXPECT_EQ(fim, Z_STREAM_END) << dados.size();
        EXPECT_LE(double(fluxo.size()), 1.02 * double(TamanhoNoZlib(dados)) + 8) << dados.size();
    }
}
