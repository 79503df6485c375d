#include "backup/compactacao/zPercorrerDeflate.h"

#include "tests/backup/apoio/zFluxoDeflateTeste.h"

#include <gtest/gtest.h>

using namespace zFluxoDeflateTeste;

namespace {

// Onde um fluxo inteiro acaba, em bits: o inflate com Z_BLOCK para no fim do último bloco e diz
// os bits que sobram no último byte.
uint64_t BitsFim(const Bytes &_AFluxo, std::size_t _ATamanhoDados)
{
    z_stream i{};
    inflateInit2(&i, -15);
    Bytes lixo(_ATamanhoDados + 1);
    i.next_in = const_cast<unsigned char *>(_AFluxo.data());
    i.avail_in = uInt(_AFluxo.size());
    i.next_out = lixo.data();
    i.avail_out = uInt(lixo.size());
    while (inflate(&i, Z_BLOCK) == Z_OK && !(i.data_type & 64 && i.data_type & 128)) {}
    inflateEnd(&i);
    return uint64_t(_AFluxo.size()) * 8 - unsigned(i.data_type & 7);
}

} // namespace

// Fluxos de todos os tipos de bloco (guardado, fixo, dinâmico) e níveis: o fim achado é o do
// zlib, e o bit final é um bit 1 que, apagado, faz o inflate pedir mais.
TEST(PercorrerDeflate, AchaOFimDeQualquerFluxoValido)
{
    const Bytes aleatorio = Aleatorio(200000, 5);
    struct Caso
    {
        Bytes dados;
        int nivel, estrategia;
    } casos[] = {{{}, 6, Z_DEFAULT_STRATEGY},
                 {{'x'}, 6, Z_DEFAULT_STRATEGY},
                 {Dados(300000, 1), 6, Z_DEFAULT_STRATEGY},
                 {Dados(300000, 2), 1, Z_DEFAULT_STRATEGY},
                 {Dados(300000, 3), 9, Z_DEFAULT_STRATEGY},
                 {Dados(100000, 4), 6, Z_FIXED},
                 {Dados(100000, 5), 6, Z_HUFFMAN_ONLY},
                 {Dados(100000, 6), 6, Z_RLE},
                 {aleatorio, 6, Z_DEFAULT_STRATEGY},
                 {aleatorio, 0, Z_DEFAULT_STRATEGY},
                 {Bytes(500000, 0), 6, Z_DEFAULT_STRATEGY}};
    for (const Caso &k : casos) {
        Bytes fluxo = Zlib(k.dados, k.nivel, k.estrategia);
        const uint64_t bitsFim = BitsFim(fluxo, k.dados.size());
        const auto fim = zPercorrerDeflate::AcharFim(fluxo.data(), fluxo.size());
        ASSERT_TRUE(fim) << k.dados.size() << " nível " << k.nivel << " estratégia " << k.estrategia;
        EXPECT_EQ(fim->BitFim, bitsFim) << k.dados.size() << " " << k.nivel;
        ASSERT_TRUE(fluxo[fim->BitFinal / 8] >> (fim->BitFinal % 8) & 1);
        fluxo[fim->BitFinal / 8] &= static_cast<unsigned char>(~(1u << (fim->BitFinal % 8)));
        int resultado = 0;
        EXPECT_EQ(Inflar(fluxo, k.dados.size(), &resultado), k.dados);
        EXPECT_EQ(resultado, Z_BUF_ERROR) << "sem a marca, o fluxo continua";
    }
}

// Um fluxo cortado, com sobra depois do fim ou estragado não é aceito como inteiro (e o
// percurso nunca lê fora do que recebeu).
TEST(PercorrerDeflate, RecusaFluxoCortadoOuComSobra)
{
    const Bytes fluxo = Zlib(Dados(20000, 8), 6);
    for (std::size_t n = 0; n < fluxo.size(); ++n) {
        const Bytes cortado(fluxo.begin(), fluxo.begin() + std::ptrdiff_t(n));
        EXPECT_FALSE(zPercorrerDeflate::AcharFim(cortado.data(), cortado.size())) << n;
    }
    Bytes sobra = fluxo;
    sobra.push_back(0);
    EXPECT_FALSE(zPercorrerDeflate::AcharFim(sobra.data(), sobra.size()));
    const unsigned char tipoInvalido[] = {0x07, 0x00}; // BFINAL, BTYPE 11
    EXPECT_FALSE(zPercorrerDeflate::AcharFim(tipoInvalido, sizeof tipoInvalido));
    const unsigned char guardadoErrado[] = {0x01, 0x01, 0x00, 0x00, 0x00, 0x41}; // NLEN não é ~LEN
    EXPECT_FALSE(zPercorrerDeflate::AcharFim(guardadoErrado, sizeof guardadoErrado));
    // Bits trocados ao acaso: aceito ou não, sem ler fora (o ASan da CI vigia).
    std::mt19937 r(3);
    for (int i = 0; i < 2000; ++i) {
        Bytes estragado = fluxo;
        estragado[r() % estragado.size()] ^= static_cast<unsigned char>(1u << (r() % 8));
        (void)zPercorrerDeflate::AcharFim(estragado.data(), estragado.size());
    }
}
