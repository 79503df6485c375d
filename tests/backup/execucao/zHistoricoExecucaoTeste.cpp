/*
 * Checks that the history of a job can be rebuilt from the log. Bloco produces its input through
 * TextoRegistroExecucao, the log writer itself, so writer and reader have to agree on the format;
 * handwritten bytes cover blocks in other shapes. LerBlocosRegistro turns log bytes into runs, and
 * HistoricoDoJob takes the current and the rotated log and returns the runs of one job, newest
 * first.
 */
#include "backup/execucao/zHistoricoExecucao.h"
#include "backup/execucao/zRegistroExecucao.h"

#include <gtest/gtest.h>

namespace {

// One run in December 2026, from 02:00:00 to 02:03:05, which is the 185 seconds checked later. The
// day identifies the run in the results and also names its archive: day 20 gives bk20.zip.
QByteArray Bloco(const QString &_AJob, int _ADia, const QString &_AErros = {})
{
    TzRegistroExecucao r;
    r.Inicio = QDateTime(QDate(2026, 12, _ADia), QTime(2, 0, 0));
    r.Fim = QDateTime(QDate(2026, 12, _ADia), QTime(2, 3, 5));
    r.Job = _AJob;
    r.Arquivos = {{QStringLiteral("bk%1.zip").arg(_ADia), 4567, 3, {}, {}}};
    // The result is not set here: it follows from the errors. An empty text reads back as SUCESSO,
    // a filled one as FALHA.
    r.Erros = _AErros;
    return TextoRegistroExecucao(r).toUtf8();
}

const QString JobA = QStringLiteral("/srv/a/diario.zbk");

// O que o registro escreve volta inteiro: início, duração, resultado, arquivos e erros.
TEST(HistoricoExecucao, LeOQueORegistroEscreveDoMaisNovoParaOMaisAntigo)
{
    // Blocks stand in the order they were logged, oldest first, and day 21 belongs to another job
    // with the same file name. The rotated log holds the older day 10, so the expected order is
    // 22, 20, 10.
    const QByteArray atual =
        Bloco(JobA, 20) + Bloco(QStringLiteral("/srv/b/diario.zbk"), 21)
        + Bloco(JobA, 22, QStringLiteral("Origem não encontrada: /x/\r\nArquivo não foi criado: y"));
    const QByteArray girado = Bloco(JobA, 10);
    const QList<TzExecucaoHistorico> h = HistoricoDoJob(atual, girado, JobA);
    // This must be an ASSERT: with a shorter list, the h[0] to h[2] below would read past its end.
    ASSERT_EQ(h.size(), 3);
    EXPECT_EQ(h[0].Inicio.date().day(), 22);
    EXPECT_EQ(h[1].Inicio.date().day(), 20);
    EXPECT_EQ(h[2].Inicio.date().day(), 10);
    EXPECT_EQ(h[0].Resultado, QStringLiteral("FALHA"));
    EXPECT_EQ(h[0].Erros,
              (QStringList{QStringLiteral("Origem não encontrada: /x/"), QStringLiteral("Arquivo não foi criado: y")}));
    EXPECT_EQ(h[1].Resultado, QStringLiteral("SUCESSO"));
    EXPECT_TRUE(h[1].Erros.isEmpty());
    EXPECT_EQ(h[1].Arquivos, QStringList{QStringLiteral("bk20.zip (4567 bytes)")});
    EXPECT_EQ(h[1].Segundos(), 185);
    EXPECT_EQ(TextoDuracao(h[1].Segundos()), QStringLiteral("3 min 05 s"));
    // Texto keeps the block from its header to the result line, with plain \n between lines and no
    // break at the end.
    EXPECT_TRUE(h[0].Texto.startsWith(QStringLiteral("==== zMalveroBackup ====\nInício: 2026-12-22")));
    EXPECT_TRUE(h[0].Texto.endsWith(QStringLiteral("Resultado: FALHA")));
}

// Registros que esta versão não escreveu (cortados, de outra versão, em 1252, com lixo)
// nunca falham: o que se entende aparece, o resto fica no texto do bloco.
TEST(HistoricoExecucao, RegistrosEstranhosNuncaFalham)
{
    // The order of the rows matters: "outra versão" and "1252" are used again after the loop as
    // casos[5] and casos[6], so a row inserted before them shifts those indexes.
    const struct
    {
        const char *nome;
        QByteArray registro;
        qsizetype blocos;
        QString resultado; // do último bloco
    } casos[] = {
        {"vazio", {}, 0, {}},
        {"lixo sem cabeçalho", QByteArray("\x01\x02qualquer coisa\r\nResultado: SUCESSO\r\n", 37), 0, {}},
        {"cortado no meio", Bloco(JobA, 1).left(60), 1, QStringLiteral("INCOMPLETO")},
        {"cancelado", Bloco(JobA, 2).replace("Resultado: SUCESSO", "Resultado: CANCELADO"), 1,
         QStringLiteral("CANCELADO")},
        {"interrompido sem resultado",
         QByteArray("==== zMalveroBackup ====\r\nInício: 2026-12-03 02:00:00\r\nJob: /srv/a/diario.zbk\r\n"
                    "Interrompido: pelo sinal SIGTERM\r\n"),
         1, QStringLiteral("INTERROMPIDO")},
        {"outra versão", QByteArray("==== zMalveroBackup ====\r\nChaveNova: 1\r\nInício: ontem\r\nResultado: OK\r\n"),
         1, QStringLiteral("OK")},
        {"1252", QByteArray("==== zMalveroBackup ====\r\nJob: /srv/a/di\xe1rio.zbk\r\nResultado: SUCESSO\r\n"), 1,
         QStringLiteral("SUCESSO")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        const QList<TzExecucaoHistorico> b = LerBlocosRegistro(c.registro);
        ASSERT_EQ(b.size(), c.blocos);
        // Rows that expect no block stop at the size check, since constLast needs a non-empty
        // list. A block cut before its result line reads as INCOMPLETO, while an unfamiliar result
        // such as OK is kept as written.
        if (c.blocos) {
            EXPECT_EQ(b.constLast().Resultado, c.resultado);
        }
    }
    // Como o registro escreve uma execução parada por um sinal: com erros e o resultado FALHA.
    TzRegistroExecucao parada;
    parada.Job = JobA;
    parada.Erros = QStringLiteral("Interrompido pelo sinal SIGTERM");
    parada.Interrupcao = QStringLiteral("SIGTERM na etapa Zip");
    parada.Feitas = {QStringLiteral("Firebird")};
    parada.NaoFeitas = {QStringLiteral("Zip"), QStringLiteral("Cópias")};
    const QList<TzExecucaoHistorico> p = LerBlocosRegistro(TextoRegistroExecucao(parada).toUtf8());
    ASSERT_EQ(p.size(), 1);
    // The interruption takes precedence over the FALHA in the block, while the error text is still
    // returned.
    EXPECT_EQ(p[0].Resultado, QStringLiteral("INTERROMPIDO"));
    EXPECT_EQ(p[0].Erros, QStringList{QStringLiteral("Interrompido pelo sinal SIGTERM")});

    // The byte E1 followed by "r" is not valid UTF-8, so the path must be read as 1252, where that
    // byte is "á".
    const QList<TzExecucaoHistorico> latino = LerBlocosRegistro(casos[6].registro);
    EXPECT_EQ(latino.constFirst().Job, QStringLiteral("/srv/a/diário.zbk"));
    // "ontem" is not a date: the block is kept with an invalid start, and Segundos answers -1
    // instead of a duration.
    EXPECT_FALSE(LerBlocosRegistro(casos[5].registro).constFirst().Inicio.isValid());
    EXPECT_EQ(LerBlocosRegistro(casos[5].registro).constFirst().Segundos(), -1);
}

// O job é o da linha "Job:", como digitado ou pelo caminho absoluto; outro com o mesmo nome
// de arquivo, noutra pasta, não entra.
TEST(HistoricoExecucao, SoAsExecucoesDoJob)
{
    // Day 2 is in another folder and day 4 has no job. The path of day 3 reduces to
    // /srv/a/diario.zbk, so it counts together with day 1.
    const QByteArray registro = Bloco(JobA, 1) + Bloco(QStringLiteral("/srv/b/diario.zbk"), 2)
                                + Bloco(QStringLiteral("/srv/a/./x/../diario.zbk"), 3) + Bloco(QString(), 4);
    const QList<TzExecucaoHistorico> h = HistoricoDoJob(registro, {}, JobA);
    ASSERT_EQ(h.size(), 2);
    EXPECT_EQ(h[0].Inicio.date().day(), 3);
    EXPECT_EQ(h[1].Inicio.date().day(), 1);
    // An empty job name is not a wildcard: it matches only the block of day 4, whose job is empty
    // too.
    EXPECT_TRUE(HistoricoDoJob(registro, {}, QString()).size() == 1);
}

} // namespace
