/*
 * Checks the report made after a recovery, from its raw sources to its final text. Record counts
 * are read from the gbak log and from the gstat output, matched by table name and compared to find
 * losses, while indexes and constraints that could not be activated are listed with the keys that
 * violate them. Another check decides from the gbak messages whether a restore failed on
 * constraints alone. Unknown counts are held as -1 and must stay distinct from a real zero, since
 * the totals and the loss check depend on it.
 */
#include "dbmender/zRelatorioRecuperacao.h"
#include "dbmender/zChavesVioladas.h"
#include "dbmender/zContagemGstat.h"
#include "dbmender/zRecuperacaoAvancada.h"
#include "shared/zContagemGbak.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

TEST(RelatorioRecuperacao, RegistrosDoLogDoBackup)
{
    // Trecho de um log -v real do gbak do Firebird 3, com CR LF e uma tabela vazia.
    const QString log = QStringLiteral("gbak:    writing table CLIENTE\r\n"
                                       "gbak:         writing column CLIENTE_ID\r\n"
                                       "gbak:    writing data for table PEDIDO\r\n"
                                       "gbak:800 records written\r\n"
                                       "gbak:    writing data for table CLIENTE\r\n"
                                       "gbak:438 records written\r\n"
                                       "gbak:    writing data for table VAZIA\r\n"
                                       "gbak:0 records written\r\n"
                                       "gbak:    writing index RDB$PRIMARY1\r\n");
    // The list follows the order of the "writing data" lines, so PEDIDO comes before CLIENTE
    // although CLIENTE is named first in the "writing table" line. A table with 0 records stays in
    // the list, because its zero is a known count.
    const QList<QPair<QString, qint64>> esperado{
        {QStringLiteral("PEDIDO"), 800}, {QStringLiteral("CLIENTE"), 438}, {QStringLiteral("VAZIA"), 0}};
    EXPECT_EQ(ContagemGbak(log), esperado);
    EXPECT_TRUE(ContagemGbak(QString()).isEmpty());
}

TEST(RelatorioRecuperacao, ContagensTotalEVeredito)
{
    TzRelatorioRecuperacao r;
    r.Banco = QStringLiteral("/d/mRECUPERADO.fdb");
    // The first list holds the backup counts and the second those of the new database. The result
    // keeps the backup order and puts tables found only in the database at the end, which is why
    // PEDIDO is at 0 and NOVA at 2.
    r.Tabelas = CompararContagens(
        {{QStringLiteral("PEDIDO"), 800}, {QStringLiteral("CLIENTE"), 438}},
        {{QStringLiteral("CLIENTE"), 438}, {QStringLiteral("PEDIDO"), 790}, {QStringLiteral("NOVA"), 3}});
    ASSERT_EQ(r.Tabelas.size(), 3);
    EXPECT_EQ(r.Tabelas[0].Tabela, QStringLiteral("PEDIDO"));
    EXPECT_EQ(r.Tabelas[0].NoBanco, 790);
    EXPECT_EQ(r.Tabelas[2].NoBackup, 0); // o backup não a tinha
    // The database has 790 + 438 + 3 = 1231 records and the backup 800 + 438 + 0 = 1238.
    EXPECT_EQ(r.Total(), QStringLiteral("1231 de 1238 registros recuperados"));
    // Until Validado is set the verdict says that no validation was made, so a missing validation
    // cannot pass for a good result.
    EXPECT_EQ(r.Veredito(), QStringLiteral("Validação (gfix -v -full): não feita."));
    r.Validado = true;
    EXPECT_EQ(r.Veredito(), QStringLiteral("Validação (gfix -v -full): nenhum erro no banco novo."));
    // The inner braces hold the index, its table, the constraint, the constraint type and the
    // parent index. The 66 is the number of violating records, and FOREIGN KEY is what makes the
    // text speak of a missing parent record.
    r.Falhas << TzFalhaAtivacao{{QStringLiteral("RDB$FOREIGN3"), QStringLiteral("PEDIDO"), QStringLiteral("INTEG_5"),
                                 QStringLiteral("FOREIGN KEY"), QStringLiteral("RDB$PRIMARY1")},
                                QString(),
                                66,
                                {},
                                false};
    const QString texto = r.Texto();
    // The columns are padded with blanks, so a change of width breaks this text. The last one is
    // database minus backup, 790 - 800 = -10.
    EXPECT_TRUE(texto.contains(QStringLiteral("PEDIDO                                 800        790        -10")))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral(
        "Não ativado: INTEG_5 (FOREIGN KEY em PEDIDO, índice RDB$FOREIGN3): 66 registros violam (sem o registro pai)")))
        << texto.toStdString();

    // Sem log do backup: só o que o banco tem.
    TzRelatorioRecuperacao s;
    s.Tabelas = CompararContagens({}, {{QStringLiteral("T"), 5}});
    // Without any backup count the value is -1, not the 0 that NOVA got above, and the total then
    // gives only the records in the database.
    EXPECT_EQ(s.Tabelas[0].NoBackup, -1);
    EXPECT_EQ(s.Total(), QStringLiteral("5 registros no banco novo"));
}

