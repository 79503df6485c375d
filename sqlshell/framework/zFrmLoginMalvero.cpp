/*
 * Builds the log-in dialog and hands back what was typed as plain data. The constructor fills in
 * the starting values, lays out the fields and connects the buttons. Executar runs the modal loop
 * and reads the fields through Dados only after acceptance, while ProcurarBanco edits the database
 * text during that loop.
 */
#include "sqlshell/framework/zFrmLoginMalvero.h"

#include "platform/zConfiguracoes.h"
#include "shared/widgets/zControles.h"
#include "shared/zDialogos.h"
#include "shared/zExcecao.h"
#include "sqlshell/framework/zConexaoTexto.h"
#include "sqlshell/framework/zUltimoBanco.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TzFrmLoginMalvero::TzFrmLoginMalvero(QWidget *_AOwner)
    : QDialog(_AOwner),
      EditBanco(new QLineEdit(this)),
      BotaoProcurarBanco(new QPushButton(QStringLiteral("..."), this)),
      EditUsuario(new QLineEdit(this)),
      EditSenha(NovaEdicaoSenha(this, QStringLiteral("EditSenha"))),
      BotaoEntrar(new QPushButton(QStringLiteral("Entrar"), this)),
      BotaoCancelar(new QPushButton(QStringLiteral("Cancelar"), this))
{
    setObjectName(QStringLiteral("zFrmLoginMalvero"));
    setWindowTitle(zDialogos::TituloAplicacao() + QStringLiteral(" - Log-in"));
    EditBanco->setObjectName(QStringLiteral("EditBanco"));
    BotaoProcurarBanco->setObjectName(QStringLiteral("BotaoProcurarBanco"));
    BotaoProcurarBanco->setToolTip(QStringLiteral("Procurar o arquivo do banco de dados"));
    EditUsuario->setObjectName(QStringLiteral("EditUsuario"));
    BotaoEntrar->setObjectName(QStringLiteral("BotaoEntrar"));
    BotaoCancelar->setObjectName(QStringLiteral("BotaoCancelar"));

    EditBanco->setPlaceholderText(QStringLiteral("servidor/porta:/caminho/banco.fdb"));
    EditBanco->setMinimumWidth(360);
    // A failure to read the last database only shows a warning: the dialog still opens, with that
    // field empty for the user to fill in.
    try {
        EditBanco->setText(LerUltimoBanco());
    } catch (const std::exception &e) {
        zDialogos::Informar(MensagemDaExcecao(e), zDialogos::Tipo::Aviso, this);
    }
    EditUsuario->setText(QStringLiteral("SYSDBA"));
    EditSenha->setText(zConfiguracoes::SenhaAdministradorPadrao());

    auto *campos = new QFormLayout;
    auto *linhaBanco = new QHBoxLayout;
    linhaBanco->addWidget(EditBanco);
    linhaBanco->addWidget(BotaoProcurarBanco);
    campos->addRow(QStringLiteral("Banco de dados:"), linhaBanco);
    campos->addRow(QStringLiteral("Usuário:"), EditUsuario);
    campos->addRow(QStringLiteral("Senha:"), EditSenha);

    auto *botoes = new QDialogButtonBox(this);
    // The roles make the button box emit accepted and rejected and order the buttons as the
    // platform does, so the clicked signals of these two are not connected directly.
    botoes->addButton(BotaoEntrar, QDialogButtonBox::AcceptRole);
    botoes->addButton(BotaoCancelar, QDialogButtonBox::RejectRole);
    // Enter in a text field triggers this button.
    BotaoEntrar->setDefault(true);
    connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(BotaoProcurarBanco, &QPushButton::clicked, this, &TzFrmLoginMalvero::ProcurarBanco);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addWidget(botoes);
    EditBanco->setFocus();
}

std::unique_ptr<TzFrmLoginMalvero> TzFrmLoginMalvero::Criar(QWidget *_AOwner)
{
    // The signature matches TzFrmLoginClass, so this function can be handed over as the dialog
    // class. A derived dialog can offer its own function and override Executar.
    return std::make_unique<TzFrmLoginMalvero>(_AOwner);
}

std::optional<TzDadosLogin> TzFrmLoginMalvero::Executar()
{
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    // The fields keep their text after the dialog closes, so they can still be read here.
    return Dados();
}

TzDadosLogin TzFrmLoginMalvero::Dados() const
{
    // The password is not trimmed, because blanks at its ends may be part of it. The database and
    // the user are.
    return {EditBanco->text().trimmed(), EditUsuario->text().trimmed(), EditSenha->text()};
}

void TzFrmLoginMalvero::ProcurarBanco()
{
    // The search starts in the folder of the current path: /dados/erp.fdb opens /dados. Without a
    // path, the file dialog receives an empty start folder.
    const QString atual = CaminhoConexao(EditBanco->text());
    const std::optional<QString> escolhido =
        zDialogos::AbrirArquivo(QStringLiteral("Banco de dados"), atual.isEmpty() ? QString() : QFileInfo(atual).path(),
                                QStringLiteral("Bancos Firebird (*.fdb *.gdb);;Todos os arquivos (*)"), this);
    // O servidor e a porta digitados continuam; só o caminho muda.
    if (escolhido)
        EditBanco->setText(TrocarCaminhoConexao(EditBanco->text(), *escolhido));
}
