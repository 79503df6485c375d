/*
 * Builds ready-to-use controls for the windows, each with its parent, object name and texts set in
 * one call. The parent given to the constructor owns the control, so callers keep plain pointers
 * and do not delete them. The same unit holds the wait cursor tied to a scope.
 */
#include "shared/widgets/zControles.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

QLabel *NovoRotulo(QWidget *_APai, const QString &_ATexto, QWidget *_AParceiro, const QString &_ANome)
{
    auto *l = new QLabel(_ATexto, _APai);
    l->setObjectName(_ANome);
    l->setBuddy(_AParceiro);
    return l;
}

QLineEdit *NovaEdicao(QWidget *_APai, const QString &_ANome, const QString &_ATexto, const QString &_ADica)
{
    auto *e = new QLineEdit(_ATexto, _APai);
    e->setObjectName(_ANome);
    e->setToolTip(_ADica);
    return e;
}

QLineEdit *NovaEdicaoSenha(QWidget *_APai, const QString &_ANome)
{
    QLineEdit *e = NovaEdicao(_APai, _ANome);
    e->setEchoMode(QLineEdit::Password);
    // 42 is the character code of "*"; the style sheet replaces the mask character that the
    // current Qt style would choose.
    e->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    return e;
}

QCheckBox *NovaMarca(QWidget *_APai, const QString &_ANome, const QString &_ATexto, bool _AMarcada)
{
    auto *c = new QCheckBox(_ATexto, _APai);
    c->setObjectName(_ANome);
    // No caller has the pointer yet, so the toggled signal of this initial state reaches none of
    // their slots.
    c->setChecked(_AMarcada);
    return c;
}

QPushButton *NovoBotao(QWidget *_APai, const QString &_ANome, const QString &_ATexto, const QString &_ADica)
{
    auto *b = new QPushButton(_ATexto, _APai);
    b->setObjectName(_ANome);
    b->setToolTip(_ADica);
    return b;
}

QToolButton *NovoBotaoProcurar(QWidget *_APai, const QString &_ANome, const QString &_ADica)
{
    auto *b = new QToolButton(_APai);
    b->setObjectName(_ANome);
    b->setText(QStringLiteral("..."));
    b->setToolTip(_ADica);
    return b;
}

// Qt keeps override cursors on a stack: each object pushes one and its destructor pops one, so
// nested scopes keep the wait cursor until the outermost ends.
TzCursorEspera::TzCursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }

TzCursorEspera::~TzCursorEspera() { QApplication::restoreOverrideCursor(); }
