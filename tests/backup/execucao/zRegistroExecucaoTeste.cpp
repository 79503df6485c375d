/*
 * Checks the text block that records one execution and the log file it is appended to. Most tests
 * start from the same example record, change a few fields and compare the block, whose line order
 * and CRLF endings are part of the contract because the history reader parses it back. The
 * remaining tests write short texts to a temporary folder to check appending, permissions,
 * rotation and what happens when a link occupies the log's name.
 */
#include "backup/execucao/zRegistroExecucao.h"
#include "backup/execucao/zAndamentoExecucao.h"
#include "backup/execucao/zHistoricoExecucao.h"
#include "tests/comum/zTesteUtil.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Returns a fresh record on each call, so a test may change it freely. With no errors set, its
// block ends in SUCESSO even though one archive was not made.
TzRegistroExecucao Exemplo()
{
    TzRegistroExecucao r;
    r.Inicio = QDateTime(QDate(2026, 12, 21), QTime(2, 0, 0));
    r.Fim = QDateTime(QDate(2026, 12, 21), QTime(2, 1, 30));
    r.Job = QStringLiteral("/srv/jobs/diário.zbk");
    // The duration is in milliseconds: 2500 is written as 00:00:02,500.
    r.Bases = {{QStringLiteral("localhost/3050:/dados/erp.fdb -USER SYSDBA"), 123456, 2500, {}}};
    // The -1 values mark an archive that was not made: its line says so in place of the size and
    // entry count, followed by the defect text.
    r.Arquivos = {{QStringLiteral("bk.7z"), 45678, 12, {}, {}},
                  {QStringLiteral("bk_x.7z"), -1, -1, QStringLiteral("não foi criado"), {}}};
    // Destination 0 is where the archives are made, so its line carries no copy count; destination
    // 1 shows its two numbers as 1 de 1.
    r.Destinos = {{0, QStringLiteral("/bk/"), 0, 1}, {1, QStringLiteral("/mnt/copia/"), 1, 1}};
    r.Ftp = QStringLiteral("1 de 1 enviados");
    return r;
}

TEST(RegistroExecucao, BlocoComCadaParteELinhasCrLf)
{
    TzRegistroExecucao r = Exemplo();
    r.Avisos = {QStringLiteral("O servidor ftp porta 21 não oferece TLS")};
    r.Erros = QStringLiteral("Origem não encontrada: /x/\r\nArquivo não foi criado: /bk/bk_x.7z");
    // Compared as std::string so that a failure prints readable text. Optional parts leave no line
    // at all, while an email that was not requested still gets one. Only bk.7z appears under
    // Guardado, as bk_x.7z was never made.
    EXPECT_EQ(
        TextoRegistroExecucao(r).toStdString(),
        std::string("==== zMalveroBackup ====\r\n"
                    "Início: 2026-12-21 02:00:00\r\n"
                    "Fim: 2026-12-21 02:01:30\r\n"
                    "Job: /srv/jobs/diário.zbk\r\n"
                    "Base: localhost/3050:/dados/erp.fdb -USER SYSDBA | backup: 123456 bytes | gbak: 00:00:02,500\r\n"
                    "Arquivo: bk.7z | 45678 bytes | 12 entradas\r\n"
                    "Arquivo: bk_x.7z | não feito | com defeito: não foi criado\r\n"
                    "Destino [0]: /bk/ | onde os arquivos são feitos\r\n"
                    "Destino [1]: /mnt/copia/ | copiados: 1 de 1\r\n"
                    "Guardado [0]: bk.7z\r\n"
                    "FTP: 1 de 1 enviados\r\n"
                    "Email: não pedido\r\n"
                    "Aviso: O servidor ftp porta 21 não oferece TLS\r\n"
                    "Erros:\r\n"
                    "Origem não encontrada: /x/\r\n"
                    "Arquivo não foi criado: /bk/bk_x.7z\r\n"
                    "Resultado: FALHA\r\n"));
    // With the error text gone the heading Erros disappears too, and the result changes from FALHA
    // to SUCESSO.
    r.Erros.clear();
    r.Avisos.clear();
    EXPECT_TRUE(TextoRegistroExecucao(r).endsWith(QStringLiteral("Email: não pedido\r\nResultado: SUCESSO\r\n")));
}

