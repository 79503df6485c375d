/*
 * Feeds gbak verbose logs to ContagemGbak and compares the resulting list of table names and
 * record counts, exactly and in log order. Each case is a row with a label, the log and the
 * expected pairs, and one loop runs them.
 */
#include "shared/zContagemGbak.h"

#include <gtest/gtest.h>

namespace {
using Contagens = QList<QPair<QString, qint64>>;
}

// A "data for table" line opens an entry with 0, and each count line after it replaces the number
// instead of adding to it: GRANDE goes 10000, 20000, 25000 and ends at 25000, not 55000. The name
// runs to the end of the line, so spaces stay in it; a quoted name loses its outer quotes and its
// doubled quotes become single.
TEST(ContagemGbak, UltimaContagemDeCadaTabela)
{
    // Trechos de logs -v reais do gbak do Firebird 3 (backup e restauração).
    const struct
    {
        const char *caso;
        QString log;
        // Compared as a list, so the order of the tables counts as well as their numbers.
        Contagens esperado;
    } casos[] = {
        {"backup com contagens parciais a cada 10.000",
         QStringLiteral("gbak:    writing table GRANDE\r\n"
                        "gbak:    writing data for table GRANDE\r\n"
                        "gbak:10000 records written\r\n"
                        "gbak:20000 records written\r\n"
                        "gbak:25000 records written\r\n"
                        "gbak:    writing data for table PEQUENA\r\n"
                        "gbak:438 records written\r\n"
                        "gbak:writing index RDB$PRIMARY1\r\n"),
         {{QStringLiteral("GRANDE"), 25000}, {QStringLiteral("PEQUENA"), 438}}},
        {"tabela vazia e nome com espaço e acento",
         QStringLiteral("gbak:    writing data for table Minúscula x\n"
                        "gbak:1 records written\n"
                        "gbak:    writing data for table VAZIA\n"
                        "gbak:0 records written\n"),
         {{QStringLiteral("Minúscula x"), 1}, {QStringLiteral("VAZIA"), 0}}},
        {"restauração, contagens recuadas",
         QStringLiteral("gbak:restoring table GRANDE\n"
                        "gbak:restoring data for table GRANDE\n"
                        "gbak:   10000 records restored\n"
                        "gbak:   20000 records restored\n"
                        "gbak:   20000 records restored\n"
                        "gbak:    restoring index RDB$PRIMARY1\n"),
         {{QStringLiteral("GRANDE"), 20000}}},
        {"Firebird 4: nome entre aspas",
         QStringLiteral("gbak:    writing data for table \"ITEM \"\"A\"\"\"\n"
                        "gbak:7 records written\n"),
         {{QStringLiteral("ITEM \"A\""), 7}}},
        {"erro no meio: vale a última contagem vista; tabela sem contagem fica 0",
         QStringLiteral("gbak:    writing data for table T\n"
                        "gbak:10000 records written\n"
                        "gbak: ERROR:database file appears corrupt ()\n"
                        "gbak:    writing data for table U\n"),
         {{QStringLiteral("T"), 10000}, {QStringLiteral("U"), 0}}},
        {"contagem antes de qualquer tabela e linhas parecidas não contam",
         QStringLiteral("gbak:5 records written\n"
                        "gbak:    writing data for table T\n"
                        "gbak:    writing column 12 records written x\n"
                        "gbak:3 records written\n"),
         {{QStringLiteral("T"), 3}}},
        {"vazio", QString(), {}},
    };
    // EXPECT lets the remaining cases run after a failure, and the label tells which log went
    // wrong.
    for (const auto &c : casos)
        EXPECT_EQ(ContagemGbak(c.log), c.esperado) << c.caso;
}
