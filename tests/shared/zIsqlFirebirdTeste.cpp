/*
 * Checks the helpers for talking to isql: quoting names and literals, picking marked lines out of
 * its output and extracting the error text.
 */
#include "shared/zIsqlFirebird.h"

#include <gtest/gtest.h>

namespace {

TEST(IsqlFirebird, CitaNomesETextosDobrandoAsAspas)
{
    EXPECT_EQ(CitarNomeSql(QStringLiteral("A\"B")), QStringLiteral("\"A\"\"B\""));
    EXPECT_EQ(LiteralSql(QStringLiteral("d'água")), QStringLiteral("'d''água'"));
}

TEST(IsqlFirebird, LinhasMarcadasSaemEmCamposEORestoFicaDeFora)
{
    // Lines marked "Z|" count even when indented; marker and final bar are dropped. Quotes do not
    // protect a bar, so "A|B" yields two fields.
    const QString saida = QStringLiteral("\r\nL\r\n=====\r\nZ|CLIENTES|12|\r\n  Z|\"A|B\"|0|  \nlixo|\n");
    const QList<QStringList> l = LinhasMarcadasIsql(saida);
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0], (QStringList{QStringLiteral("CLIENTES"), QStringLiteral("12")}));
    EXPECT_EQ(l[1], (QStringList{QStringLiteral("\"A"), QStringLiteral("B\""), QStringLiteral("0")}));
}

TEST(IsqlFirebird, ErroSemAsLinhasDeMoldura)
{
    const QString saida = QStringLiteral("Statement failed, SQLSTATE = 42S02\r\nDynamic SQL Error\r\n"
                                         "-Table unknown\r\nAfter line 2 in file x\r\n");
    EXPECT_EQ(ErroDoIsql(saida), QStringLiteral("Dynamic SQL Error\r\n-Table unknown"));
}

} // namespace
