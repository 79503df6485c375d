/*
 * Checks that a Firebird client library or Qt SQL driver that can't be loaded is reported in a
 * text that tells which of the two is at fault, and that this machine's own installation passes.
 */
#include "sqlshell/framework/zChecarMidas.h"
#include "tests/comum/DialogosRoteiro.h"

namespace {

TEST(ChecarMidas, ProblemaDaBibliotecaOuDoDriver)
{
    const struct
    {
        const char *biblioteca;
        int versao;
        const char *driver;
        const char *problema; // vazio: nenhum
    } casos[] = {
        {"fbclient", 2, "QIBASE", ""},
        {"zm-cliente-inexistente", 2, "QIBASE", "biblioteca cliente do Firebird"},
        {"/nao/existe/libfbclient.so", 2, "QIBASE", "biblioteca cliente do Firebird"},
        {"fbclient", 2, "QZMNENHUM", "driver QZMNENHUM"},
    };
    // The first case needs fbclient and the QIBASE driver on the machine that runs the test.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.biblioteca);
        const QString p =
            ProblemaAcessoDados(QString::fromLatin1(c.biblioteca), c.versao, QString::fromLatin1(c.driver));
        // An empty expectation demands an empty result; the others match only a fragment, so the
        // wording around it can change.
        if (*c.problema == 0)
            EXPECT_TRUE(p.isEmpty()) << p.toStdString();
        else
            EXPECT_TRUE(p.contains(QString::fromUtf8(c.problema))) << p.toStdString();
    }
}

class ChecarMidasDialogos : public ComDialogos
{
};

TEST_F(ChecarMidasDialogos, InstalacaoDestaMaquinaPassaSemAviso) { EXPECT_TRUE(ChecarMidas()); }

} // namespace
