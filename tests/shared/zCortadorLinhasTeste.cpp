#include "shared/zCortadorLinhas.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Corta a entrada nos pedaços dados e junta as linhas, com o resto no fim.
QStringList Cortar(const QList<QByteArray> &_APedacos)
{
    TzCortadorLinhas c;
    QStringList r;
    for (const QByteArray &p : _APedacos) {
        c.Acrescentar(p);
        while (const auto l = c.ProximaLinha())
            r.append(*l);
    }
    if (const auto l = c.Restante())
        r.append(*l);
    return r;
}

} // namespace

TEST(CortadorLinhas, ExemploEmTodasAsDivisoesPossiveis)
{
    const QByteArray exemplo("a\r\nb\rc\n\nd");
    const QStringList esperado{"a", "b", "c", "", "d"};
    // Cada máscara de bits escolhe onde cortar: todas as 2^(n-1) divisões em pedaços.
    const int cortes = int(exemplo.size()) - 1;
    for (unsigned mascara = 0; mascara < (1u << cortes); ++mascara) {
        QList<QByteArray> pedacos;
        QByteArray atual;
        for (int i = 0; i < exemplo.size(); ++i) {
            atual.append(exemplo.at(i));
            if (i < cortes && (mascara & (1u << i))) {
                pedacos.append(atual);
                atual.clear();
            }
        }
        pedacos.append(atual);
        ASSERT_EQ(Cortar(pedacos), esperado) << "divisão " << mascara;
    }
}

TEST(CortadorLinhas, RegrasDeFimDeLinha)
{
    struct Caso
    {
        QByteArray saida;
        QStringList linhas;
    };
    const Caso casos[] = {
        {"", {}},
        {"x", {"x"}},
        {"x\n", {"x"}},
        // Barra de progresso que redesenha a linha: uma linha por CR.
        {"10%\r20%\r30%\n", {"10%", "20%", "30%"}},
        // LF CR: uma linha e, no CR, uma linha vazia.
        {"a\n\rb", {"a", "", "b"}},
        {"a\n\r", {"a", ""}},
        {"\r\n\r\n", {"", ""}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"a\r", {"a"}},
        {"\n\n", {"", ""}},
        // Saem só os CR e LF do fim; os brancos ficam.
        {"  x  \r\n", {"  x  "}},
    };
    for (const Caso &c : casos) {
        EXPECT_EQ(Cortar({c.saida}), c.linhas) << c.saida.toStdString();
        // Byte a byte dá o mesmo.
        QList<QByteArray> bytes;
        for (char ch : c.saida)
            bytes.append(QByteArray(1, ch));
        EXPECT_EQ(Cortar(bytes), c.linhas) << c.saida.toStdString();
    }
}

TEST(CortadorLinhas, ByteZeroEncerraOPedaco)
{
    EXPECT_EQ(Cortar({QByteArray("ab\0cd\n", 6), "ef\n"}), QStringList({"abef"}));
    EXPECT_EQ(Cortar({QByteArray("\0x\n", 3), "y"}), QStringList({"y"}));
    EXPECT_EQ(Cortar({QByteArray("a\n\0b\n", 5)}), QStringList({"a"}));
}

TEST(CortadorLinhas, DecodificacaoPorLinha)
{
    const QByteArray utf8("a\xC3\xA7\xC3\xA3o\n");
    // Caractere de dois bytes partido entre pedaços.
    for (int i = 1; i < utf8.size(); ++i)
        EXPECT_EQ(Cortar({utf8.left(i), utf8.mid(i)}), QStringList({"ação"})) << i;
    // Cada linha decide sozinha: UTF-8 ao lado de Windows-1252.
    EXPECT_EQ(Cortar({"a\xC3\xA7\xC3\xA3o\r\na\xE7\xE3o\n\x80"}), QStringList({"ação", "ação", "€"}));
}

TEST(CortadorLinhas, SaidaLongaSemFimDeLinhaEmPedacosPequenos)
{
    TzCortadorLinhas c;
    const QByteArray pedaco(255, 'x');
    for (int i = 0; i < 8192; ++i) {
        c.Acrescentar(pedaco);
        ASSERT_FALSE(c.ProximaLinha());
    }
    c.Acrescentar("\r");
    EXPECT_FALSE(c.ProximaLinha());
    c.Acrescentar("y");
    const auto l = c.ProximaLinha();
    ASSERT_TRUE(l);
    EXPECT_EQ(l->size(), 255 * 8192);
    EXPECT_EQ(c.ProximaLinha(), std::nullopt);
    EXPECT_EQ(c.Restante(), QString("y"));
    EXPECT_EQ(c.Restante(), std::nullopt);
}
