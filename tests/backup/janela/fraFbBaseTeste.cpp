/*
 * Checks the frame that gathers the data of a database connection: five text boxes, their defaults
 * and the command text that AsText builds from them. Most tests drive one frame through its public
 * boxes and read the result back from the boxes, from AsText or from FSenha. The password has two
 * states. Hiding it moves the real text to FSenha and leaves asterisks in the box, while showing
 * it moves the text back and empties FSenha. AsText has to give the real password in both states,
 * so the tests look at box, field and text together.
 */
#include "backup/janela/fraFbBase_U.h"
#include "platform/zConfiguracoes.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(QuadroBase, ControlesDaEsquerdaParaADireitaComPadroesEDicas)
{
    TfraFbBase q;
    q.resize(605, 21);
    // Showing the frame lets Qt deliver the pending resize and layout events, so the positions and
    // widths read below are those on screen.
    q.show();
    struct
    {
        QLineEdit *caixa;
        const char *nome;
        const char *dica;
        // A QString, unlike the fields above, because the expected password comes from the
        // configuration at run time and not from a literal.
        QString texto;
    } const esperado[] = {
        {q.EditServidor, "EditServidor", "Servidor", QStringLiteral("Servidor")},
        {q.EditPorta, "EditPorta", "Porta", QStringLiteral("3050")},
        {q.EditBase, "EditBase", "base", QStringLiteral("Malvero")},
        {q.EditUser, "EditUser", "Usuário", QStringLiteral("SYSDBA")},
        {q.EditSenha, "EditSenha", "Senha", zConfiguracoes::SenhaAdministradorPadrao()},
    };
    // Starts below zero so that a first box at x = 0 still passes; after that each box must begin
    // strictly to the right of the one before.
    int x = -1;
    for (const auto &e : esperado) {
        EXPECT_EQ(e.caixa->objectName(), QLatin1String(e.nome));
        EXPECT_EQ(e.caixa->toolTip(), QString::fromUtf8(e.dica)) << e.nome;
        EXPECT_EQ(e.caixa->text(), e.texto) << e.nome;
        EXPECT_EQ(e.caixa->parentWidget(), &q) << e.nome;
        EXPECT_GT(e.caixa->x(), x) << e.nome;
        x = e.caixa->x();
    }
    EXPECT_EQ(q.EditSenha->echoMode(), QLineEdit::Password);
    EXPECT_NE(q.EditSenha->echoMode(), q.EditBase->echoMode());
    // An unset property reads as an invalid QVariant, whose toBool() is false, so this fails if
    // the frame stops setting it.
    EXPECT_TRUE(q.property("zQuadro").toBool());
    EXPECT_TRUE(q.objectName().isEmpty());
    // A base é a caixa que cresce com o quadro.
    const int larguraBase = q.EditBase->width();
    q.resize(905, 21);
    QCoreApplication::processEvents();
    // The frame gained 300 pixels, and this box must take more than 200 of them.
    EXPECT_GT(q.EditBase->width(), larguraBase + 200);
}

TEST(QuadroBase, SenhaPadraoVemDaConfiguracao)
{
    qputenv(zConfiguracoes::AmbienteSenhaPadrao, "outraSenha");
    zConfiguracoes::Recarregar();
    // The frame must be built while the variable is set and the configuration reloaded, because it
    // takes the default on construction. Both are undone before the check, so later tests don't
    // see this password, and the box must still hold it.
    TfraFbBase q;
    qunsetenv(zConfiguracoes::AmbienteSenhaPadrao);
    zConfiguracoes::Recarregar();
    EXPECT_EQ(q.EditSenha->text(), QStringLiteral("outraSenha"));
}

struct CasoConexao
{
    const char *servidor;
    const char *porta;
    const char *base;
    const char *usuario;
    const char *senha;
    // Passed to AsText: when false, the password stays out of the text even if the box has one.
    bool comSenha;
    const char *texto;
};

class TextoDoQuadro : public ::testing::TestWithParam<CasoConexao>
{
};

TEST_P(TextoDoQuadro, AsText)
{
    const CasoConexao c = GetParam();
    TfraFbBase q;
    q.EditServidor->setText(QString::fromUtf8(c.servidor));
    q.EditPorta->setText(QString::fromUtf8(c.porta));
    q.EditBase->setText(QString::fromUtf8(c.base));
    q.EditUser->setText(QString::fromUtf8(c.usuario));
    q.EditSenha->setText(QString::fromUtf8(c.senha));
    EXPECT_EQ(q.AsText(c.comSenha), QString::fromUtf8(c.texto));
}

