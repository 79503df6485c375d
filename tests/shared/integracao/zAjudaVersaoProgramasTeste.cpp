// --help e --version dos três programas: sem tela e sem janela, o texto na saída padrão, código 0.
#include "shared/zUsoPrograma.h"
#include "tests/comum/zTesteUtil.h"

#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

struct Saida
{
    int codigo = -1;
    QString saida;
    QString erro;
};

// Runs one program from the folder of the test executable, which is where the three programs must
// have been built, and collects both output channels separately.
Saida rodar(const QString &_APrograma, const QString &_AOpcao)
{
    QProcess p;
    p.setProcessEnvironment(zTesteUtil::AmbienteSemTela());
    p.start(QCoreApplication::applicationDirPath() + QLatin1Char('/') + _APrograma, {_AOpcao});
    // Closing the write channel gives a program that reads standard input an immediate end of file
    // instead of a wait.
    p.closeWriteChannel();
    const bool terminou = p.waitForFinished(60000);
    EXPECT_TRUE(terminou) << "o programa ficou esperando";
    if (!terminou)
        p.kill();
    // After a crash exitCode() has no meaning, so -1 is returned and cannot pass for the expected
    // 0.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

TEST(AjudaVersaoProgramas, ImprimemNaSaidaPadraoESaem0SemTela)
{
    for (const char *programa : {"zMalveroBackup", "DbMender", "zSQL"}) {
        const QString nome = QLatin1String(programa);
        SCOPED_TRACE(programa);
        const Saida versao = rodar(nome, QStringLiteral("--version"));
        EXPECT_EQ(versao.codigo, 0) << versao.erro.toStdString();
        // Equality rather than a prefix: the name, one space, the version and one line feed, so a
        // stray log line on standard output fails the test.
        EXPECT_EQ(versao.saida, nome + QLatin1Char(' ') + VersaoZMalvero() + QLatin1Char('\n'));
        EXPECT_EQ(versao.erro, QString());

        const Saida ajuda = rodar(nome, QStringLiteral("--help"));
        EXPECT_EQ(ajuda.codigo, 0) << ajuda.erro.toStdString();
        EXPECT_TRUE(ajuda.saida.startsWith(QStringLiteral("Uso: ") + nome)) << ajuda.saida.toStdString();
        EXPECT_TRUE(ajuda.saida.contains(QStringLiteral("SenhaAdministradorPadrao"))) << ajuda.saida.toStdString();
        // The error channel must stay empty too, which catches toolkit warnings about a display
        // that is not there.
        EXPECT_EQ(ajuda.erro, QString());
    }
}

} // namespace
