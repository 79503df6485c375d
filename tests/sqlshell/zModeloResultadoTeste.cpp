/*
 * Checks how query results become text and how the grid model presents them. The first test covers
 * the conversion of single values, with the number of decimal places as a second argument. The
 * second loads a small result into the model, reads it back through the usual Qt roles and then
 * clears it.
 */
#include "sqlshell/framework/zModeloResultado.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <gtest/gtest.h>

namespace {

TEST(ModeloResultado, TextoDosValores)
{
    // An invalid or typed null variant shows as <null>, but a variant holding an empty or null
    // QString is an empty text. The byte array states its length because its first byte is zero,
    // where a plain C string would end.
    const struct
    {
        QVariant valor;
        const char *texto;
        // The scale fills up decimal places: "12.5" with 2 gives "12.50" and "-3" with 3 gives
        // "-3.000". Zero leaves the text as it came, and so does a text that isn't a number, such
        // as "abc".
        int escala = 0;
    } casos[] = {
        {QVariant(), "<null>"},
        {QVariant(QMetaType::fromType<int>()), "<null>"},
        {QVariant(QString()), ""},
        {QVariant(QStringLiteral("")), ""},
        {QVariant(42), "42"},
        {QVariant(QStringLiteral("1234.50")), "1234.50"},
        {QVariant(QDate(2024, 2, 29)), "29/02/2024"},
        {QVariant(QTime(13, 5, 9, 7)), "13:05:09.007"},
        {QVariant(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 60))), "02/01/2024 03:04:05.060"},
        {QVariant(QByteArray("\x00\x01\x02", 3)), "(binário, 3 bytes)"},
        {QVariant(QStringLiteral("ação")), "ação"},
        {QVariant(QStringLiteral("12.5")), "12.50", 2},
        {QVariant(QStringLiteral("-3")), "-3.000", 3},
        {QVariant(QStringLiteral("0.05")), "0.05", 2},
        {QVariant(QStringLiteral("1234567890123.99")), "1234567890123.99", 2},
        {QVariant(QStringLiteral("12.5")), "12.5", 0},
        {QVariant(QStringLiteral("abc")), "abc", 2},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(TextoDoValor(c.valor, c.escala), QString::fromUtf8(c.texto));
    }
}

TEST(ModeloResultado, GradeComColunasLinhasENulos)
{
    TzResultadoComando r;
    // These three lists run in parallel, one entry per column, and each row follows the same
    // order.
    r.Colunas = {QStringLiteral("ID"), QStringLiteral("NOME")};
    r.ColunaNumerica = {true, false};
    r.Escalas = {2, 0};
    r.Linhas = {{QStringLiteral("1.5"), QStringLiteral("Ana")}, {2, QVariant()}};
    TzModeloResultado m;
    m.Mostrar(r);
    ASSERT_EQ(m.rowCount(), 2);
    ASSERT_EQ(m.columnCount(), 2);
    EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("NOME"));
    // The row header counts from 1 while the model index counts from 0.
    EXPECT_EQ(m.headerData(0, Qt::Vertical).toInt(), 1);
    EXPECT_EQ(m.data(m.index(0, 1)).toString(), QStringLiteral("Ana"));
    EXPECT_EQ(m.data(m.index(0, 0)).toString(), QStringLiteral("1.50")) << "a escala da coluna vale na grade";
    EXPECT_EQ(m.data(m.index(1, 1)).toString(), QStringLiteral("<null>"));
    // A null gets a colour of its own, which sets it apart from a stored text that happens to read
    // <null>.
    EXPECT_TRUE(m.data(m.index(1, 1), Qt::ForegroundRole).isValid());
    EXPECT_FALSE(m.data(m.index(0, 1), Qt::ForegroundRole).isValid());
    // The mask removes the vertical flags, so only left or right is compared.
    EXPECT_EQ(m.data(m.index(0, 0), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
    EXPECT_EQ(m.data(m.index(0, 1), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
              Qt::AlignLeft);
    m.Limpar();
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_EQ(m.columnCount(), 0);
}

} // namespace
