// As unidades geradas conferidas pelas ferramentas do próprio systemd.
#include "backup/agenda/zEscapeSystemd.h"
#include "backup/agenda/zUnidadesTarefa.h"
#include "tests/comum/zTesteUtil.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zUnidadesTarefa;

namespace {

using Saida = zTesteUtil::TzSaidaPrograma;

Saida Rodar(const QString &_APrograma, const QStringList &_AArgs, const QProcessEnvironment &_AAmbiente)
{
    zTesteUtil::TzOpcoesPrograma o;
    o.Ambiente = _AAmbiente;
    return zTesteUtil::RodarPrograma(_APrograma, _AArgs, o);
}

class UnidadesSystemd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FPasta.isValid());
        QDir().mkpath(Unidades());
        QDir().mkpath(FPasta.filePath(QStringLiteral("run")));
        // The XDG rules want the runtime folder to belong to the user with mode 0700, so the other
        // permission bits are cleared.
        QFile::setPermissions(FPasta.filePath(QStringLiteral("run")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Starts from the inherited environment so that PATH still finds the systemd tools; the
        // inserts below replace only the paths and the time zone.
        FAmbiente = QProcessEnvironment::systemEnvironment();
        FAmbiente.insert(QStringLiteral("HOME"), FPasta.path());
        // With this value the user units live in cfg/systemd/user, the same folder that Unidades()
        // returns, so the two must change together.
        FAmbiente.insert(QStringLiteral("XDG_CONFIG_HOME"), FPasta.filePath(QStringLiteral("cfg")));
        FAmbiente.insert(QStringLiteral("XDG_RUNTIME_DIR"), FPasta.filePath(QStringLiteral("run")));
        FAmbiente.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
    }
    QString Unidades() const { return FPasta.filePath(QStringLiteral("cfg/systemd/user")); }

    QTemporaryDir FPasta;
    QProcessEnvironment FAmbiente;
};

TzTarefa Tarefa(const QString &_ANome)
{
    TzTarefa t;
    t.Nome = ChaveTarefa(_ANome);
    // O verify exige um programa executável de verdade.
    t.Programa = QCoreApplication::applicationFilePath();
    t.PastaTrabalho = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    t.Parametros = QStringLiteral("/srv/jobs/") + _ANome + QStringLiteral(".zbk /auto");
    t.Comentario = QStringLiteral("backup malvero");
    t.Conta = QStringLiteral("suporte");
    t.PrimeiroDia = QDate::currentDate();
    t.Hora = QTime(12, 10);
    return t;
}

// MultilineOption makes ^ and $ match at every line of the unit text. The key enters the pattern
// unescaped, and a key that is not there gives an empty string.
QString Valor(const QString &_ATexto, const QString &_AChave)
{
    const QRegularExpression re(QStringLiteral("^") + _AChave + QStringLiteral("=(.*)$"),
                                QRegularExpression::MultilineOption);
    return re.match(_ATexto).captured(1);
}

} // namespace

TEST_F(UnidadesSystemd, TodaUnidadeGeradaPassaNoVerify)
{
    const std::function<void(TzTarefa &)> variacoes[] = {
        [](TzTarefa &) {},
        [](TzTarefa &t) { t.Nome = QStringLiteral("backup.v2.job"); },
        [](TzTarefa &t) { t.Nome = QStringLiteral("backup diário -noite.job"); },
        [](TzTarefa &t) { t.Nome = QStringLiteral(".oculto.job"); },
        [](TzTarefa &t) { t.Comentario = QStringLiteral("100% $HOME \"x\" \\"); },
        [](TzTarefa &t) { t.Parametros = QStringLiteral("\"/srv/a b/c%d$e.zbk\" /auto /restore"); },
        [](TzTarefa &t) {
            // An interval above one day makes the service carry an ExecCondition, and zero hours
            // turns the start timeout into infinity, so verify sees both forms.
            t.IntervaloDias = 3;
            t.HorasLimite = 0;
        },
        [](TzTarefa &t) {
            t.PrimeiroDia = QDate::currentDate().addDays(5);
            t.Hora = QTime(0, 5);
        },
        [](TzTarefa &t) {
            t.PastaTrabalho.clear();
            t.Comentario.clear();
        },
    };
    for (const auto &mudar : variacoes) {
        // Each variation starts from a fresh task, so changes do not add up. Several variations
        // keep the name "diario" and thus write the same two paths.
        TzTarefa t = Tarefa(QStringLiteral("diario"));
        mudar(t);
        ASSERT_NO_THROW(Validar(t));
        const QString servico = Unidades() + QLatin1Char('/') + NomeServico(t.Nome);
        const QString timer = Unidades() + QLatin1Char('/') + NomeTimer(t.Nome);
        zTesteUtil::Gravar(servico, TextoServico(t, QDate::currentDate()).toUtf8());
        zTesteUtil::Gravar(timer, TextoTimer(t).toUtf8());
        const Saida s = Rodar(QStringLiteral("systemd-analyze"),
                              {QStringLiteral("verify"), QStringLiteral("--user"), timer, servico}, FAmbiente);
        EXPECT_EQ(s.Codigo, 0) << t.Nome.toStdString() << "\n" << s.Texto.toStdString();
        // Empty output is required as well as code 0, so a warning that leaves the exit code alone
        // still fails.
        EXPECT_EQ(s.Texto.trimmed(), QString()) << t.Nome.toStdString();
        QFile::remove(servico);
        QFile::remove(timer);
    }
}

