/*
 * Saves the state of a container's named controls to one INI section and puts it back. Writing and
 * reading both walk the widget tree through Componentes, so they meet the widgets in the same
 * order, and each widget then goes to GravarComponente or LerComponente, which choose a case by
 * its type. The two type chains must stay in step, or a value stored in one form would be read as
 * another. Writing gathers the values in a TzIniArquivo and reaches the disk in the final Salvar;
 * reading leaves a control alone when its key is missing.
 */
#include "shared/widgets/U_Funcoes.h"

#include "platform/zCaminhos.h"
#include "shared/widgets/zRadioGroup.h"
#include "shared/zIniArquivo.h"
#include "shared/zUtilCripto.h"
#include "shared/zUtilTexto.h"
#include "shared/zValorIni.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>

namespace {

bool TextoSomenteLeitura(QWidget *_AW)
{
    if (auto *e = qobject_cast<QLineEdit *>(_AW))
        return e->isReadOnly();
    if (auto *p = qobject_cast<QPlainTextEdit *>(_AW))
        return p->isReadOnly();
    if (auto *t = qobject_cast<QTextEdit *>(_AW))
        return t->isReadOnly();
    // Reached for widgets that are no text control. EhTexto tests the type first, so this answer
    // matters only to a new caller.
    return true;
}

// Asked both when writing and when reading, so a field must have the same echo mode at both times;
// otherwise the encrypted text would be shown as it is.
bool EhSenha(QWidget *_AW)
{
    auto *e = qobject_cast<QLineEdit *>(_AW);
    return e && (e->echoMode() == QLineEdit::Password || e->echoMode() == QLineEdit::PasswordEchoOnEdit);
}

QString TextoDoControle(QWidget *_AW)
{
    if (auto *e = qobject_cast<QLineEdit *>(_AW))
        return e->text();
    if (auto *p = qobject_cast<QPlainTextEdit *>(_AW))
        return p->toPlainText();
    // The last cast is used without a null test: callers must have passed the widget through
    // EhTexto first.
    return qobject_cast<QTextEdit *>(_AW)->toPlainText();
}

void DefinirTextoDoControle(QWidget *_AW, const QString &_ATexto)
{
    // A QLineEdit holds one line and takes the text as it comes; the two multi-line types get
    // their breaks turned from the file's form by QuebrasLf.
    if (auto *e = qobject_cast<QLineEdit *>(_AW))
        e->setText(_ATexto);
    else if (auto *p = qobject_cast<QPlainTextEdit *>(_AW))
        p->setPlainText(QuebrasLf(_ATexto));
    else
        qobject_cast<QTextEdit *>(_AW)->setPlainText(QuebrasLf(_ATexto));
}

QStringList ItensDoCombo(const QComboBox *_ACombo)
{
    QStringList r;
    for (int i = 0; i < _ACombo->count(); ++i)
        r << _ACombo->itemText(i);
    return r;
}

// Num combo editável o Qt mantém o item escolhido enquanto o usuário digita outro texto; no
// arquivo vale o que está à vista: o item igual ao texto, ou -1 (e a leitura põe o texto de N).
int IndiceDoCombo(const QComboBox *_ACombo)
{
    const int i = _ACombo->currentIndex();
    if (!_ACombo->isEditable() || (i >= 0 && _ACombo->itemText(i) == _ACombo->currentText()))
        return i;
    // With items "A" and "B" and index 0, typing "B" gives 1 here, while typing "C" gives -1.
    return _ACombo->findText(_ACombo->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
}

QStringList ItensDaLista(const QListWidget *_ALista)
{
    QStringList r;
    for (int i = 0; i < _ALista->count(); ++i)
        r << _ALista->item(i)->text();
    return r;
}

void DefinirItensDaLista(QListWidget *_ALista, const QStringList &_AItens)
{
    // Numa lista de marcar, os itens novos continuam marcáveis (desmarcados).
    const QListWidgetItem *modelo = _ALista->count() ? _ALista->item(0) : nullptr;
    // Copied before clear(), which deletes the items and would leave modelo dangling. The first
    // item speaks for the whole list; with an empty list there is no model and new items keep Qt's
    // default flags.
    const Qt::ItemFlags flags = modelo ? modelo->flags() : Qt::ItemFlags();
    const bool marcavel = modelo && flags.testFlag(Qt::ItemIsUserCheckable);
    _ALista->clear();
    for (const QString &t : _AItens) {
        // Passing the list to the constructor appends the item and gives the list its ownership.
        auto *item = new QListWidgetItem(t, _ALista);
        if (marcavel) {
            item->setFlags(flags);
            // The flag alone shows no check box: Qt draws one only after a check state has been
            // set.
            item->setCheckState(Qt::Unchecked);
        }
    }
}

// Widgets que guardam valor e não têm controles do usuário dentro.
bool EhFolha(QWidget *_AW)
{
    // Stops Coletar at widgets whose children are their own parts, such as the line edit of an
    // editable combo. Tab and stacked widgets are left out on purpose of the walk, since their
    // pages carry controls to be saved.
    return qobject_cast<QComboBox *>(_AW) || qobject_cast<QLineEdit *>(_AW) || qobject_cast<QPlainTextEdit *>(_AW)
           || qobject_cast<QTextEdit *>(_AW) || qobject_cast<QListWidget *>(_AW) || qobject_cast<QCheckBox *>(_AW)
           || qobject_cast<TzRadioGroup *>(_AW);
}

bool EhQuadro(QWidget *_AW) { return _AW->property("zQuadro").toBool(); }

// Os componentes do contêiner, na ordem de criação, sem entrar em quadros e janelas filhas.
void Coletar(QWidget *_APai, QList<QWidget *> &_ASaida)
{
    for (QObject *o : _APai->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        // The test is made on children, not on the starting container, so a "zQuadro" widget can
        // itself be passed as the container to save its own section.
        if (!w || w->isWindow() || EhQuadro(w))
            continue;
        // The name decides only whether the widget is listed, not whether its children are
        // visited. An unnamed panel still yields the named edits inside it, and the pages of a
        // QTabWidget are reached through its internal "qt_" stack.
        const QString nome = w->objectName();
        if (!nome.isEmpty() && !nome.startsWith(QLatin1String("qt_")))
            _ASaida << w;
        if (!EhFolha(w))
            Coletar(w, _ASaida);
    }
}

QList<QWidget *> Componentes(QWidget *_AContainer)
{
    QList<QWidget *> r;
    Coletar(_AContainer, r);
    return r;
}

bool EhTexto(QWidget *_AW)
{
    return (qobject_cast<QLineEdit *>(_AW) || qobject_cast<QPlainTextEdit *>(_AW) || qobject_cast<QTextEdit *>(_AW))
           && !TextoSomenteLeitura(_AW);
}

int PaginaAtual(QWidget *_AW)
{
    if (auto *t = qobject_cast<QTabWidget *>(_AW))
        return t->currentIndex();
    return qobject_cast<QStackedWidget *>(_AW)->currentIndex();
}

void DefinirPagina(QWidget *_AW, int _AIndice)
{
    // Página fora da faixa deixa a atual.
    if (auto *t = qobject_cast<QTabWidget *>(_AW)) {
        if (_AIndice >= 0 && _AIndice < t->count())
            t->setCurrentIndex(_AIndice);
    } else if (auto *s = qobject_cast<QStackedWidget *>(_AW)) {
        if (_AIndice >= 0 && _AIndice < s->count())
            s->setCurrentIndex(_AIndice);
    }
}

bool EhPagina(QWidget *_AW) { return qobject_cast<QTabWidget *>(_AW) || qobject_cast<QStackedWidget *>(_AW); }

void GravarComponente(TzIniArquivo &_AIni, const QString &_ASecao, QWidget *_AW)
{
    const QString n = _AW->objectName();
    // A combo without items fails this test and matches no later branch, so nothing is written for
    // it and keys already in the file stay.
    if (auto *cb = qobject_cast<QComboBox *>(_AW); cb && cb->count() > 0) {
        // The list has to fit in one value, because Gravar refuses CR and LF; hence the breaks are
        // made uniform first and encoded last.
        _AIni.Gravar(_ASecao, n + QLatin1String(".Items"),
                     CodificarQuebras(AparaBrancos(QuebrasCrLf(TextoDasLinhas(ItensDoCombo(cb))))));
        _AIni.Gravar(_ASecao, n + QLatin1String(".ItemIndex"), QString::number(IndiceDoCombo(cb)));
        _AIni.Gravar(_ASecao, n, cb->currentText());
    } else if (EhTexto(_AW)) {
        const QString t = CodificarQuebras(QuebrasCrLf(TextoDoControle(_AW)));
        _AIni.Gravar(_ASecao, n, EhSenha(_AW) ? Criptografar(t) : t);
    } else if (auto *l = qobject_cast<QListWidget *>(_AW)) {
        _AIni.Gravar(_ASecao, n, CodificarQuebras(QuebrasCrLf(TextoDasLinhas(ItensDaLista(l)))));
    } else if (auto *c = qobject_cast<QCheckBox *>(_AW)) {
        _AIni.Gravar(_ASecao, n, c->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    } else if (EhPagina(_AW)) {
        _AIni.Gravar(_ASecao, n, QString::number(PaginaAtual(_AW)));
    } else if (auto *r = qobject_cast<TzRadioGroup *>(_AW)) {
        _AIni.Gravar(_ASecao, n, QString::number(r->ItemIndex()));
    }
}

void LerCombo(const TzIniArquivo &_AIni, const QString &_ASecao, QComboBox *_ACb, const QString &_AValor)
{
    const QString n = _ACb->objectName();
    // A missing or non-numeric index leaves the selection as it was. A stored -1 clears it, so
    // that the text decides below: with N = "C", an editable combo shows "C", and a fixed one
    // selects the item "C" if it has one.
    if (const auto i = LerInteiro(_AIni.Ler(_ASecao, n + QLatin1String(".ItemIndex"))))
        _ACb->setCurrentIndex(*i);
    if (_ACb->currentIndex() != -1)
        return;
    if (_ACb->isEditable())
        _ACb->setEditText(_AValor);
    else
        _ACb->setCurrentText(_AValor);
}

void LerComponente(const TzIniArquivo &_AIni, const QString &_ASecao, QWidget *_AW)
{
    const QString n = _AW->objectName();
    auto *cb = qobject_cast<QComboBox *>(_AW);
    // Items are restored even when N itself is missing. Adding to an empty combo makes Qt select
    // the first item, so without the reset to -1 LerCombo would take that for a stored choice and
    // never use the text.
    if (cb && _AIni.ExisteChave(_ASecao, n + QLatin1String(".Items"))) {
        cb->clear();
        cb->addItems(LinhasDoTexto(DecodificarQuebras(_AIni.Ler(_ASecao, n + QLatin1String(".Items")))));
        // Itens trocados: nada escolhido até ler o índice.
        cb->setCurrentIndex(-1);
    }
    if (!_AIni.ExisteChave(_ASecao, n))
        return;
    const QString v = _AIni.Ler(_ASecao, n);
    // Counted after the items were replaced above, so a combo that was empty on screen is handled
    // here once the file has filled it.
    if (cb && cb->count() > 0) {
        LerCombo(_AIni, _ASecao, cb, v);
    } else if (EhTexto(_AW)) {
        const QString t = DecodificarQuebras(v);
        DefinirTextoDoControle(_AW, EhSenha(_AW) ? Descriptografar(t) : t);
    } else if (auto *l = qobject_cast<QListWidget *>(_AW)) {
        DefinirItensDaLista(l, LinhasDoTexto(DecodificarQuebras(v)));
    } else if (auto *c = qobject_cast<QCheckBox *>(_AW)) {
        // Text that is not a number leaves the box as it is; any number other than 0 checks it.
        if (const auto i = LerInteiro(v))
            c->setChecked(*i != 0);
    } else if (EhPagina(_AW)) {
        if (const auto i = LerInteiro(v))
            DefinirPagina(_AW, *i);
    } else if (auto *r = qobject_cast<TzRadioGroup *>(_AW)) {
        if (const auto i = LerInteiro(v))
            r->DefinirItemIndex(*i);
    }
}

} // namespace

QString ArquivoComponentes(const QString &_AArquivo)
{
    if (!_AArquivo.isEmpty())
        return _AArquivo;
    return zCaminhos::CaminhoPrograma() + QLatin1String(".ini");
}

void GravarComponentes(QWidget *_AContainer, const QString &_AArquivo)
{
    TzIniArquivo ini(ArquivoComponentes(_AArquivo));
    const QString secao = _AContainer->objectName();
    for (QWidget *w : Componentes(_AContainer))
        GravarComponente(ini, secao, w);
    // If a Gravar throws before this point, the file on disk has not been touched.
    ini.Salvar();
}

void LerComponentes(QWidget *_AContainer, const QString &_AArquivo)
{
    // The temporary lives until the call ends, which is long enough for the overload taking a
    // reference.
    LerComponentes(_AContainer, TzIniArquivo(ArquivoComponentes(_AArquivo)));
}

void LerComponentes(QWidget *_AContainer, const TzIniArquivo &_AIni)
{
    const QString secao = _AContainer->objectName();
    if (!_AIni.ExisteSecao(secao))
        return;
    // The list is complete before the first value is set. The setters emit signals, so a handler
    // that deletes one of the listed widgets would leave a dangling pointer here.
    for (QWidget *w : Componentes(_AContainer))
        LerComponente(_AIni, secao, w);
}
