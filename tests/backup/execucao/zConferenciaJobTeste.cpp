/*
 * Checks what a job must satisfy before it is executed. LerJobConferido reads the file and returns
 * its contents or throws EzErro, ExigirChaves then looks for required keys in that result, and
 * ProblemaDosDestinos examines the destination lines without throwing, returning an optional
 * message. The tests compare whole messages, so a change of wording has to be made on both sides.
 */
#include "backup/execucao/zConferenciaJob.h"
#include "shared/zExcecao.h"
#include "tests/comum/zTesteUtil.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(ConferenciaJob, ArquivosQueNaoSaoUmJobInteiro)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString fifo = pasta.filePath(QStringLiteral("fifo.zbk"));
    // Opening a FIFO for reading blocks until a writer appears, and there is none here. The file
    // type must therefore be checked before the open, or this test would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QDir(pasta.path()).mkdir(QStringLiteral("pasta.zbk"));
    // A null QByteArray and an empty one differ here: "" is not null, so vazio.zbk is written with
    // zero bytes, while ausente.zbk is never created. The cut file lacks its final line break, and
    // the one with zeros has the break but NUL bytes in the middle.
    const struct
    {
        const char *nome;
        QByteArray conteudo;  // nulo: o arquivo não é gravado
        const char *problema; // nullptr: serve
    } casos[] = {
        {"bom.zbk", "[zfrmBackup]\r\nEditMascara=YYYY\r\n", nullptr},
        {"so-lf.zbk", "[zfrmBackup]\nEditMascara=YYYY\n", nullptr},
        {"ausente.zbk", QByteArray(), "Arquivo do job não encontrado: "},
        {"pasta.zbk", QByteArray(), "O arquivo do job é uma pasta: "},
        {"fifo.zbk", QByteArray(), "O arquivo do job não é um arquivo comum: "},
        {"vazio.zbk", "", "Arquivo do job vazio: "},
        {"cortado.zbk", "[zfrmBackup]\r\nEditDestino=/bac",
         "Arquivo do job incompleto (cortado no meio da gravação): "},
        {"zeros.zbk", QByteArray("[zfrmBackup]\r\n") + QByteArray(64, '\0') + "\r\n",
         "Arquivo do job incompleto (cortado no meio da gravação): "},
        {"outro.zbk", "[Geral]\r\nChave=1\r\n",
         "O arquivo não é um job do zMalveroBackup (sem a seção [zfrmBackup]): "},
        {"texto.zbk", "só um texto\r\n", "O arquivo não é um job do zMalveroBackup (sem a seção [zfrmBackup]): "},
    };
    for (const auto &c : casos) {
        const QString arquivo = pasta.filePath(QString::fromUtf8(c.nome));
        if (!c.conteudo.isNull())
            zTesteUtil::Gravar(arquivo, c.conteudo);
        // Each case must end on one side only: a good file that throws fails in the catch, and a
        // bad one that is accepted fails on the first check after the read.
        try {
            // O que volta é o job que foi conferido: ninguém precisa lê-lo de novo.
            const TzIniArquivo ini = LerJobConferido(arquivo, QStringLiteral("zfrmBackup"));
            EXPECT_FALSE(c.problema) << c.nome;
            EXPECT_EQ(ini.Ler(QStringLiteral("zfrmBackup"), QStringLiteral("EditMascara")), QStringLiteral("YYYY"))
                << c.nome;
        } catch (const EzErro &e) {
            ASSERT_TRUE(c.problema) << c.nome << ": " << e.Mensagem().toStdString();
            EXPECT_EQ(e.Mensagem(), QString::fromUtf8(c.problema) + arquivo) << c.nome;
        }
    }
}

