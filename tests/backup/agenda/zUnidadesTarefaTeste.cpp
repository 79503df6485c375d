/*
 * Checks the translation between a task and its pair of systemd unit texts, with no systemctl and
 * no unit files on disk. Tests start from TarefaPadrao, change a few fields, render the texts and
 * read single keys back with Chave. The day counted as today is passed in and not taken from the
 * clock, so results do not depend on when the tests run. LerTarefa closes the circle by rebuilding
 * the task from both texts. Refusals arrive as EzErro, and a fragment of the message tells which
 * rule was broken.
 */
#include "backup/agenda/zUnidadesTarefa.h"
#include "shared/zExcecao.h"

#include <QRegularExpression>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace zUnidadesTarefa;
using ::testing::HasSubstr;

namespace {

TzTarefa TarefaPadrao()
{
    TzTarefa t;
    t.Nome = QStringLiteral("diario.job");
    t.Programa = QStringLiteral("/opt/zmalvero/zMalveroBackup");
    t.PastaTrabalho = QStringLiteral("/opt/zmalvero/");
    t.Parametros = QStringLiteral("/srv/jobs/diario.zbk /auto");
    t.Comentario = QStringLiteral("backup malvero");
    t.Conta = QStringLiteral("suporte");
    // The same day that Servico uses as today, so with the default interval the unmodified task
    // needs no day condition.
    t.PrimeiroDia = QDate(2026, 3, 2);
    t.Hora = QTime(12, 10);
    return t;
}

// The key is escaped for the pattern, and the marker for a missing key keeps it apart from one
// that is present but empty.
QString Chave(const QString &_ATexto, const QString &_AChave)
{
    const QRegularExpression re(QStringLiteral("^") + QRegularExpression::escape(_AChave) + QStringLiteral("=(.*)$"),
                                QRegularExpression::MultilineOption);
    const auto m = re.match(_ATexto);
    return m.hasMatch() ? m.captured(1) : QStringLiteral("<ausente>");
}

QByteArray Servico(const TzTarefa &_AT, const QDate &_AHoje = QDate(2026, 3, 2))
{
    return TextoServico(_AT, _AHoje).toUtf8();
}

} // namespace

TEST(UnidadesTarefa, NomesDaTarefaEDasUnidades)
{
    // A .job ending in any case is kept as typed and not added twice, while other dots belong to
    // the name. Unit names lose that ending: "Diario.JOB" gives "zmalvero-Diario.service".
    const struct
    {
        const char *nome, *chave, *servico;
    } casos[] = {
        {"diario", "diario.job", "zmalvero-diario.service"},
        {"diario.job", "diario.job", "zmalvero-diario.service"},
        {"Diario.JOB", "Diario.JOB", "zmalvero-Diario.service"},
        {"backup.v2", "backup.v2.job", "zmalvero-backup.v2.service"},
        {"backup diário", "backup diário.job", "zmalvero-backup\\x20di\\xc3\\xa1rio.service"},
        {"-x", "-x.job", "zmalvero-\\x2dx.service"},
    };
    for (const auto &c : casos) {
        const QString nome = QString::fromUtf8(c.nome);
        EXPECT_EQ(ChaveTarefa(nome), QString::fromUtf8(c.chave)) << c.nome;
        EXPECT_EQ(NomeServico(nome), QString::fromUtf8(c.servico)) << c.nome;
        EXPECT_EQ(NomeTimer(nome),
                  QString::fromUtf8(c.servico).replace(QStringLiteral(".service"), QStringLiteral(".timer")));
    }
}

