/*
 * Checks how a job path turns into a task name and a parameter string, and which paths would be
 * cut apart in that unquoted string.
 */
#include "backup/agenda/zAgendamento.h"

#include <gtest/gtest.h>

using namespace zAgendamento;

TEST(Agendamento, NomeDaTarefaDoJob)
{
    // Only the last extension of the last path part goes: "backup.v2.zbk" keeps ".v2", the dot in
    // "jobs.d" does not count, and ".zbk" leaves an empty name.
    const struct
    {
        const char *job, *nome;
    } casos[] = {
        {"/srv/jobs/diario.zbk", "diario"},
        {"/srv/jobs/backup.v2.zbk", "backup.v2"},
        {"/srv/jobs/sem_extensao", "sem_extensao"},
        {"/srv/jobs.d/diario", "diario"},
        {"/srv/meus jobs/diário noite.zbk", "diário noite"},
        {"/srv/jobs/.zbk", ""},
        {"diario.zbk", "diario"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(NomeTarefaDoJob(QString::fromUtf8(c.job)), QString::fromUtf8(c.nome)) << c.job;
}

TEST(Agendamento, ParametrosEJobQueNaoChegaInteiro)
{
    EXPECT_EQ(ParametrosTarefa(QStringLiteral("/srv/j.zbk"), false), "/srv/j.zbk /auto");
    EXPECT_EQ(ParametrosTarefa(QStringLiteral("/srv/j.zbk"), true), "/srv/j.zbk /auto /restore");
    EXPECT_EQ(ParametrosTarefa(QStringLiteral("/srv/a b.zbk"), false), "/srv/a b.zbk /auto") << "sem aspas";

    // A blank, a tab or a quote makes the path count as split, and so does an empty path.
    const struct
    {
        const char *job;
        bool partido;
    } casos[] = {
        {"/srv/jobs/diario.zbk", false},  {"/srv/jobs/diário-v2.zbk", false}, {"/srv/meus jobs/diario.zbk", true},
        {"/srv/jobs/diario\t.zbk", true}, {"/srv/\"jobs\"/diario.zbk", true}, {"", true},
    };
    for (const auto &c : casos)
        EXPECT_EQ(JobPartidoNaLinha(QString::fromUtf8(c.job)), c.partido) << c.job;
}
