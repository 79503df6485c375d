// Uma tarefa de verdade num gerente do usuário do systemd iniciado só para o teste.
#include "backup/agenda/zUtilTask.h"
#include "tests/comum/zTesteUtil.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace zUnidadesTarefa;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

const QString Script = QStringLiteral(ZM_RAIZ "/scripts/systemd-usuario-teste.sh");

// Returns only the printed text and drops the exit code, so the tests judge systemctl by its
// output or by the effects on disk.
QString Systemctl(const QStringList &_AArgs)
{
    return zTesteUtil::RodarPrograma(QStringLiteral("systemctl"), QStringList{QStringLiteral("--user")} + _AArgs).Texto;
}

// Points HOME and the XDG folders at a temporary directory, starts a user manager there through
// the script, and undoes both in TearDown, which gtest also calls after a failed or skipped SetUp.
class GerenteUsuario : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FPasta.isValid());
        // Variáveis que o systemctl e o gerente usam: as mesmas para os dois.
        for (const char *v : {"HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS"})
            FAnteriores.append({v, qgetenv(v)});
        qputenv("HOME", FPasta.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (FPasta.path() + QStringLiteral("/cfg")).toUtf8());
        qputenv("XDG_RUNTIME_DIR", (FPasta.path() + QStringLiteral("/run")).toUtf8());
        // An inherited bus address would lead systemctl to the session that is running the test,
        // not to the manager started here.
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        // Até o fim do script: com um limite, um gerente lento de subir passaria por pronto.
        const zTesteUtil::TzSaidaPrograma s =
            zTesteUtil::RodarPrograma(QStringLiteral("bash"), {Script, QStringLiteral("start"), FPasta.path()});
        // Set before the exit code is looked at, so TearDown runs the stop step even when the
        // start failed or was skipped.
        FIniciado = true;
        // Code 77 is how the script reports that no manager can run here; it skips the test, while
        // other nonzero codes fail it.
        if (s.Codigo == 77)
            GTEST_SKIP() << "sem gerente do usuário nesta máquina: " << s.Texto.toStdString();
        ASSERT_EQ(s.Codigo, 0) << s.Texto.toStdString();
    }
    void TearDown() override
    {
        // Stopping comes before the variables are restored and before FPasta deletes its folder,
        // as the manager works inside that folder.
        if (FIniciado)
            QProcess::execute(QStringLiteral("bash"), {Script, QStringLiteral("stop"), FPasta.path()});
        for (const auto &[nome, valor] : FAnteriores)
            qputenv(nome, valor);
    }

    QTemporaryDir FPasta;
    // The names point to string literals, so the stored pointers stay valid after the loop in
    // SetUp.
    QList<std::pair<const char *, QByteArray>> FAnteriores;
    bool FIniciado = false;
};

} // namespace

TEST_F(GerenteUsuario, TarefaAgendadaRodaOProgramaComOsParametros)
{
    const QDir p(FPasta.path());
    p.mkpath(QStringLiteral("trabalho"));
    const QString programa = p.filePath(QStringLiteral("zMalveroBackup"));
    // Writes each argument in brackets on its own line and then the current folder, which shows
    // both how the parameters were split and where the program ran.
    zTesteUtil::Gravar(programa, "#!/bin/sh\n"
                                 "{ for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; pwd; } > \"$0.saida\"\n");
    QFile::setPermissions(programa, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString nome = QStringLiteral("diário.v2");
    const QString job = p.filePath(QStringLiteral("diário.v2.zbk"));
    CriarTarefa(nome, p.filePath(QStringLiteral("trabalho")), programa, job + QStringLiteral(" /auto /restore"),
                QStringLiteral("backup malvero"), QDateTime(QDate::currentDate(), QTime(12, 10)), TzTipoGatilho::Diario,
                1, false);

    const QString timer = NomeTimer(nome);
    EXPECT_THAT(Systemctl({QStringLiteral("list-timers"), QStringLiteral("--all"), QStringLiteral("--no-legend")})
                    .toStdString(),
                HasSubstr(timer.toStdString()));
    EXPECT_EQ(Systemctl({QStringLiteral("is-enabled"), timer}).trimmed(), "enabled");
    EXPECT_THAT(
        Systemctl({QStringLiteral("show"), QStringLiteral("-p"), QStringLiteral("NextElapseUSecRealtime"), timer})
            .toStdString(),
        HasSubstr(" 12:10:00"));

    // A execução que o timer faria, pedida agora.
    Systemctl({QStringLiteral("start"), NomeServico(nome)});
    // The service is oneshot, so start returns only after the program ends and the file can be
    // read at once.
    EXPECT_EQ(QString::fromUtf8(zTesteUtil::Ler(programa + QStringLiteral(".saida"))),
              QStringLiteral("[%1]\n[/auto]\n[/restore]\n%2\n").arg(job, p.filePath(QStringLiteral("trabalho"))));

    ExcluirTarefa(QStringLiteral("DIÁRIO.V2.job"));
    // With --all, inactive timers are listed too, so a missing line means the unit is gone and not
    // just stopped.
    EXPECT_THAT(Systemctl({QStringLiteral("list-timers"), QStringLiteral("--all"), QStringLiteral("--no-legend")})
                    .toStdString(),
                Not(HasSubstr(timer.toStdString())));
    EXPECT_FALSE(ExisteTarefa(nome));
}

TEST_F(GerenteUsuario, IntervaloDeDiasPulaOsDiasDeFora)
{
    const QDir p(FPasta.path());
    const QString programa = p.filePath(QStringLiteral("prog"));
    // Appends, so the file holds one line for each run, and both tasks below share it.
    zTesteUtil::Gravar(programa, "#!/bin/sh\necho rodou >> \"$0.saida\"\n");
    QFile::setPermissions(programa, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Começando hoje a cada 2 dias roda hoje; começando amanhã, hoje não.
    CriarTarefa(QStringLiteral("hoje"), {}, programa, QStringLiteral("x /auto"), QStringLiteral("backup malvero"),
                QDateTime(QDate::currentDate(), QTime(12, 10)), TzTipoGatilho::Diario, 2, false);
    Systemctl({QStringLiteral("start"), NomeServico(QStringLiteral("hoje"))});
    EXPECT_EQ(zTesteUtil::Ler(programa + QStringLiteral(".saida")), "rodou\n");
    // An interval of one day with a first day of tomorrow still needs the condition; today it
    // refuses, so the count stays at one.
    CriarTarefa(QStringLiteral("amanha"), {}, programa, QStringLiteral("x /auto"), QStringLiteral("backup malvero"),
                QDateTime(QDate::currentDate().addDays(1), QTime(12, 10)), TzTipoGatilho::Diario, 1, false);
    const QString saida = Systemctl({QStringLiteral("start"), NomeServico(QStringLiteral("amanha"))});
    EXPECT_EQ(zTesteUtil::Ler(programa + QStringLiteral(".saida")), "rodou\n") << saida.toStdString();
    // Pular pela condição não é falha da unidade.
    EXPECT_EQ(Systemctl({QStringLiteral("is-failed"), NomeServico(QStringLiteral("amanha"))}).trimmed(), "inactive");
}