TEST(RelatorioRecuperacao, FalhaSoEmRestricoes)
{
    const struct
    {
        const char *resultado;
        // True needs at least one constraint or duplicate key error and no error of another kind.
        // The lines that come with such an error, like "Problematic key value" or "Cannot
        // deactivate index", do not spoil it, but one I/O error beside a violated foreign key
        // does. The closing "Exiting before completion" line alone proves nothing and gives false.
        bool soRestricoes;
    } casos[] = {
        {"gbak: ERROR:violation of FOREIGN KEY constraint \"INTEG_5\" on table \"PEDIDO\"", true},
        {"gbak: ERROR:attempt to store duplicate value (visible to active transactions) in unique index \"IX_T\"\r\n"
         "gbak: ERROR:    Problematic key value is (<expression> = 0)\r\n"
         "gbak:Exiting before completion due to errors",
         true},
        // Chave primária repetida, como o gbak do Firebird 3 a diz ao recriar o índice.
        {"gbak: ERROR:violation of PRIMARY or UNIQUE KEY constraint \"INTEG_2\" on table \"T\"\r\n"
         "gbak: ERROR:    Problematic key value is (\"ID\" = 1094861575)\r\n"
         "gbak: ERROR:action cancelled by trigger (2) to preserve data integrity\r\n"
         "gbak: ERROR:    Cannot deactivate index used by an integrity constraint\r\n"
         "gbak:Exiting before completion due to errors",
         true},
        {"gbak: ERROR:action cancelled by trigger (3) to preserve data integrity\r\n"
         "gbak: ERROR:    Cannot deactivate index used by an integrity constraint",
         true},
        {"gbak: ERROR:violation of FOREIGN KEY constraint \"X\"\r\ngbak: ERROR:I/O error during \"read\"", false},
        {"gbak: ERROR:cannot open backup file m.fbk", false},
        {"gbak:Exiting before completion due to errors", false},
        {"", false},
    };
    for (const auto &c : casos)
        EXPECT_EQ(FalhouSoEmRestricoes(QString::fromUtf8(c.resultado)), c.soRestricoes) << c.resultado;
}

TEST(RelatorioRecuperacao, ContagemDoGstat)
{
    // Trecho real do fbstat -r (Firebird 3); as tabelas do sistema ficam de fora.
    const QString saida = QStringLiteral("RDB$PAGES (0)\n"
                                         "    Average record length: 4.00, total records: 120\n"
                                         "GRANDE (128)\n"
                                         "    Primary pointer page: 173, Index root page: 174\n"
                                         "    Average record length: 14.00, total records: 25000\n"
                                         "Minúscula x (130)\n"
                                         "    Average record length: 9.00, total records: 1\n"
                                         "VAZIA (129)\n"
                                         "    Average record length: 0.00, total records: 0\n");
    // A table name is the text before the number in parentheses, so it may hold blanks and
    // accents, as in "Minúscula x". The order is that of the output, not that of the numbers: 128,
    // 130, 129.
    const QList<QPair<QString, qint64>> esperado{
        {QStringLiteral("GRANDE"), 25000}, {QStringLiteral("Minúscula x"), 1}, {QStringLiteral("VAZIA"), 0}};
    EXPECT_EQ(ContagemGstat(saida), esperado);
    EXPECT_TRUE(ContagemGstat(QString()).isEmpty());
}

