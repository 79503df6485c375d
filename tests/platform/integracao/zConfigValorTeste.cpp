// O zConfigValor como um script o chama: o valor na saída padrão, o problema na de erros e um
// código que o script pode conferir.
#include "platform/zConfiguracoes.h"
#include "shared/zUsoPrograma.h"
#include "tests/comum/zTesteUtil.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Result of one run of the program. Codigo stays at -1 unless the process ended normally, so a
// crash cannot match the 0, 1 or 2 that the tests expect.
struct Saida
{
    int Codigo = -1;
    QString Padrao;
    QString Erro;
};

// Each test gets its own temporary folder and configuration file, and talks to the real program
// only through Rodar.
class ConfigValor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FPasta.isValid());
        FConf = FPasta.filePath(QStringLiteral("zmalvero.conf"));
        // One key the program defines and one it does not. The second lets a test show that being
        // present in the file is not enough for a key to be known.
        zTesteUtil::Gravar(FConf, "ThreadsZip=3\nChaveQueNaoExiste=7\n");
    }

    // Runs the program found beside the test binary and collects both outputs and the exit code.
    // An empty _AVariavel means no override, and _AValor is then ignored.
    Saida Rodar(const QStringList &_AArgs, const QString &_AVariavel = {}, const QString &_AValor = {})
    {
        QProcessEnvironment amb = zTesteUtil::AmbienteSemTela();
        // Variables inherited from whoever runs the tests would override the file, so every
        // defined one is removed first. The inserts must come after this loop, or it could delete
        // them.
        for (const zConfiguracoes::TzDefinicao &d : zConfiguracoes::Definicoes())
            amb.remove(QLatin1String(d.Ambiente));
        amb.insert(QLatin1String(zConfiguracoes::AmbienteArquivo), FConf);
        if (!_AVariavel.isEmpty())
            amb.insert(_AVariavel, _AValor);
        QProcess p;
        p.setProcessEnvironment(amb);
        p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/zConfigValor"), _AArgs);
        // Closes the child's standard input, so a read there meets end of file instead of waiting.
        p.closeWriteChannel();
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this method has to
        // return a Saida.
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }

    QTemporaryDir FPasta;
    QString FConf;
};

TEST_F(ConfigValor, AjudaEVersaoDizemOQueSao)
{
    const Saida versao = Rodar({QStringLiteral("--version")});
    EXPECT_EQ(versao.Codigo, 0);
    EXPECT_EQ(versao.Padrao, QStringLiteral("zConfigValor ") + VersaoZMalvero() + QLatin1Char('\n'));
    EXPECT_EQ(versao.Erro, QString());

    const Saida ajuda = Rodar({QStringLiteral("--help")});
    EXPECT_EQ(ajuda.Codigo, 0);
    EXPECT_TRUE(ajuda.Padrao.startsWith(QStringLiteral("Uso: zConfigValor <chave> | --modelo\n")))
        << ajuda.Padrao.toStdString();
    EXPECT_TRUE(ajuda.Padrao.contains(QStringLiteral("código 2"))) << ajuda.Padrao.toStdString();
    // Quem lê a ajuda vê todas as chaves que pode pedir.
    for (const zConfiguracoes::TzDefinicao &d : zConfiguracoes::Definicoes())
        EXPECT_TRUE(ajuda.Padrao.contains(QLatin1String(d.Chave))) << d.Chave;
    EXPECT_EQ(ajuda.Erro, QString());
}

TEST_F(ConfigValor, ValorDasChavesConhecidas)
{
    // The rows cover a default, a key in another case, a variable winning over the default, and a
    // value from the file. In the last row "muitas" is not a number: it replaces the file's 3,
    // gives code 1 and leaves standard output empty.
    const struct
    {
        QStringList args;
        const char *variavel, *valor;
        int codigo;
        const char *saida;
    } casos[] = {
        {{"SenhaAdministradorPadrao"}, "", "", 0, "quietbird\n"},
        {{"senhaadministradorpadrao"}, "", "", 0, "quietbird\n"},
        {{"SenhaAdministradorPadrao"}, "ZMALVERO_SENHA_PADRAO", "outra", 0, "outra\n"},
        {{"ThreadsZip"}, "", "", 0, "3\n"},
        {{"GrupoArquivos"}, "", "", 0, "\n"}, // conhecida e vazia: código 0
        {{"ThreadsZip"}, "ZMALVERO_THREADS_ZIP", "muitas", 1, ""},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.args.join(' ').toStdString() + " " + c.variavel);
        const Saida s = Rodar(c.args, QLatin1String(c.variavel), QLatin1String(c.valor));
        EXPECT_EQ(s.Codigo, c.codigo) << s.Erro.toStdString();
        EXPECT_EQ(s.Padrao, QString::fromUtf8(c.saida));
        EXPECT_EQ(s.Erro.isEmpty(), c.codigo == 0) << s.Erro.toStdString();
    }
}

TEST_F(ConfigValor, ChaveDesconhecidaSaiComDoisENadaNaSaidaPadrao)
{
    // Também a que só está no arquivo: um nome errado não vira valor.
    for (const char *chave : {"SenhaAdministradorPadro", "ChaveQueNaoExiste", "", "--ajuda"}) {
        SCOPED_TRACE(chave);
        const Saida s = Rodar({QString::fromUtf8(chave)});
        EXPECT_EQ(s.Codigo, 2);
        EXPECT_EQ(s.Padrao, QString());
        EXPECT_TRUE(s.Erro.contains(QStringLiteral("chave desconhecida"))) << s.Erro.toStdString();
        EXPECT_TRUE(s.Erro.contains(QString::fromUtf8(chave))) << s.Erro.toStdString();
    }
    // With no argument or with two, the answer is the usage text on the error output, still with
    // code 2.
    for (const QStringList &args : {QStringList{}, QStringList{QStringLiteral("ThreadsZip"), QStringLiteral("x")}}) {
        const Saida s = Rodar(args);
        EXPECT_EQ(s.Codigo, 2);
        EXPECT_EQ(s.Padrao, QString());
        EXPECT_TRUE(s.Erro.startsWith(QStringLiteral("Uso: zConfigValor"))) << s.Erro.toStdString();
    }
}

} // namespace