TEST(RegistroExecucao, VerificacaoDeCadaBaseLogoDepoisDaBase)
{
    TzRegistroExecucao r = Exemplo();
    r.Bases.first().Verificacao = QStringLiteral("verificado: 3 tabelas, 120 registros, 00:00:01,500");
    // The line break inside this text must reach the block unchanged, with the next Base line
    // starting right after it.
    r.Bases.append({QStringLiteral("/dados/b.fdb -USER SYSDBA"), 10, 5, QStringLiteral("não verificado: x\r\ny")});
    // A base without verification text gets no Verificação line, which the last check confirms.
    r.Bases.append({QStringLiteral("/dados/c.fdb -USER SYSDBA"), 10, 5, {}});
    const QString t = TextoRegistroExecucao(r);
    EXPECT_TRUE(
        t.contains(QStringLiteral("gbak: 00:00:02,500\r\nVerificação: localhost/3050:/dados/erp.fdb -USER SYSDBA "
                                  "| verificado: 3 tabelas, 120 registros, 00:00:01,500\r\nBase: /dados/b.fdb")))
        << t.toStdString();
    EXPECT_TRUE(
        t.contains(QStringLiteral("Verificação: /dados/b.fdb -USER SYSDBA | não verificado: x\r\ny\r\nBase: ")));
    EXPECT_FALSE(t.contains(QStringLiteral("Verificação: /dados/c.fdb")));
}

TEST(RegistroExecucao, InterrompidaDizOFeitoEONaoFeito)
{
    // Entering a stage completes the one before it. After three entries the first two are done,
    // while compactação, still running, heads the list of what was not done. The initial stage,
    // início, appears in neither list.
    TzAndamentoExecucao andamento(TzAndamentoExecucao::EtapasDoJob(true, false));
    EXPECT_EQ(andamento.Atual(), QStringLiteral("início"));
    andamento.Entrar(QStringLiteral("backup Firebird"));
    andamento.Entrar(QStringLiteral("linhas de comando"));
    andamento.Entrar(QStringLiteral("compactação"));
    TzRegistroExecucao r = Exemplo();
    r.Erros = QStringLiteral("Execução interrompida pelo sinal SIGTERM na etapa: compactação.");
    // Holds only the signal and the stage; the block adds the words before them.
    r.Interrupcao = QStringLiteral("SIGTERM na etapa: ") + andamento.Atual();
    r.Feitas = andamento.Feitas();
    r.NaoFeitas = andamento.NaoFeitas();
    EXPECT_TRUE(TextoRegistroExecucao(r).endsWith(
        QStringLiteral("Interrompido: pelo sinal SIGTERM na etapa: compactação\r\n"
                       "Feito: backup Firebird, linhas de comando\r\n"
                       "Não feito: compactação, conferência dos arquivos, cópias para os destinos, envio FTP, "
                       "fim da execução\r\n"
                       "Resultado: FALHA\r\n")))
        << TextoRegistroExecucao(r).toStdString();
}

