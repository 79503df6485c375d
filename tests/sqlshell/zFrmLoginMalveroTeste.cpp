/*
 * Checks the log-in dialog: its default values, what it returns on each button, the remembered
 * database and the button that looks for a database file. The tests find the boxes and buttons by
 * object name, so renaming one in the dialog breaks them. Settings come from an environment
 * variable and the last database from a file, state that outlives a single test and is therefore
 * undone in TearDown. File dialogs are answered by a script, while the log-in dialog itself is
 * real.
 */
#include "sqlshell/framework/zFrmLoginMalvero.h"
#include "platform/zConfiguracoes.h"
#include "sqlshell/framework/zUltimoBanco.h"
#include "tests/comum/DialogosRoteiro.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

class FrmLogin : public ComDialogos
{
protected:
    void TearDown() override
    {
        // The variable must go before the reload, or the settings would read the test password
        // again and hand it to the next test.
        qunsetenv(zConfiguracoes::AmbienteSenhaPadrao);
        zConfiguracoes::Recarregar();
        // A remembered database left behind would fill the box that the defaults test expects to
        // be empty.
        QFile::remove(ArquivoUltimoBanco());
        ComDialogos::TearDown();
    }
    static unsigned Modo(const QString &_ACaminho)
    {
        // The mask keeps the permission bits and drops the file type. A failed stat gives 0, which
        // matches neither 0600 nor 0700, so a missing file fails the check.
        struct stat st = {};
        return ::stat(QFile::encodeName(_ACaminho).constData(), &st) == 0 ? st.st_mode & 07777u : 0u;
    }
    static QLineEdit *Campo(TzFrmLoginMalvero &_ALogin, const char *_ANome)
    {
        return _ALogin.findChild<QLineEdit *>(QString::fromLatin1(_ANome));
    }
};

TEST_F(FrmLogin, PadroesSYSDBAESenhaDasConfiguracoes)
{
    qputenv(zConfiguracoes::AmbienteSenhaPadrao, "outra-senha");
    // The settings are read again here so that the dialog created next sees the new variable.
    zConfiguracoes::Recarregar();
    const auto login = TzFrmLoginMalvero::Criar(nullptr);
    // findChild gives null for an unknown name; stopping here avoids using a null pointer below.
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
        // Queued before Executar because that call blocks until the dialog closes; the zero timer
        // then fires inside its event loop. The captured references stay valid, since Executar
        // returns within the same pass.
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
        // The database text loses its outer blanks, unlike the password, where a blank is a valid
        // character.
        EXPECT_EQ(dados->Banco, QStringLiteral("localhost/3050:/d/erp.fdb"));
        EXPECT_EQ(dados->Usuario, QStringLiteral("vendedor"));
        EXPECT_EQ(dados->Senha, QStringLiteral(" s e ")) << "a senha vai como foi digitada";
    }
}

// A caixa do banco começa com o último em que o usuário entrou, guardado só para ele.
TEST_F(FrmLogin, ComecaComOUltimoBancoGuardadoNaPastaDoUsuario)
{
    GravarUltimoBanco(QStringLiteral("localhost/3050:/d/erp.fdb"));
    EXPECT_TRUE(ArquivoUltimoBanco().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME") + QLatin1Char('/')));
    EXPECT_EQ(Modo(ArquivoUltimoBanco()), 0600u);
    // The folder needs the execute bit on top of read and write, or its owner couldn't enter it.
    EXPECT_EQ(Modo(QFileInfo(ArquivoUltimoBanco()).path()), 0700u);
    EXPECT_EQ(Campo(*TzFrmLoginMalvero::Criar(nullptr), "EditBanco")->text(),
              QStringLiteral("localhost/3050:/d/erp.fdb"));

    // A second save has to replace the first, not be added to it or ignored.
    GravarUltimoBanco(QStringLiteral("outro:/e/erp.fdb"));
    EXPECT_EQ(Campo(*TzFrmLoginMalvero::Criar(nullptr), "EditBanco")->text(), QStringLiteral("outro:/e/erp.fdb"));
}

// O botão de procurar troca só o caminho: servidor e porta digitados ficam.
TEST_F(FrmLogin, ProcurarTrocaOCaminhoEMantemOServidor)
{
    const struct
    {
        const char *antes;
        // nullopt stands for a file dialog closed without a choice, which must leave the typed
        // text as it was.
        std::optional<QString> escolhido;
        const char *inicial; // pasta em que o diálogo abre
        const char *depois;
    } casos[] = {
        {"localhost/3050:/d/erp.fdb", QStringLiteral("/x/y.fdb"), "/d", "localhost/3050:/x/y.fdb"},
        {"/d/erp.fdb", QStringLiteral("/x/y.fdb"), "/d", "/x/y.fdb"},
        {"", QStringLiteral("/x/y.fdb"), "", "/x/y.fdb"},
        {"servidor:/d/erp.fdb", std::nullopt, "/d", "servidor:/d/erp.fdb"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.antes);
        const auto login = TzFrmLoginMalvero::Criar(nullptr);
        Campo(*login, "EditBanco")->setText(QString::fromUtf8(c.antes));
        // The answer must be in the script before the click, because the click opens the file
        // dialog and returns only after it is answered.
        Roteiro().ResponderArquivo(c.escolhido);
        login->findChild<QPushButton *>(QStringLiteral("BotaoProcurarBanco"))->click();
        // Each pass expects exactly one dialog, so the record must not carry entries over from the
        // case before.
        ASSERT_EQ(Roteiro().dialogos.size(), 1);
        EXPECT_EQ(Roteiro().dialogos[0].modo, zDialogos::DialogoArquivo::Modo::Abrir);
        EXPECT_EQ(Roteiro().dialogos[0].inicial, QString::fromUtf8(c.inicial));
        EXPECT_EQ(Campo(*login, "EditBanco")->text(), QString::fromUtf8(c.depois));
        Roteiro().Verificar();
    }
}

} // namespace