// Each part appears only when its box is filled. The port brings its own slash, so an empty server
// with port 3050 gives "/3050:" before the path. The colon needs something on both sides: server
// and port without a base give "srv/3050 -USER SYSDBA", and a base alone starts the text. -PAS
// needs both the request and a non-empty password. With all boxes empty the text is empty, with no
// stray space.
INSTANTIATE_TEST_SUITE_P(Conexoes, TextoDoQuadro,
                         ::testing::Values(CasoConexao{"srv", "3050", "C:\\Dados\\malvero.fdb", "SYSDBA", "x", false,
                                                       "srv/3050:C:\\Dados\\malvero.fdb -USER SYSDBA"},
                                           CasoConexao{"", "", "C:\\Dados\\malvero.fdb", "SYSDBA", "x", false,
                                                       "C:\\Dados\\malvero.fdb -USER SYSDBA"},
                                           CasoConexao{"srv", "", "C:\\Dados\\malvero.fdb", "SYSDBA", "x", false,
                                                       "srv:C:\\Dados\\malvero.fdb -USER SYSDBA"},
                                           CasoConexao{"", "3050", "C:\\Dados\\malvero.fdb", "SYSDBA", "x", false,
                                                       "/3050:C:\\Dados\\malvero.fdb -USER SYSDBA"},
                                           CasoConexao{"srv", "3050", "/dados/m.fdb", "SYSDBA", "masterkey", true,
                                                       "srv/3050:/dados/m.fdb -USER SYSDBA -PAS masterkey"},
                                           CasoConexao{"srv", "3050", "/dados/m.fdb", "SYSDBA", "", true,
                                                       "srv/3050:/dados/m.fdb -USER SYSDBA"},
                                           CasoConexao{"srv", "3050", "", "SYSDBA", "", false, "srv/3050 -USER SYSDBA"},
                                           CasoConexao{"", "", "/dados/m.fdb", "", "s", true, "/dados/m.fdb -PAS s"},
                                           CasoConexao{"", "", "", "", "", true, ""}));

TEST(QuadroBase, OcultarGuardaASenhaEMostrarDevolve)
{
    TfraFbBase q;
    q.EditSenha->setText(QStringLiteral("segredo"));
    q.OcultarSenha();
    // One asterisk for each character: seven letters give seven asterisks.
    EXPECT_EQ(q.EditSenha->text(), QStringLiteral("*******"));
    EXPECT_EQ(q.FSenha, QStringLiteral("segredo"));
    // With the box masked, the password has to come from FSenha; reading the box would send the
    // asterisks.
    EXPECT_TRUE(q.AsText(true).endsWith(QStringLiteral(" -PAS segredo"))) << q.AsText(true).toStdString();
    EXPECT_FALSE(q.AsText(false).contains(QStringLiteral("segredo")));

    q.MostrarSenha();
    EXPECT_EQ(q.EditSenha->text(), QStringLiteral("segredo"));
    EXPECT_TRUE(q.FSenha.isEmpty());
    // Sem senha guardada, mostrar não mexe na caixa.
    q.EditSenha->setText(QStringLiteral("nova"));
    q.MostrarSenha();
    EXPECT_EQ(q.EditSenha->text(), QStringLiteral("nova"));
}

TEST(QuadroBase, DigitarNaCaixaMascaradaFazDoTextoASenha)
{
    TfraFbBase q;
    q.EditSenha->setText(QStringLiteral("abc"));
    q.OcultarSenha();
    q.EditSenha->setFocus();
    // Puts the cursor after the last asterisk with nothing selected, so the key appends and
    // replaces nothing.
    q.EditSenha->end(false);
    QTest::keyClick(q.EditSenha, Qt::Key_X);
    // Editing the masked box drops the saved password. From here the box text is taken literally,
    // asterisks included, so "***" plus the typed key becomes the password "***x".
    EXPECT_TRUE(q.FSenha.isEmpty());
    EXPECT_EQ(q.EditSenha->text(), QStringLiteral("***x"));
    EXPECT_TRUE(q.AsText(true).endsWith(QStringLiteral(" -PAS ***x")));
}

TEST(QuadroBase, SenhaVaziaOcultaContinuaVazia)
{
    TfraFbBase q;
    q.EditSenha->clear();
    // Nothing to mask: the box stays empty instead of showing asterisks, and AsText leaves out
    // -PAS even when asked for it.
    q.OcultarSenha();
    EXPECT_TRUE(q.EditSenha->text().isEmpty());
    EXPECT_FALSE(q.AsText(true).contains(QStringLiteral("-PAS")));
}

TEST(QuadroBase, CadaCaixaAvisaQueOJobMudou)
{
    TfraFbBase q;
    QSignalSpy alterado(&q, &TfraFbBase::Alterado);
    for (QLineEdit *e : {q.EditServidor, q.EditPorta, q.EditBase, q.EditUser, q.EditSenha}) {
        alterado.clear();
        // Appending a character guarantees a different text; QLineEdit doesn't signal a change
        // when setText receives the text it already has.
        e->setText(e->text() + QStringLiteral("1"));
        EXPECT_EQ(alterado.count(), 1) << e->objectName().toStdString();
    }
}

TEST(QuadroBase, SenhaVisivelSoDuranteOEscopoTambemComErro)
{
    TfraFbBase q;
    q.EditSenha->setText(QStringLiteral("pw"));
    q.OcultarSenha();
    try {
        // Shows the password on construction and masks it again on destruction. The exception
        // leaves the block by stack unwinding, so the checks after the catch prove that the mask
        // returns on the error path too.
        TzSenhaVisivel v(&q);
        EXPECT_EQ(q.EditSenha->text(), QStringLiteral("pw"));
        throw std::runtime_error("falhou");
    } catch (const std::runtime_error &) {}
    EXPECT_EQ(q.EditSenha->text(), QStringLiteral("**"));
    EXPECT_EQ(q.FSenha, QStringLiteral("pw"));
}

} // namespace
