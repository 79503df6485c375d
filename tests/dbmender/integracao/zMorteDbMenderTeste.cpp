#include "tests/comum/zTesteUtil.h"
#include "tests/dbmender/integracao/zBancosTeste.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <functional>
#include <gtest/gtest.h>

#include <csignal>
#include <set>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

using namespace zBancosTeste;

namespace {

// O argv de um processo; vazio quando ele já não existe.
QStringList Argumentos(pid_t _APid)
{
    QFile f(QStringLiteral("/proc/%1/cmdline").arg(_APid));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList r;
    for (const QByteArray &a : f.readAll().split('\0'))
        if (!a.isEmpty())
            r << QString::fromUtf8(a);
    return r;
}

// O primeiro filho de _APai cujo argv satisfaz _ACondicao, parado com SIGSTOP logo que visto
// (fica naquele momento); 0 quando o pai acabou antes.
pid_t PararFilho(pid_t _APai, const std::function<bool(const QStringList &)> &_ACondicao)
{
    while (!zTesteUtil::ProcessoAcabou(_APai)) {
        for (const QString &nome : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool ok = false;
            const pid_t pid = pid_t(nome.toInt(&ok));
            if (!ok || zTesteUtil::StatProcesso(pid).pai != _APai)
                continue;
            if (_ACondicao(Argumentos(pid))) {
                ::kill(pid, SIGSTOP);
                return pid;
            }
        }
    }
    return 0;
}

// O DbMender de verdade numa reconstrução, morto por SIGKILL em momentos dela: a ferramenta que
// rodava morre junto, e o caminho do banco sempre tem um banco inteiro (o antigo até o novo estar
// inteiro); a reconstrução seguinte limpa o que a morta deixou e termina.
class MorteDbMender : public ::testing::Test
{
protected:
    static constexpr int Linhas = 40000;