TEST(UnidadesTarefa, TarefasQueNaoViramUnidades)
{
    // Each change breaks one rule in a task that is otherwise valid, so the message can be tied to
    // that rule. With 250 letters, "zmalvero-" alone brings the unit name to 259, above the 255
    // bytes a Linux file name usually allows.
    const struct
    {
        std::function<void(TzTarefa &)> mudar;
        const char *mensagem;
    } casos[] = {
        {[](TzTarefa &t) { t.Nome = QStringLiteral(".job"); }, "nome da tarefa está vazio"},
        {[](TzTarefa &t) { t.Nome = QString(250, QLatin1Char('a')); }, "longo demais"},
        {[](TzTarefa &t) { t.Programa = QStringLiteral("zMalveroBackup"); }, "caminho completo"},
        {[](TzTarefa &t) { t.Programa.clear(); }, "caminho completo"},
        {[](TzTarefa &t) { t.PastaTrabalho = QStringLiteral("relativa"); }, "pasta de trabalho"},
        {[](TzTarefa &t) { t.Parametros = QStringLiteral("a\nb /auto"); },
         "parâmetros da tarefa tem um caractere de controle"},
        {[](TzTarefa &t) { t.Comentario = QStringLiteral("a\rb"); }, "comentário"},
        {[](TzTarefa &t) { t.IntervaloDias = 0; }, "de 1 a 999 dias"},
        {[](TzTarefa &t) { t.HorasLimite = -1; }, "limite de execução"},
        {[](TzTarefa &t) { t.Hora = QTime(); }, "hora de início"},
    };
    for (const auto &c : casos) {
        TzTarefa t = TarefaPadrao();
        c.mudar(t);
        try {
            Validar(t);
            ADD_FAILURE() << "aceitou: " << c.mensagem;
        } catch (const EzErro &e) {
            EXPECT_THAT(e.Mensagem().toStdString(), HasSubstr(c.mensagem));
        }
    }
    EXPECT_NO_THROW(Validar(TarefaPadrao()));
    TzTarefa semPasta = TarefaPadrao();
    // An empty working folder is allowed and just leaves WorkingDirectory out of the service; a
    // relative one is refused.
    semPasta.PastaTrabalho.clear();
    EXPECT_NO_THROW(Validar(semPasta));
}

TEST(UnidadesTarefa, LinhaExecutadaEAgenda)
{
    TzTarefa t = TarefaPadrao();
    t.Parametros = QStringLiteral("/srv/meus jobs/diario.zbk /auto /restore");
    const QString s = TextoServico(t, QDate(2026, 3, 2));
    // Sem aspas nos parâmetros: o caminho com branco chega dividido, como a partida automática o lê.
    EXPECT_EQ(Chave(s, QStringLiteral("ExecStart")),
              "\"/opt/zmalvero/zMalveroBackup\" \"/srv/meus\" \"jobs/diario.zbk\" \"/auto\" \"/restore\"");
    EXPECT_EQ(Chave(s, QStringLiteral("WorkingDirectory")), "/opt/zmalvero/");
    EXPECT_EQ(Chave(s, QStringLiteral("Description")), "backup malvero");
    // With oneshot the start lasts until the program ends, so TimeoutStartSec is in effect the
    // limit of the whole run.
    EXPECT_EQ(Chave(s, QStringLiteral("Type")), "oneshot");
    EXPECT_EQ(Chave(s, QStringLiteral("TimeoutStartSec")), "72h");
    EXPECT_EQ(Chave(s, QStringLiteral("ExecCondition")), "<ausente>") << "todo dia desde hoje: sem condição";

    const QString m = TextoTimer(t);
    EXPECT_EQ(Chave(m, QStringLiteral("OnCalendar")), "*-*-* 12:10:00");
    EXPECT_EQ(Chave(m, QStringLiteral("Unit")), "zmalvero-diario.service");
    EXPECT_EQ(Chave(m, QStringLiteral("WantedBy")), "timers.target");
    EXPECT_EQ(Chave(m, QStringLiteral("RandomizedDelaySec")), "<ausente>");
    // Um dia com a máquina desligada na hora não se perde.
    EXPECT_EQ(Chave(m, QStringLiteral("Persistent")), "true");

    t.HorasLimite = 0;
    EXPECT_EQ(Chave(TextoServico(t, QDate(2026, 3, 2)), QStringLiteral("TimeoutStartSec")), "infinity");
    t.PastaTrabalho.clear();
    EXPECT_EQ(Chave(TextoServico(t, QDate(2026, 3, 2)), QStringLiteral("WorkingDirectory")), "<ausente>");
}

