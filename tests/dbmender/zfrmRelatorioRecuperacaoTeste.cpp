/*
 * Builds the recovery report window from a hand-filled report and reads back the text of the grid
 * and the summary, with no database and without showing the window.
 */
#include "dbmender/zfrmRelatorioRecuperacao.h"

#include <QPlainTextEdit>
#include <QTableWidget>
#include <gtest/gtest.h>

TEST(FrmRelatorioRecuperacao, TabelaPorTabelaEResumo)
{
    TzRelatorioRecuperacao r;
    r.Banco = QStringLiteral("/d/mRECUPERADO.fdb");
    r.Tabelas = {
        {QStringLiteral("CLIENTE"), 438, 438}, {QStringLiteral("PEDIDO"), 800, 790}, {QStringLiteral("SOLTA"), -1, 3}};
    r.Falhas << TzFalhaAtivacao{QStringLiteral("RDB$FOREIGN3"),
                                QStringLiteral("INTEG_5"),
                                QStringLiteral("FOREIGN KEY"),
                                QStringLiteral("PEDIDO"),
                                QString(),
                                66};
    r.Validado = true;
    TzfrmRelatorioRecuperacao j(r);
    ASSERT_EQ(j.GridTabelas->rowCount(), 3);
    const auto celula = [&](int _AL, int _AC) { return j.GridTabelas->item(_AL, _AC)->text(); };
    EXPECT_EQ(celula(1, 0), QStringLiteral("PEDIDO"));
    EXPECT_EQ(celula(1, 1), QStringLiteral("800"));
    EXPECT_EQ(celula(1, 2), QStringLiteral("790"));
    // Column 3 is column 2 minus column 1: 790 - 800 = -10, so rows that were lost come out
    // negative.
    EXPECT_EQ(celula(1, 3), QStringLiteral("-10"));
    // A count of -1 means there is no number to show, so both the count and the difference become
    // a dash.
    EXPECT_EQ(celula(2, 1), QStringLiteral("-"));
    EXPECT_EQ(celula(2, 3), QStringLiteral("-"));
    const QString resumo = j.MemoResumo->toPlainText();
    EXPECT_TRUE(resumo.contains(QStringLiteral("Não ativado: INTEG_5"))) << resumo.toStdString();
    // 438 + 790 + 3 = 1231: SOLTA still adds its 3 rows to the total.
    EXPECT_TRUE(resumo.contains(QStringLiteral("1231 registros no banco novo"))) << resumo.toStdString();
    EXPECT_TRUE(resumo.contains(QStringLiteral("nenhum erro no banco novo")));
    EXPECT_FALSE(j.isModal());
}