    void SetUp() override
    {
        EXIGIR_FIREBIRD();
        ASSERT_TRUE(pasta.Valida());
        banco = pasta.Caminho(QStringLiteral("m.fdb"));
        ASSERT_TRUE(CriarBanco(banco, Linhas));
    }
    void Iniciar(QProcess &_AProcesso)
    {
        QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
        amb.insert(QStringLiteral("ISC_PASSWORD"), zFirebirdTeste::Senha());
        amb.remove(QStringLiteral("DISPLAY"));
        // O motor embutido do gbak morto no meio deixa as travas e a memória compartilhada dele
        // como estavam; numa pasta só deste teste, elas não prendem o servidor nem os outros testes.
        const QString travas = pasta.Caminho(QStringLiteral("travas"));
        ASSERT_TRUE(QDir().mkpath(travas));
        amb.insert(QStringLiteral("FIREBIRD_LOCK"), travas);
        _AProcesso.setProcessEnvironment(amb);
        _AProcesso.setWorkingDirectory(pasta.Raiz());
        _AProcesso.setProcessChannelMode(QProcess::MergedChannels);
        _AProcesso.start(QCoreApplication::applicationDirPath() + QStringLiteral("/DbMender"),
                         {QStringLiteral("--reconstruir"), banco});
        ASSERT_TRUE(_AProcesso.waitForStarted());
    }
    // Mata o DbMender quando a ferramenta da condição está rodando (e, com _AMomento, depois que
    // ela chegou lá: já começou a escrever); devolve o pid dela.
    pid_t MatarDuranteFerramenta(const std::function<bool(const QStringList &)> &_ACondicao,
                                 const std::function<bool()> &_AMomento = {})
    {
        QProcess p;
        Iniciar(p);
        const pid_t ferramenta = PararFilho(pid_t(p.processId()), _ACondicao);
        EXPECT_NE(ferramenta, 0) << p.readAll().toStdString();
        if (ferramenta != 0 && _AMomento) {
            ::kill(ferramenta, SIGCONT);
            while (!_AMomento() && !zTesteUtil::ProcessoAcabou(ferramenta)) {}
            ::kill(ferramenta, SIGSTOP);
            EXPECT_FALSE(zTesteUtil::ProcessoAcabou(ferramenta)) << "a ferramenta acabou antes do momento";
        }
        ::kill(pid_t(p.processId()), SIGKILL);
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_TRUE(zTesteUtil::Esperar([&] { return ferramenta == 0 || zTesteUtil::ProcessoAcabou(ferramenta); }))
            << Argumentos(ferramenta).join(' ').toStdString();
        return ferramenta;
    }
    int ReconstruirAteOFim(QString *_ASaida)
    {
        QProcess p;
        Iniciar(p);
        EXPECT_TRUE(p.waitForFinished(240000));
        *_ASaida = QString::fromUtf8(p.readAll());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    QStringList Temporarios() const
    {
        return QDir(pasta.Raiz()).entryList({QStringLiteral(".zmtmp-*")}, QDir::Files | QDir::Hidden);
    }

    zFirebirdTeste::PastaBancos pasta;
    QString banco;
};

bool EhGbak(const QStringList &_AArgs, const char *_AChave)
{
    return _AArgs.size() > 1 && _AArgs[0].endsWith(QStringLiteral("gbak")) && _AArgs[1] == QLatin1String(_AChave);
}

} // namespace

TEST_F(MorteDbMender, DuranteOBackup)
{
    const quint64 original = Inode(banco);
    const QString backup = pasta.Caminho(QStringLiteral("m.fbk"));
    MatarDuranteFerramenta([](const QStringList &_AArgs) { return EhGbak(_AArgs, "-backup"); },
                           [&] { return QFileInfo(backup).size() > 0; });
    EXPECT_EQ(Inode(banco), original);
    EXPECT_EQ(ContarLinhas(banco), Linhas);
    EXPECT_FALSE(QFile::exists(pasta.Caminho(QStringLiteral("mVELHO.fdb"))));
    QString saida;
    EXPECT_EQ(ReconstruirAteOFim(&saida), 0) << saida.toStdString();
    EXPECT_EQ(ContarLinhas(banco), Linhas);
    EXPECT_EQ(Inode(pasta.Caminho(QStringLiteral("mVELHO.fdb"))), original);
}

TEST_F(MorteDbMender, DuranteARestauracao)
{
    const quint64 original = Inode(banco);
    MatarDuranteFerramenta([](const QStringList &_AArgs) { return EhGbak(_AArgs, "-c"); },
                           [&] { return !Temporarios().isEmpty(); });
    // O banco antigo, inteiro, no caminho; o novo pela metade só no nome temporário.
    EXPECT_EQ(Inode(banco), original);
    EXPECT_EQ(ContarLinhas(banco), Linhas);
    EXPECT_FALSE(QFile::exists(pasta.Caminho(QStringLiteral("mVELHO.fdb"))));
    const QStringList sobras = Temporarios();
    ASSERT_EQ(sobras.size(), 1) << sobras.join(' ').toStdString();
    EXPECT_TRUE(sobras[0].endsWith(QStringLiteral("-m.fdb"))) << sobras[0].toStdString();
    // A seguinte tira a sobra (é do usuário e ninguém a usa) e termina.
    QString saida;
    EXPECT_EQ(ReconstruirAteOFim(&saida), 0) << saida.toStdString();
    EXPECT_TRUE(Temporarios().isEmpty()) << Temporarios().join(' ').toStdString();
    EXPECT_EQ(ContarLinhas(banco), Linhas);
    EXPECT_EQ(Inode(pasta.Caminho(QStringLiteral("mVELHO.fdb"))), original);
}

TEST_F(MorteDbMender, DuranteAValidacaoDoBancoNovo)
{
    const quint64 original = Inode(banco);
    MatarDuranteFerramenta([&](const QStringList &_AArgs) {
        return !_AArgs.isEmpty() && _AArgs[0].endsWith(QStringLiteral("gfix")) && _AArgs.contains(banco);
    });
    // Já trocados: o novo inteiro no caminho, o antigo inteiro no VELHO.
    EXPECT_NE(Inode(banco), original);
    EXPECT_EQ(ContarLinhas(banco), Linhas);
    EXPECT_EQ(Inode(pasta.Caminho(QStringLiteral("mVELHO.fdb"))), original);
    EXPECT_EQ(ContarLinhas(pasta.Caminho(QStringLiteral("mVELHO.fdb"))), Linhas);
    EXPECT_TRUE(Temporarios().isEmpty()) << Temporarios().join(' ').toStdString();
}
