/*
 * Checks that bytes are decoded as UTF-8 when valid and as Windows-1252 otherwise, that encoding
 * reverses it, and that a byte order mark survives a round trip. The tests compare literal bytes
 * with literal text, so an encoder and its decoder have to change together.
 */
#include "platform/zCodificacao.h"

#include <gtest/gtest.h>

using namespace zCodificacao;

TEST(Codificacao, Utf8ValidoOuWindows1252)
{
    EXPECT_EQ(DecodificarTexto("a\xC3\xA7\xC3\xA3o"), QStringLiteral("ação"));
    // "ação" gravado no Windows: não é UTF-8.
    EXPECT_EQ(DecodificarTexto("a\xE7\xE3o"), QStringLiteral("ação"));
    // 0x80 cannot start a UTF-8 sequence, so both bytes are read as Windows-1252: euro and
    // trademark signs, not Latin-1 control codes.
    EXPECT_EQ(DecodificarTexto("\x80\x99"), QString::fromUtf16(u"\u20AC\u2122"));
    EXPECT_TRUE(EhUtf8Valido("a\xC3\xA7\xC3\xA3o"));
    EXPECT_TRUE(EhUtf8Valido(QByteArray()));
    EXPECT_FALSE(EhUtf8Valido("a\xE7\xE3o"));
    // 0xC3 announces a second byte, so text that ends right after it is invalid.
    EXPECT_FALSE(EhUtf8Valido("\xC3"));
}

TEST(Codificacao, Windows1252IdaEVolta)
{
    const QString t = QString::fromUtf16(u"Ação € “x” — œ");
    EXPECT_EQ(DeWindows1252(ParaWindows1252(t)), t);
    EXPECT_EQ(ParaWindows1252(QStringLiteral("é")), QByteArray("\xE9"));
    // Todo byte sobrevive à ida e volta, também os cinco sem caractere definido.
    QByteArray todos;
    for (int b = 0; b < 256; ++b)
        todos.append(static_cast<char>(b));
    EXPECT_EQ(ParaWindows1252(DeWindows1252(todos)), todos);
    // Fora da página: "?" (um só para um par substituto).
    EXPECT_EQ(ParaWindows1252(QString::fromUtf16(u"a\u4E2Db\U0001F600c")), QByteArray("a?b?c"));
}

TEST(Codificacao, BomDetectadoERegravadoNoMesmoFormato)
{
    const QString t = QStringLiteral("[seção]");
    for (Bom b : {Bom::Utf8, Bom::Utf16LE, Bom::Utf16BE}) {
        const QByteArray bytes = CodificarComBom(t, b);
        Bom achado = Bom::Nenhum;
        EXPECT_EQ(DecodificarComBom(bytes, &achado), t);
        EXPECT_EQ(achado, b);
    }
    // Starts with a different value, to prove that the call writes Nenhum when there is no mark.
    Bom achado = Bom::Utf8;
    EXPECT_EQ(DecodificarComBom("x\xE7", &achado), QStringLiteral("xç"));
    EXPECT_EQ(achado, Bom::Nenhum);
}