TEST(RelatorioRecuperacao, TabelasQuePerderamRegistros)
{
    const struct
    {
        // The counts go in the order backup, new database, original file, with -1 for unknown.
        TzContagemTabela contagem;
        bool perdeu;
    } casos[] = {
        {{QStringLiteral("A"), 800, 800, 800}, false},
        {{QStringLiteral("B"), 7828, 7828, 8000}, true}, // o backup não leu tudo o que o arquivo tinha
        {{QStringLiteral("C"), 8000, 0, -1}, true},      // nada voltou
        {{QStringLiteral("D"), 10, -1, -1}, true},       // a tabela nem está no banco novo
        {{QStringLiteral("E"), -1, 5, -1}, false},       // sem contagens de origem: não se sabe
        {{QStringLiteral("F"), 0, 0, 0}, false},
    };
    TzRelatorioRecuperacao r;
    for (const auto &c : casos) {
        // A table lost records when the new database has fewer than a known source count. B
        // matches its backup at 7828 but is short of the 8000 in the file, so comparing with the
        // backup alone would miss 172 records.
        EXPECT_EQ(c.contagem.Perdeu(), c.perdeu) << c.contagem.Tabela.toStdString();
        r.Tabelas << c.contagem;
    }
    // The texts put the file first, unlike the fields. An unknown file count is written as "-",
    // while a table absent from the new database, D with -1, is written as 0.
    EXPECT_EQ(r.Perdas(), (QStringList{QStringLiteral("B (arquivo 8000, backup 7828, banco 7828)"),
                                       QStringLiteral("C (arquivo -, backup 8000, banco 0)"),
                                       QStringLiteral("D (arquivo -, backup 10, banco 0)")}));
    const QString texto = r.Texto();
    // The columns are backup, database, difference and file. The difference refers to the backup
    // and is 0 for B, so it is the asterisk that reveals the loss.
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("\nB +7828 +7828 +0 +8000 \\*\r"))))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Atenção: a recuperação perdeu registros (*) em: B (arquivo 8000")));
    // As contagens do arquivo entram pelo nome.
    const QList<TzContagemTabela> t =
        CompararContagens({{QStringLiteral("T"), 5}}, {{QStringLiteral("T"), 5}}, {{QStringLiteral("T"), 9}});
    // The size must be asserted first, as t[0] on an empty list would be invalid.
    ASSERT_EQ(t.size(), 1);
    EXPECT_EQ(t[0].NoArquivo, 9);
    EXPECT_TRUE(t[0].Perdeu());
}

