#include "sqlshell/framework/zFrmLoginMalvero.h"
#include "platform/zConfiguracoes.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class FrmLogin : public ::testing::Test
{
protected:
    void TearDown() override
    {
        qunsetenv(zConfiguracoes::AmbienteSenhaPadrao);
        zConfiguracoes::Recarregar();
    }
    static QLineEdit *Campo(TzFrmLoginMalvero &_ALogin, const char *_ANome)
    {
        return _ALogin.findChild<QLineEdit *>(QString::fromLatin1(_ANome));
    }
};

TEST_F(FrmLogin, PadroesSYSDBAESenhaDasConfiguracoes)
{
    qputenv(zConfiguracoes::AmbienteSenhaPadrao, "outra-senha");
    zConfiguracoes::Recarregar();
    const auto login = TzFrmLoginMalvero::Criar(nullptr);
    ASSERT_TRUE(Campo(*login, "EditUsuario") && Campo(*login, "EditSenha") && Campo(*login, "EditBanco"));
    EXPECT_EQ(Campo(*login, "EditUsuario")->text(), QStringLiteral("SYSDBA"));
    EXPECT_EQ(Campo(*login, "EditSenha")->text(), QStringLiteral("outra-senha"));
    EXPECT_EQ(Campo(*login, "EditSenha")->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(Campo(*login, "EditBanco")->text().isEmpty());
}

TEST_F(FrmLogin, EntrarDevolveOQueFoiDigitadoECancelarNada)
{
    for (const char *botao : {"BotaoEntrar", "BotaoCancelar"}) {
        SCOPED_TRACE(botao);
        const auto login = TzFrmLoginMalvero::Criar(nullptr);
        QTimer::singleShot(0, [&] {
            Campo(*login, "EditBanco")->setText(QStringLiteral(" localhost/3050:/d/erp.fdb "));
            Campo(*login, "EditUsuario")->setText(QStringLiteral("vendedor"));
            Campo(*login, "EditSenha")->setText(QStringLiteral(" s e "));
            login->findChild<QPushButton *>(QString::fromLatin1(botao))->click();
        });
        const std::optional<TzDadosLogin> dados = login->Executar();
        if (QByteArray(botao) == "BotaoCancelar") {
            EXPECT_FALSE(dados.has_value());
            continue;
        }
        ASSERT_TRUE(dados.has_value());
        EXPECT_EQ(dados->Banco, QStringLiteral("localhost/3050:/d/erp.fdb"));
        EXPECT_EQ(dados->Usuario, QStringLiteral("vendedor"));
        EXPECT_EQ(dados->Senha, QStringLiteral(" s e ")) << "a senha vai como foi digitada";
    }
}

} // namespace
