#include "backup/compactacao/zDeflateBloco.h"

#include "tests/backup/apoio/zFluxoDeflateTeste.h"

#include <gtest/gtest.h>

using namespace zFluxoDeflateTeste;

// Blocos comprimidos cada um sozinho, juntos, são um fluxo Deflate só (nenhum traz a marca
// de bloco final antes do último), e os CRCs juntos são o do todo.
TEST(DeflateBloco, BlocosJuntosFormamUmFluxo)
{
    const Bytes aleatorio = Aleatorio(300000, 11);
    Bytes misto = Dados(400000, 3);
    misto.insert(misto.begin() + 100000, aleatorio.begin(), aleatorio.begin() + 150000);
    struct Caso
    {
        Bytes dados;
        std::size_t bloco;
    } casos[] = {{{}, 1000},
                 {{'a'}, 1000},
                 {Dados(5000, 1), 100000},
                 {Dados(300000, 2), 65536},
                 {Dados(300000, 4), 1000},
                 {Dados(200000, 5), 40000},
                 {Bytes(600000, 0), 262144},
                 {aleatorio, 262144},
                 {aleatorio, 7},
                 {misto, 262144}};
    for (const Caso &k : casos) {
        const Bytes &dados = k.dados;
        Bytes fluxo;
        uint32_t crc = 0;
        std::size_t inicio = 0;
        do {
            const std::size_t n = std::min(k.bloco, dados.size() - inicio);
            const bool ultimo = inicio + n == dados.size();
            const Bytes parte = zDeflateBloco::Comprimir(dados.data() + inicio, n, ultimo);
            ASSERT_FALSE(parte.empty());
            fluxo.insert(fluxo.end(), parte.begin(), parte.end());
            crc = inicio == 0 ? zDeflateBloco::Crc(dados.data(), n)
                              : zDeflateBloco::JuntarCrc(crc, zDeflateBloco::Crc(dados.data() + inicio, n), n);
            inicio += n;
        } while (inicio < dados.size());
        int fim = 0;
        EXPECT_EQ(Inflar(fluxo, dados.size(), &fim), dados) << dados.size() << "/" << k.bloco;
        EXPECT_EQ(fim, Z_STREAM_END) << dados.size() << "/" << k.bloco;
        EXPECT_EQ(crc, uint32_t(crc32(0, dados.data(), uInt(dados.size())))) << dados.size() << "/" << k.bloco;
    }
}

namespace {

// O que o zlib no nível normal faz do arquivo inteiro: a régua do tamanho.
std::size_t TamanhoNoZlib(const Bytes &_ADados) { return Zlib(_ADados, zDeflateBloco::NivelNormal).size(); }

} // namespace

// Um arquivo de uma vez só: Deflate cru que o zlib lê, com o tamanho do zlib no mesmo nível.
TEST(DeflateBloco, ArquivoInteiroDeUmaVezTemOTamanhoDoZlib)
{
    const Bytes casos[] = {{}, {'a'}, Dados(4000, 1), Aleatorio(70000, 7), Dados(262144, 2)};
    for (const Bytes &dados : casos) {
        const Bytes fluxo = zDeflateBloco::Comprimir(dados.data(), dados.size(), true);
        ASSERT_FALSE(fluxo.empty()) << dados.size();
        int fim = 0;
        EXPECT_EQ(Inflar(fluxo, dados.size(), &fim), dados) << dados.size();
        EXPECT_EQ(fim, Z_STREAM_END) << dados.size();
        EXPECT_LE(double(fluxo.size()), 1.02 * double(TamanhoNoZlib(dados)) + 8) << dados.size();
    }
}

// Em blocos de 256 KiB sem dicionário, um arquivo grande fica perto do tamanho do zlib inteiro.
TEST(DeflateBloco, BlocosSemDicionarioNaoPerdemParaOZlibInteiro)
{
    const Bytes dados = Dados(4 * 262144, 9);
    std::size_t total = 0;
    for (std::size_t inicio = 0; inicio < dados.size(); inicio += 262144)
        total += zDeflateBloco::Comprimir(dados.data() + inicio, 262144, inicio + 262144 == dados.size()).size();
    EXPECT_LE(double(total), 1.02 * double(TamanhoNoZlib(dados)));
}
