/*
 * Checks the opening window of the SQL executor: its list of modules and name, its background
 * picture, and when it goes away. The texts are read twice, from the class and from the labels on
 * screen, so a window that shows something else than its methods return is caught. The tests need
 * a running QApplication, since they show real windows.
 */
#include "sqlshell/zFrmSQLSplash_U.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <gtest/gtest.h>

namespace {

TEST(FrmSQLSplash, NoveModulosNaOrdemEONomeDoExecutor)
{
    TzFrmSQLSplash splash;
    const QStringList itens = splash.GetListaSplashItens();
    EXPECT_EQ(itens.size(), 9);
    EXPECT_EQ(itens.first(), QStringLiteral("Faturamento"));
    EXPECT_EQ(itens.last(), QStringLiteral("Produção"));
    EXPECT_FALSE(itens.contains(QString()));
    // removeDuplicates returns how many items it removed. It works on a copy, so itens stays whole
    // for the comparison below.
    EXPECT_EQ(QStringList(itens).removeDuplicates(), 0);
    EXPECT_EQ(splash.GetAppName(), QStringLiteral("EXECUTOR DE COMANDOS SQL"));
    EXPECT_EQ(splash.windowTitle(), QStringLiteral("zFrmSQLSplash"));

    // A janela mostra o que as operações da classe derivada devolvem, na mesma ordem.
    splash.show();
    const auto *labelItens = splash.findChild<QLabel *>(QStringLiteral("LabelItens"));
    const auto *labelNome = splash.findChild<QLabel *>(QStringLiteral("LabelAppName"));
    ASSERT_TRUE(labelItens && labelNome);
    QStringList mostrados = labelItens->text().split(QLatin1Char('\n'));
    // Each line shown has a mark before the module name. Cutting up to the first blank turns "x
    // Faturamento" into "Faturamento".
    for (QString &m : mostrados)
        m = m.mid(m.indexOf(QLatin1Char(' '))).trimmed();
    EXPECT_EQ(mostrados, itens);
    EXPECT_EQ(labelNome->text(), QStringLiteral("EXECUTOR DE COMANDOS SQL"));
}

TEST(FrmSQLSplash, ImagemDeFundoDe700Por467)
{
    TzFrmSQLSplash splash;
    splash.show();
    const auto *fundo = splash.findChild<QLabel *>(QStringLiteral("zImageFundo"));
    ASSERT_TRUE(fundo);
    const QPixmap imagem = fundo->pixmap();
    ASSERT_FALSE(imagem.isNull()) << "a imagem do recurso não foi carregada";
    EXPECT_EQ(imagem.size(), QSize(700, 467));
    EXPECT_EQ(fundo->size(), QSize(700, 467));
    EXPECT_EQ(splash.size(), QSize(700, 467));
    // Uma imagem de verdade, não um fundo liso.
    const QImage pixels = imagem.toImage();
    EXPECT_NE(pixels.pixel(10, 10), pixels.pixel(100, 250));
}

TEST(FrmSQLSplash, SomeQuandoAJanelaPrincipalAparece)
{
    TzFrmSQLSplash splash;
    splash.show();
    // A plain QWidget stands for any window that isn't the main one; only the QMainWindow below
    // may end the splash.
    QWidget outra;
    outra.show();
    EXPECT_TRUE(splash.isVisible()) << "um diálogo ou outra janela não tira a abertura";
    QMainWindow principal;
    principal.show();
    // Checked without running the event loop, so the splash has to hide during show itself.
    EXPECT_FALSE(splash.isVisible());
    // With this attribute off, Qt leaves the splash out when it decides whether the last window
    // has closed and the application should quit.
    EXPECT_FALSE(splash.testAttribute(Qt::WA_QuitOnClose));
}

} // namespace