// A máquina e o aviso ao monitor entram quando existem; um cancelamento fecha o bloco com
// CANCELADO, mesmo com os erros que ele deixou, e o histórico o lê assim.
TEST(RegistroExecucao, MaquinaMonitoramentoECancelado)
{
    TzRegistroExecucao r = Exemplo();
    r.Maquina = QStringLiteral("srv01.filial.exemplo.com.br");
    r.Monitoramento = QStringLiteral("avisado sucesso (HTTP 200)");
    // Machine and monitoring have fixed places: the first between the job and the bases, the
    // second between the email and the result.
    const QString bloco = TextoRegistroExecucao(r);
    EXPECT_TRUE(
        bloco.contains(QStringLiteral("Job: /srv/jobs/diário.zbk\r\nMáquina: srv01.filial.exemplo.com.br\r\nBase: ")))
        << bloco.toStdString();
    EXPECT_TRUE(bloco.endsWith(
        QStringLiteral("Email: não pedido\r\nMonitoramento: avisado sucesso (HTTP 200)\r\nResultado: SUCESSO\r\n")))
        << bloco.toStdString();
    EXPECT_FALSE(TextoRegistroExecucao(Exemplo()).contains(QStringLiteral("Máquina:")));
    EXPECT_FALSE(TextoRegistroExecucao(Exemplo()).contains(QStringLiteral("Monitoramento:")));

    // Cancellation outranks the errors: the same record without this flag would end in FALHA.
    r.Cancelado = true;
    r.Erros = QStringLiteral("Erro 1223 executando: /bk/7zcomand.sh");
    const QString cancelado = TextoRegistroExecucao(r);
    EXPECT_TRUE(cancelado.endsWith(QStringLiteral("Resultado: CANCELADO\r\n"))) << cancelado.toStdString();
    // Reads the block back as the history does, from UTF-8 bytes and filtered by job path. A
    // change in the wording or order of the block can therefore break this reader as well.
    const QList<TzExecucaoHistorico> h = HistoricoDoJob(cancelado.toUtf8(), {}, r.Job);
    ASSERT_EQ(h.size(), 1);
    EXPECT_EQ(h[0].Resultado, QStringLiteral("CANCELADO"));
    EXPECT_EQ(h[0].Erros, QStringList{r.Erros});
}

TEST(RegistroExecucao, AcrescentaEGiraAoPassarDeUmMebibyte)
{
    QTemporaryDir t;
    ASSERT_TRUE(t.isValid());
    const QString pasta = t.path() + QLatin1Char('/');
    const QString log = pasta + NomeRegistroExecucao;
    // An empty string means the write succeeded; the same holds for the other writes below.
    EXPECT_EQ(GravarRegistroExecucao(pasta, QStringLiteral("um\r\n")), QString());
    EXPECT_EQ(GravarRegistroExecucao(pasta, QStringLiteral("dois\r\n")), QString());
    EXPECT_EQ(zTesteUtil::Ler(log), "um\r\ndois\r\n");
    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(log).constData(), &st), 0);
    // The log may be read and written by its owner only.
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    // Fills the log exactly to the limit, so the next write has to rotate. The full content moves
    // whole to .1, replacing the older copy there, and the new log holds nothing but the new text.
    const QByteArray grande(TamanhoMaximoRegistro, 'x');
    zTesteUtil::Gravar(log, grande);
    zTesteUtil::Gravar(log + QStringLiteral(".1"), "cópia mais antiga");
    EXPECT_EQ(GravarRegistroExecucao(pasta, QStringLiteral("três\r\n")), QString());
    EXPECT_EQ(zTesteUtil::Ler(log), QStringLiteral("três\r\n").toUtf8());
    EXPECT_EQ(zTesteUtil::Ler(log + QStringLiteral(".1")), grande);
}

TEST(RegistroExecucao, LinkNoLugarDoRegistroETrocadoNaoSeguido)
{
    QTemporaryDir t;
    ASSERT_TRUE(t.isValid());
    const QString pasta = t.path() + QLatin1Char('/');
    const QString alvo = pasta + QStringLiteral("alvo");
    zTesteUtil::Gravar(alvo, "intocado");
    ASSERT_TRUE(QFile::link(alvo, pasta + NomeRegistroExecucao));
    // The write still reports success, because the link is replaced rather than treated as an
    // error. Had it been followed, alvo would have ended up as intocado plus the new line.
    EXPECT_EQ(GravarRegistroExecucao(pasta, QStringLiteral("x\r\n")), QString());
    EXPECT_EQ(zTesteUtil::Ler(alvo), "intocado");
    // O link foi trocado por um registro de verdade, sem o conteúdo do alvo.
    EXPECT_FALSE(QFileInfo(pasta + NomeRegistroExecucao).isSymLink());
    EXPECT_EQ(zTesteUtil::Ler(pasta + NomeRegistroExecucao), "x\r\n");
}

} // namespace