TEST(UnidadesTarefa, CondicaoDeDiasSoQuandoPrecisa)
{
    const QDate hoje(2026, 3, 2);
    // An interval of one day needs no check once the first day has come, since the timer fires
    // daily. A future first day, or an interval above one, needs it because the calendar
    // expression alone fires every day.
    const struct
    {
        int intervalo;
        QDate primeiro;
        bool precisa;
    } casos[] = {
        {1, hoje, false}, {1, hoje.addDays(-30), false}, {1, hoje.addDays(1), true},
        {2, hoje, true},  {7, hoje.addDays(-3), true},
    };
    for (const auto &c : casos) {
        TzTarefa t = TarefaPadrao();
        t.IntervaloDias = c.intervalo;
        t.PrimeiroDia = c.primeiro;
        EXPECT_EQ(PrecisaCondicao(t, hoje), c.precisa) << c.intervalo << " " << c.primeiro.toString().toStdString();
        EXPECT_EQ(Chave(TextoServico(t, hoje), QStringLiteral("ExecCondition")) != "<ausente>", c.precisa);
    }
    // 2026-03-02 é o dia 20514 desde 1970-01-01.
    EXPECT_THAT(ScriptCondicaoDias(hoje, 3).toStdString(), HasSubstr("/ 86400 - 20514 ))"));
    // The day difference is divided by the interval and a remainder of 0 runs: day 20517 less
    // 20514 is 3, and 3 % 3 is 0.
    EXPECT_THAT(ScriptCondicaoDias(hoje, 3).toStdString(), HasSubstr("% 3 ))"));
}

TEST(UnidadesTarefa, TarefaLidaDasUnidadesVoltaIgual)
{
    // The values are picked where rendering could lose something: blanks at the ends, %, $ and
    // backslashes, quotes, empty fields, an interval of 999 days and a limit of 0 hours.
    const std::function<void(TzTarefa &)> variacoes[] = {
        [](TzTarefa &) {},
        [](TzTarefa &t) { t.Nome = QStringLiteral("backup.v2 diário.job"); },
        [](TzTarefa &t) { t.Comentario = QStringLiteral(" 100% $HOME \\ "); },
        [](TzTarefa &t) { t.Parametros = QStringLiteral("\"/srv/a b/x.zbk\" /auto"); },
        [](TzTarefa &t) {
            t.PastaTrabalho.clear();
            t.Conta.clear();
            t.Comentario.clear();
        },
        [](TzTarefa &t) {
            t.IntervaloDias = 999;
            t.HorasLimite = 0;
            // Habilitada has its own key in the timer text, so it is read back without asking
            // systemctl.
            t.Habilitada = false;
            t.Hora = QTime(0, 0);
        },
        [](TzTarefa &t) {
            t.PrimeiroDia = QDate(2030, 12, 31);
            t.Hora = QTime(23, 59);
        },
    };
    for (const auto &mudar : variacoes) {
        TzTarefa t = TarefaPadrao();
        mudar(t);
        EXPECT_EQ(LerTarefa(Servico(t), TextoTimer(t).toUtf8()), t)
            << t.Nome.toStdString() << "|" << t.Comentario.toStdString();
    }
}

TEST(UnidadesTarefa, UnidadesQueNaoSaoTarefas)
{
    const TzTarefa t = TarefaPadrao();
    const QByteArray s = Servico(t);
    const QByteArray m = TextoTimer(t).toUtf8();
    // Both halves are valid alone; pairing them shows that LerTarefa compares the names in the two
    // texts.
    TzTarefa outra = t;
    outra.Nome = QStringLiteral("outra.job");
    // The damage is done by text replacement: if a key were renamed, replace would change nothing,
    // LerTarefa would succeed and the row would fail. The last row is not valid UTF-8, and as a C
    // string it ends before its zero byte.
    const struct
    {
        QByteArray servico, timer;
        const char *mensagem;
    } casos[] = {
        {"[Unit]\nDescription=x\n[Service]\nExecStart=/bin/true\n", m, "X-zMalveroTarefa"},
        {s, "", "X-zMalveroTarefa"},
        {s, TextoTimer(outra).toUtf8(), "tarefas diferentes"},
        {s, QByteArray(m).replace("X-zMalveroIntervaloDias=1", "X-zMalveroIntervaloDias=x"), "X-zMalveroIntervaloDias"},
        {s, QByteArray(m).replace("X-zMalveroHabilitada=1", "X-zMalveroHabilitada=2"), "X-zMalveroHabilitada"},
        {s, QByteArray(m).replace("X-zMalveroHora=12:10", "X-zMalveroHora=25:10"), "hora de início"},
        {QByteArray(s).replace("X-zMalveroHorasLimite=72", ""), m, "X-zMalveroHorasLimite"},
        {"\xff\xfe\x00", m, "X-zMalveroTarefa"},
    };
    for (const auto &c : casos) {
        try {
            LerTarefa(c.servico, c.timer);
            ADD_FAILURE() << "leu: " << c.mensagem;
        } catch (const EzErro &e) {
            EXPECT_THAT(e.Mensagem().toStdString(), HasSubstr(c.mensagem));
        }
    }
}