TEST_F(UnidadesSystemd, CalendarioDaProximaExecucao)
{
    const QString expressao = Valor(TextoTimer(Tarefa(QStringLiteral("diario"))), QStringLiteral("OnCalendar"));
    // The base time itself does not count as a next run: 12:09:59 gives 12:10:00 of the same day,
    // while 12:10:00 gives the following day.
    const struct
    {
        const char *base, *proxima;
    } casos[] = {
        {"2026-03-02 08:00:00", "2026-03-02 12:10:00"}, {"2026-03-02 12:09:59", "2026-03-02 12:10:00"},
        {"2026-03-02 12:10:00", "2026-03-03 12:10:00"}, // agendado depois das 12:10: amanhã
        {"2026-03-02 18:30:00", "2026-03-03 12:10:00"}, {"2026-12-31 13:00:00", "2027-01-01 12:10:00"},
    };
    for (const auto &c : casos) {
        const Saida s =
            Rodar(QStringLiteral("systemd-analyze"),
                  {QStringLiteral("calendar"), QStringLiteral("--base-time=") + QString::fromLatin1(c.base), expressao},
                  FAmbiente);
        ASSERT_EQ(s.Codigo, 0) << s.Texto.toStdString();
        // Takes date and time from text such as "Next elapse: Mon 2026-03-02 12:10:00 UTC",
        // skipping the weekday. Without a match the capture is empty and the comparison fails.
        const auto m = QRegularExpression(QStringLiteral("Next elapse: \\w+ (\\S+ \\S+)")).match(s.Texto);
        EXPECT_EQ(m.captured(1), QString::fromLatin1(c.proxima)) << c.base << "\n" << s.Texto.toStdString();
    }
}

TEST_F(UnidadesSystemd, NomesEscapadosComoOSystemdEscape)
{
    const char *nomes[] = {"diario", "backup.v2", "backup diário", ".oculto", "a-b", "ç/ã ~ [x]", "100%$", "Ünïcode✓"};
    for (const char *n : nomes) {
        const QString nome = QString::fromUtf8(n);
        // The two dashes end the options, so the name that follows is taken as data. trimmed()
        // below drops the line break the tool prints.
        const Saida s = Rodar(QStringLiteral("systemd-escape"), {QStringLiteral("--"), nome}, FAmbiente);
        ASSERT_EQ(s.Codigo, 0) << s.Texto.toStdString();
        EXPECT_EQ(zEscapeSystemd::EscaparNomeUnidade(nome), s.Texto.trimmed()) << n;
        const Saida volta = Rodar(QStringLiteral("systemd-escape"),
                                  {QStringLiteral("--unescape"), QStringLiteral("--"), s.Texto.trimmed()}, FAmbiente);
        EXPECT_EQ(zEscapeSystemd::DesescaparNomeUnidade(s.Texto.trimmed()), volta.Texto.trimmed()) << n;
    }
}

// O script da condição rodado por /bin/sh com um "date" que finge ser outro dia.
TEST_F(UnidadesSystemd, CondicaoDeDiasRodaNosDiasCertos)
{
    const QString bin = FPasta.filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    // The fake answers only a first argument of +%F, from ZM_HOJE; other calls go to /bin/date by
    // full path, which avoids finding this same script through PATH again.
    zTesteUtil::Gravar(bin + QStringLiteral("/date"),
                       "#!/bin/sh\n"
                       "if [ \"$1\" = \"+%F\" ]; then echo \"$ZM_HOJE\"; else exec /bin/date \"$@\"; fi\n");
    QFile::setPermissions(bin + QStringLiteral("/date"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QDate primeiro(2026, 3, 30);
    // The row with -3 shows that the remainder is not enough: -3 is a multiple of 3, yet the task
    // must not run before its first day. The row with 300 is 100 whole intervals.
    const struct
    {
        int intervalo;
        QDate hoje;
        bool roda;
    } casos[] = {
        {3, primeiro, true},
        {3, primeiro.addDays(1), false},
        {3, primeiro.addDays(2), false},
        {3, primeiro.addDays(3), true}, // atravessa a virada do mês
        {3, primeiro.addDays(300), true},
        {3, primeiro.addDays(-3), false}, // antes do primeiro dia
        {1, primeiro.addDays(-1), false},
        {1, primeiro.addDays(1), true},
    };
    for (const auto &c : casos) {
        QProcessEnvironment amb = FAmbiente;
        amb.insert(QStringLiteral("PATH"), bin + QStringLiteral(":/usr/bin:/bin"));
        amb.insert(QStringLiteral("ZM_HOJE"), c.hoje.toString(Qt::ISODate));
        // Replaces the fixture's UTC, so the day count is also tried in a zone with an offset.
        amb.insert(QStringLiteral("TZ"), QStringLiteral("America/Sao_Paulo"));
        const Saida s =
            Rodar(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), ScriptCondicaoDias(primeiro, c.intervalo)}, amb);
        // ExecCondition reads these codes: 0 lets the service go on, 1 skips it without marking it
        // failed.
        EXPECT_EQ(s.Codigo, c.roda ? 0 : 1)
            << c.intervalo << " " << c.hoje.toString().toStdString() << s.Texto.toStdString();
    }
}
