/*
 * Tests a radio button group through its own calls and through the buttons it holds. One helper
 * looks the child buttons up afresh, and the other turns the recorded index signals into a list of
 * numbers to compare at the end of each test.
 */
#include "shared/widgets/zRadioGroup.h"

#include <gtest/gtest.h>

#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

namespace {

QList<QRadioButton *> Botoes(TzRadioGroup &_AGrupo) { return _AGrupo.findChildren<QRadioButton *>(); }

QList<int> Emitidos(const QSignalSpy &_AEspiao)
{
    QList<int> r;
    for (const QList<QVariant> &args : _AEspiao)
        r << args.at(0).toInt();
    return r;
}

TEST(RadioGroup, EscolhaPeloCodigoEPeloUsuario)
{
    TzRadioGroup g("Modo");
    QSignalSpy espiao(&g, &TzRadioGroup::ItemIndexMudou);
    g.DefinirItens({"Validar", "Consertar", "Recriar"});
    EXPECT_EQ(g.title(), "Modo");
    EXPECT_EQ(g.Itens(), (QStringList{"Validar", "Consertar", "Recriar"}));
    ASSERT_EQ(Botoes(g).size(), 3);
    EXPECT_EQ(g.ItemIndex(), -1);

    g.DefinirItemIndex(1);
    g.DefinirItemIndex(1); // o mesmo: nada muda, nada emitido
    g.DefinirItemIndex(3); // fora da faixa: ignorado
    g.DefinirItemIndex(-2);
    EXPECT_TRUE(Botoes(g)[1]->isChecked());

    g.show();
    QTest::mouseClick(Botoes(g)[2], Qt::LeftButton);
    EXPECT_EQ(g.ItemIndex(), 2);
    EXPECT_FALSE(Botoes(g)[1]->isChecked());

    // In Qt the checked button of an exclusive group does not simply uncheck, so the buttons are
    // inspected here as well as the index.
    g.DefinirItemIndex(-1);
    for (QRadioButton *b : Botoes(g))
        EXPECT_FALSE(b->isChecked());
    Botoes(g)[0]->click();
    // The spy was attached before the items were set, so this list also shows that filling the
    // group and the three ignored calls emitted nothing.
    EXPECT_EQ(Emitidos(espiao), (QList<int>{1, 2, -1, 0}));
}

TEST(RadioGroup, TrocarItensMantemEscolhaQueAindaExiste)
{
    TzRadioGroup g;
    g.DefinirItens({"a", "b", "c"});
    g.DefinirItemIndex(1);
    QSignalSpy espiao(&g, &TzRadioGroup::ItemIndexMudou);
    g.DefinirItens({"x", "y"});
    EXPECT_EQ(g.ItemIndex(), 1);
    ASSERT_EQ(Botoes(g).size(), 2);
    EXPECT_TRUE(Botoes(g)[1]->isChecked());
    // With one item left index 1 is gone, so the choice falls to -1, not to item 0.
    g.DefinirItens({"só"});
    EXPECT_EQ(g.ItemIndex(), -1);
    EXPECT_FALSE(Botoes(g)[0]->isChecked());
    EXPECT_EQ(Emitidos(espiao), QList<int>{-1});
}

} // namespace
