/*
 * Edits one database connection in a row of five boxes and converts it to and from the job's
 * record. The password box has two states: it shows the real text while FSenha is empty, or
 * asterisks while FSenha holds the real one. Any change to that box clears FSenha, so the code
 * that masks it must store the password afterwards.
 */
#include "backup/janela/fraFbBase_U.h"

#include "backup/firebird/zBackupGbakComandos.h"
#include "platform/zConfiguracoes.h"
#include "shared/widgets/zControles.h"

#include <QHBoxLayout>
#include <QLineEdit>

TfraFbBase::TfraFbBase(QWidget *_APai) : QFrame(_APai)
{
    setProperty("zQuadro", true);
    resize(605, 21);

    EditServidor =
        NovaEdicao(this, QStringLiteral("EditServidor"), QStringLiteral("Servidor"), QStringLiteral("Servidor"));
    EditPorta = NovaEdicao(this, QStringLiteral("EditPorta"), QStringLiteral("3050"), QStringLiteral("Porta"));
    EditBase = NovaEdicao(this, QStringLiteral("EditBase"), QStringLiteral("Malvero"), QStringLiteral("base"));
    EditUser = NovaEdicao(this, QStringLiteral("EditUser"), QStringLiteral("SYSDBA"), QStringLiteral("Usuário"));
    EditSenha = NovaEdicao(this, QStringLiteral("EditSenha"), zConfiguracoes::SenhaAdministradorPadrao(),
                           QStringLiteral("Senha"));
    EditSenha->setEchoMode(QLineEdit::Password);
    EditSenha->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));

    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    // Só a base cresce com o quadro.
    EditServidor->setFixedWidth(120);
    EditPorta->setFixedWidth(48);
    EditUser->setFixedWidth(80);
    EditSenha->setFixedWidth(80);
    l->addWidget(EditServidor);
    l->addWidget(EditPorta);
    l->addWidget(EditBase, 1);
    l->addWidget(EditUser);
    l->addWidget(EditSenha);

    for (QLineEdit *e : {EditServidor, EditPorta, EditBase, EditUser})
        connect(e, &QLineEdit::textChanged, this, &TfraFbBase::Alterado);
    // The password box has its own slot because a change there must also drop the stored password.
    connect(EditSenha, &QLineEdit::textChanged, this, &TfraFbBase::EditSenhaChange);
}

QString TfraFbBase::AsText(bool _AComSenha) const
{
    const TzBaseJob b = BaseDoJob();
    return TextoConexao(b.Servidor, b.Porta, b.Base, b.Usuario, _AComSenha ? b.Senha : QString());
}

TzBaseJob TfraFbBase::BaseDoJob() const
{
    // A filled FSenha means the box holds only asterisks, so the box is read only when it is
    // empty.
    return {EditServidor->text(), EditPorta->text(), EditBase->text(), EditUser->text(),
            FSenha.isEmpty() ? EditSenha->text() : FSenha};
}

// Each box whose text really changes emits Alterado, so loading a job signals a change just as
// typing does.
void TfraFbBase::MostrarBase(const TzBaseJob &_ABase)
{
    EditServidor->setText(_ABase.Servidor);
    EditPorta->setText(_ABase.Porta);
    EditBase->setText(_ABase.Base);
    EditUser->setText(_ABase.Usuario);
    EditSenha->setText(_ABase.Senha);
    OcultarSenha();
}

// The box must hold the real password on entry, since whatever it shows is what gets stored. "abc"
// becomes "***" with "abc" in FSenha.
void TfraFbBase::OcultarSenha()
{
    const QString senha = EditSenha->text();
    EditSenha->setText(QString(senha.size(), QLatin1Char('*')));
    // Depois da troca: a mudança da caixa limpa FSenha.
    FSenha = senha;
}

void TfraFbBase::MostrarSenha()
{
    if (FSenha.isEmpty())
        return;
    EditSenha->setText(FSenha);
    // Needed even though the slot clears it too: a password equal to its own mask changes no text
    // and fires no signal.
    FSenha.clear();
}

void TfraFbBase::EditSenhaChange()
{
    emit Alterado();
    // O que a caixa mostra agora é a senha.
    FSenha.clear();
}
