/*
 * Keeps a list of texts, a set of radio buttons and one chosen index in step. User clicks arrive
 * through the button group's signal and program changes through DefinirItemIndex; both store the
 * index first, then repaint the marks from it, then notify. FMarcando separates the marks made by
 * the class itself from those made by the user.
 */
#include "shared/widgets/zRadioGroup.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

TzRadioGroup::TzRadioGroup(QWidget *_AParent) : TzRadioGroup(QString(), _AParent) {}

TzRadioGroup::TzRadioGroup(const QString &_ATitulo, QWidget *_AParent)
    : QGroupBox(_ATitulo, _AParent), FBotoes(new QButtonGroup(this)), FLayout(new QVBoxLayout(this))
{
    // Clique, teclado ou atalho: toda marcação feita pelo usuário passa por aqui.
    connect(FBotoes, &QButtonGroup::idToggled, this, [this](int _AId, bool _AMarcado) {
        // A change of choice toggles two buttons, one off and one on; just the one switched on
        // counts. FMarcando discards the toggles caused by MarcarBotao.
        if (_AMarcado && !FMarcando)
            DefinirItemIndex(_AId);
    });
}

void TzRadioGroup::DefinirItens(const QStringList &_AItens)
{
    for (QAbstractButton *b : FBotoes->buttons()) {
        FBotoes->removeButton(b);
        delete b;
    }
    FItens = _AItens;
    for (int i = 0; i < FItens.size(); ++i) {
        // The position in the list becomes the button's id, so ids and ItemIndex are
        // interchangeable.
        auto *b = new QRadioButton(FItens.at(i), this);
        FBotoes->addButton(b, i);
        FLayout->addWidget(b);
    }
    // With index 4 and three new items the choice becomes -1 and the signal goes out; index 1
    // stays and nothing is emitted, even if its text is now different.
    const int anterior = FItemIndex;
    if (FItemIndex >= FItens.size())
        FItemIndex = -1;
    MarcarBotao();
    if (FItemIndex != anterior)
        emit ItemIndexMudou(FItemIndex);
}

void TzRadioGroup::DefinirItemIndex(int _AIndice)
{
    if (_AIndice < -1 || _AIndice >= FItens.size())
        return;
    if (_AIndice == FItemIndex)
        return;
    // Must be stored before MarcarBotao, which reads it to decide which button is marked.
    FItemIndex = _AIndice;
    MarcarBotao();
    emit ItemIndexMudou(FItemIndex);
}

void TzRadioGroup::MarcarBotao()
{
    // Um grupo exclusivo não deixa desmarcar o último botão: desliga a exclusão por um instante.
    FMarcando = true;
    FBotoes->setExclusive(false);
    for (QAbstractButton *b : FBotoes->buttons())
        b->setChecked(FBotoes->id(b) == FItemIndex);
    FBotoes->setExclusive(true);
    FMarcando = false;
}
