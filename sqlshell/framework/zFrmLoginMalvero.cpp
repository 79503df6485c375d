#include "sqlshell/framework/zFrmLoginMalvero.h"

#include "platform/zConfiguracoes.h"
#include "shared/zDialogos.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TzFrmLoginMalvero::TzFrmLoginMalvero(QWidget *_AOwner)
    : QDialog(_AOwner),
      EditBanco(new QLineEdit(this)),
      EditUsuario(new QLineEdit(this)),
      EditSenha(new QLineEdit(this)),
      BotaoEntrar(new QPushButton(QStringLiteral("Entrar"), this)),
      BotaoCancelar(new QPushButton(QStringLiteral("Cancelar"), this))
{
    setObjectName(QStringLiteral("zFrmLoginMalvero"));
    setWindowTitle(zDialogos::TituloAplicacao() + QStringLiteral(" - Log-in"));
    EditBanco->setObjectName(QStringLiteral("EditBanco"));
    EditUsuario->setObjectName(QStringLiteral("EditUsuario"));
    EditSenha->setObjectName(QStringLiteral("EditSenha"));
    BotaoEntrar->setObjectName(QStringLiteral("BotaoEntrar"));
    BotaoCancelar->setObjectName(QStringLiteral("BotaoCancelar"));

    EditBanco->setPlaceholderText(QStringLiteral("servidor/porta:/caminho/banco.fdb"));
    EditBanco->setMinimumWidth(360);
    EditUsuario->setText(QStringLiteral("SYSDBA"));
    EditSenha->setEchoMode(QLineEdit::Password);
    EditSenha->setText(zConfiguracoes::SenhaAdministradorPadrao());

    auto *campos = new QFormLayout;
    campos->addRow(QStringLiteral("Banco de dados:"), EditBanco);
    campos->addRow(QStringLiteral("Usuário:"), EditUsuario);
    campos->addRow(QStringLiteral("Senha:"), EditSenha);

    auto *botoes = new QDialogButtonBox(this);
    botoes->addButton(BotaoEntrar, QDialogButtonBox::AcceptRole);
    botoes->addButton(BotaoCancelar, QDialogButtonBox::RejectRole);
    BotaoEntrar->setDefault(true);
    connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addWidget(botoes);
    EditBanco->setFocus();
}

std::unique_ptr<TzFrmLoginMalvero> TzFrmLoginMalvero::Criar(QWidget *_AOwner)
{
    return std::make_unique<TzFrmLoginMalvero>(_AOwner);
}

std::optional<TzDadosLogin> TzFrmLoginMalvero::Executar()
{
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return Dados();
}

TzDadosLogin TzFrmLoginMalvero::Dados() const
{
    return {EditBanco->text().trimmed(), EditUsuario->text().trimmed(), EditSenha->text()};
}
