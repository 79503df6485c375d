/*
 * Checks the search for a version mark in raw bytes, such as LI-V3.0.11.33637, both in one call
 * and through an object fed in pieces. Each table row is run whole, cut in two at each possible
 * point and one byte at a time, and the answers must agree. The object is fed with Alimentar,
 * closed with Terminar and then asked for Versao.
 */
#include "shared/zMarcaFirebird.h"

#include <gtest/gtest.h>

namespace {

// An empty versao means that no mark should be found.
struct Caso
{
    const char *nome;
    QByteArray bytes;
    const char *versao;
};

// Literal inteiro, zeros incluídos.
template <qsizetype N> QByteArray B(const char (&_ATexto)[N]) { return QByteArray(_ATexto, N - 1); }

// A mark needs two letters, a dash, one more letter and four numeric parts. When "Firebird" and a
// version follow it, the first two parts must agree: 6.3 against 3.0 is skipped and the next mark
// is used.
const Caso Casos[] = {
    {"simples", B("LI-V3.0.11.33637"), "3.0.11.33637"},
    {"no meio de binario", B("\0\x01xx LI-V3.0.11.33637\0resto"), "3.0.11.33637"},
    {"outra plataforma e letra", B("abc WI-T4.0.0.2496 x"), "4.0.0.2496"},
    {"compatibilidade InterBase pulada", B("LI-V6.3.11.3363737 Firebird 3.0\0LI-V3.0.11.33637 Firebird 3.0"),
     "3.0.11.33637"},
    {"sufixo coerente", B("LI-V5.0.1.1469 Firebird 5.0"), "5.0.1.1469"},
    {"sufixo sem versao nao atrapalha", B("LI-V6.3.1.2 Firebird x"), "6.3.1.2"},
    {"primeira marca vence", B("LI-V2.5.8.27089 LI-V3.0.1.1"), "2.5.8.27089"},
    {"zeros a esquerda normalizados", B("LI-V03.00.011.033637"), "3.0.11.33637"},
    {"tres partes nao sao marca", B("LI-V3.0.11 e depois LI-V1.2.3.4"), "1.2.3.4"},
    {"sem a letra da versao", B("LI-3.0.11.33637"), ""},
    {"digito no lugar de letra", B("L1-V3.0.11.33637"), ""},
    {"parte grande demais", B("LI-V3.0.11.99999999999"), ""},
    {"texto comum", B("gbak: ERROR: unavailable database - see LI-V"), ""},
    {"vazio", B(""), ""},
};

class MarcaFirebird : public ::testing::TestWithParam<Caso>
{
};

// Todo ponto de corte entre dois pedaços dá o mesmo resultado que os bytes inteiros.
TEST_P(MarcaFirebird, QualquerCorteEntrePedacos)
{
    const Caso &c = GetParam();
    EXPECT_EQ(VersaoMarcaFirebird(c.bytes), QString::fromLatin1(c.versao));
    // Both ends are included, so an empty first or second piece is tested too: 16 bytes give 17
    // cuts.
    for (qsizetype corte = 0; corte <= c.bytes.size(); ++corte) {
        // A new object for each cut, so nothing found earlier carries over.
        TzProcuraMarcaFirebird p;
        p.Alimentar(QByteArrayView(c.bytes).first(corte));
        p.Alimentar(QByteArrayView(c.bytes).sliced(corte));
        p.Terminar();
        EXPECT_EQ(p.Versao(), QString::fromLatin1(c.versao)) << "corte " << corte;
    }
    // Um byte por vez.
    TzProcuraMarcaFirebird p;
    // The view covers a loop variable that lasts one turn, so the object must keep for itself
    // whatever it needs between calls.
    for (const char b : c.bytes)
        p.Alimentar(QByteArrayView(&b, 1));
    p.Terminar();
    EXPECT_EQ(p.Versao(), QString::fromLatin1(c.versao));
}

INSTANTIATE_TEST_SUITE_P(Casos, MarcaFirebird, ::testing::ValuesIn(Casos), [](const auto &_AInfo) {
    std::string n = _AInfo.param.nome;
    // Test names accept only letters, digits and underscores. The cast is needed because isalnum
    // is undefined for negative char values.
    for (char &ch : n)
        if (!isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return n;
});

TEST(MarcaFirebirdFim, VersaoNoFimDoFluxoSoSeDecideAoTerminar)
{
    TzProcuraMarcaFirebird p;
    p.Alimentar("xx LI-V3.0.11.336");
    EXPECT_FALSE(p.Achou()); // o número ainda pode continuar
    p.Alimentar("37");
    // Ending the stream settles the open number, so 336 and 37 are joined as 33637.
    p.Terminar();
    EXPECT_EQ(p.Versao(), QStringLiteral("3.0.11.33637"));
}

} // namespace