TEST(ConferenciaJob, ChaveExigidaQueFaltaENomeada)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString sem = pasta.filePath(QStringLiteral("sem.zbk"));
    const QString com = pasta.filePath(QStringLiteral("com.zbk"));
    // EditDestino exists in this file, but under [fb_0]. The key must be in the section asked for,
    // so this still counts as missing.
    zTesteUtil::Gravar(sem, "[zfrmBackup]\r\nEditMascara=YYYY\r\n[fb_0]\r\nEditDestino=/x/\r\n");
    zTesteUtil::Gravar(com, "[zfrmBackup]\r\nEditDestino=\r\n");
    const QStringList exigidas{QStringLiteral("EditDestino")};
    try {
        ExigirChaves(LerJobConferido(sem, QStringLiteral("zfrmBackup")), QStringLiteral("zfrmBackup"), exigidas, sem);
        ADD_FAILURE() << "job sem EditDestino aceito";
    } catch (const EzErro &e) {
        EXPECT_EQ(e.Mensagem(), QStringLiteral("O job não tem a chave EditDestino na seção [zfrmBackup]: ") + sem);
    }
    // Presente, mesmo vazia: quem a conferir é a execução, com a mensagem dela.
    EXPECT_NO_THROW(
        ExigirChaves(LerJobConferido(com, QStringLiteral("zfrmBackup")), QStringLiteral("zfrmBackup"), exigidas, com));
}

TEST(ConferenciaJob, LinhaDeDestinoEmBrancoERecusada)
{
    // The number in the message is the index in the list, counted from 0. A line with only spaces
    // and a tab is as blank as an empty one.
    const struct
    {
        QStringList linhas;
        const char *problema;
    } casos[] = {
        {{"/bk/"}, nullptr},
        {{"/bk/", "/mnt/copia"}, nullptr},
        {{}, "Nenhuma pasta de destino informada."},
        {{""}, "Pasta de destino em branco: linha [0] das pastas de destino."},
        {{"/bk/", "", "/mnt/"}, "Pasta de destino em branco: linha [1] das pastas de destino."},
        {{"/bk/", "  \t"}, "Pasta de destino em branco: linha [1] das pastas de destino."},
    };
    for (const auto &c : casos) {
        const std::optional<QString> p = ProblemaDosDestinos(c.linhas);
        // A null problem converts to an empty QString, the same value that value_or gives when
        // there is no problem, so one comparison covers both outcomes.
        EXPECT_EQ(p.value_or(QString()), QString::fromUtf8(c.problema)) << c.linhas.join(u'|').toStdString();
    }
}

TEST(ConferenciaJob, DestinoAlemDosLimitesDoSistemaERecusado)
{
    const QString nome200(200, u'a');
    QString noLimite = QStringLiteral("/");
    // Starting from 1 byte, each round adds 201, and the loop stops at 4021, since 4222 would pass
    // 4095. The next line adds 73 letters, giving 4094 bytes.
    while (noLimite.size() + nome200.size() + 1 <= 4095)
        noLimite += nome200 + u'/';
    noLimite += QString(4095 - noLimite.size() - 1, u'b'); // a "/" do fim completa 4095 bytes
    // The length includes the final slash, counted even when the line lacks it: 4094 bytes without
    // one count as 4095 and pass, as does the same path with it. One more letter makes 4096 and is
    // refused. Separately, each name in the path may have at most 255 bytes.
    const struct
    {
        QString linha;
        const char *problema;
    } casos[] = {
        {noLimite, nullptr},
        {noLimite + u'/', nullptr},
        {noLimite + u'c', "Pasta de destino longa demais (4096 bytes; o limite do sistema é 4095): linha [1] das "
                          "pastas de destino."},
        {QStringLiteral("a/").repeated(3000000),
         "Pasta de destino longa demais (6000000 bytes; o limite do sistema é 4095): linha [1] das pastas de "
         "destino."},
        {QStringLiteral("/bk/") + QString(255, u'n'), nullptr},
        {QStringLiteral("/bk/") + QString(256, u'n') + QStringLiteral("/x"),
         "Nome longo demais na pasta de destino (256 bytes; o limite do sistema é 255): linha [1] das pastas de "
         "destino: nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn..."},
        // Os bytes contam, não os caracteres: "ç" são dois em UTF-8.
        {QStringLiteral("/bk/") + QString(128, u'ç'),
         "Nome longo demais na pasta de destino (256 bytes; o limite do sistema é 255): linha [1] das pastas de "
         "destino: çççççççççççççççççççç..."},
    };
    for (const auto &c : casos) {
        // A good line goes first, so the problem must be reported at index 1, showing that the
        // check goes beyond the first line.
        const std::optional<QString> p = ProblemaDosDestinos({QStringLiteral("/bk/"), c.linha});
        EXPECT_EQ(p.value_or(QString()), QString::fromUtf8(c.problema)) << c.linha.left(60).toStdString();
    }
}

} // namespace