TEST(RelatorioRecuperacao, ChavesVioladasNaTelaENoArquivo)
{
    // Two records point to parents that do not exist. The key and its records are added below, and
    // the constraint type decides the wording: "Pai que falta" for a foreign key, "Repetido" for a
    // primary key.
    TzFalhaAtivacao orfaos{{QStringLiteral("RDB$FOREIGN4"), QStringLiteral("F"), QStringLiteral("INTEG_7"),
                            QStringLiteral("FOREIGN KEY"), QStringLiteral("RDB$PRIMARY1")},
                           QString(),
                           2,
                           {},
                           false};
    orfaos.Chaves << TzChaveViolada{QStringLiteral("\"ID\" = '5'"),
                                    {QStringLiteral("\"ID\" = '5'"), QStringLiteral("\"ID\" = '9'")}};
    TzFalhaAtivacao repetidas{{QStringLiteral("RDB$PRIMARY1"), QStringLiteral("T"), QStringLiteral("INTEG_2"),
                               QStringLiteral("PRIMARY KEY"), QString()},
                              QString(),
                              50,
                              {},
                              false};
    // Makes 25 keys with two records each, which gives the 50 violations declared above. The
    // number is padded to two digits so that each RDB$DB_KEY has 16 hexadecimal digits: 8 + 2 + 6.
    for (int i = 0; i < 25; ++i) {
        const QString n = QStringLiteral("%1").arg(i, 2, 10, QChar('0'));
        repetidas.Chaves << TzChaveViolada{QStringLiteral("\"ID\" = '%1'").arg(i),
                                           {QStringLiteral("RDB$DB_KEY = x'80000000") + n + QStringLiteral("000000'"),
                                            QStringLiteral("RDB$DB_KEY = x'81000000") + n + QStringLiteral("000000'")}};
    }
    // Says that the search itself stopped early, which is separate from the screen limit and adds
    // a line of its own at the end.
    repetidas.ChavesCortadas = true;

    EXPECT_EQ(
        LinhasChaves(orfaos),
        QStringList{QStringLiteral("    Pai que falta: \"ID\" = '5' (2 registro(s)): \"ID\" = '5'; \"ID\" = '9'")});
    const QStringList tela = LinhasChaves(repetidas, TzRelatorioRecuperacao::LimiteChavesNaTela);
    // The two extra lines are the count of keys left out and the notice of the cut list. With 25
    // keys and 5 left out, the limit is 20.
    ASSERT_EQ(tela.size(), TzRelatorioRecuperacao::LimiteChavesNaTela + 2);
    EXPECT_EQ(tela.first(),
              QStringLiteral("    Repetido: \"ID\" = '0' (2 registro(s)): RDB$DB_KEY = x'8000000000000000'; "
                             "RDB$DB_KEY = x'8100000000000000'"));
    EXPECT_EQ(tela.at(tela.size() - 2), QStringLiteral("    ... e mais 5 chave(s)"));
    EXPECT_EQ(tela.last(), QStringLiteral("    (a lista parou no limite de registros; há mais)"));

    // O relatório mostra as primeiras e aponta o arquivo; o arquivo tem todas.
    TzRelatorioRecuperacao r;
    r.Falhas = {orfaos, repetidas};
    r.ArquivoChaves = QStringLiteral("/d/mRECUPERADO_chaves_violadas.txt");
    const QString texto = r.Texto();
    EXPECT_TRUE(
        texto.contains(QStringLiteral("Não ativado: INTEG_7 (FOREIGN KEY em F, índice RDB$FOREIGN4): 2 "
                                      "registros violam (sem o registro pai)\r\n    Pai que falta: \"ID\" = '5'")))
        << texto.toStdString();
    // The keys start at 0, so the twentieth and last one shown is '19' and '20' must be absent.
    // The closing quote and blank keep the search from matching part of another number.
    EXPECT_TRUE(texto.contains(QStringLiteral("Repetido: \"ID\" = '19' ")));
    EXPECT_FALSE(texto.contains(QStringLiteral("Repetido: \"ID\" = '20' ")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Chaves violadas e seus registros, todas, em: ") + r.ArquivoChaves));
    const QString arquivo = TextoChavesVioladas(QStringLiteral("/d/mRECUPERADO.fdb"), r.Falhas);
    EXPECT_TRUE(
        arquivo.startsWith(QStringLiteral("Chaves que impedem índices e restrições de /d/mRECUPERADO.fdb\r\n")));
    EXPECT_TRUE(arquivo.contains(QStringLiteral("Repetido: \"ID\" = '24' ")));
    // The file is built without the screen limit, so key '24' is there and no line counts omitted
    // keys.
    EXPECT_FALSE(arquivo.contains(QStringLiteral("e mais")));
    EXPECT_TRUE(TemChavesVioladas(r.Falhas));
    EXPECT_FALSE(TemChavesVioladas({}));
}
