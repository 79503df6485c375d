/*
 * Exercises, on files in a temporary folder, the steps that surround a backup or restore: picking
 * the errors out of a log, deleting a file with waits, moving a file aside to a free name, and
 * keeping a record of the moves. The hold of a server on its database is imitated with a file
 * lock, so Firebird is not needed. A file in use is reported in two ways: AfastarParaNomeLivre
 * returns the error number, while ApagarComEspera and TzMovimentosArquivo throw.
 */
#include "dbmender/zArquivosTrabalho.h"
#include "dbmender/zBancoEmUso.h"
#include "dbmender/zMovimentosArquivo.h"
#include "shared/zExcecao.h"
#include "tests/comum/zTesteUtil.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
class ArquivosTrabalho : public ::testing::Test
{
protected:
    // Each test gets a new folder, so the numbered names start again from _1.
    QTemporaryDir dir;
    QString Caminho(const QString &_ANome) const { return dir.filePath(_ANome); }
};

// Trava do servidor simulada: flock exclusivo por outra abertura.
int travar(const QString &_AArquivo)
{
    // An flock belongs to the opening of the file and not to the process, so this lock also stands
    // against another opening made by the same test. It lasts until the returned descriptor is
    // closed, which is up to the caller.
    const int fd = ::open(QFile::encodeName(_AArquivo).constData(), O_RDONLY);
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    return fd;
}
} // namespace

TEST_F(ArquivosTrabalho, ErrosDoLogSoAsLinhasComERROR)
{
    // ERROR has to be in capitals, so the closing line "due to errors" stays out. Lines may end in
    // CRLF, LF or a lone CR; the result is joined with CRLF and has none at the end. The UTF-16
    // case gives its lengths, 2 and 18 bytes for nine characters, because its zero bytes would
    // otherwise end the string early.
    const struct
    {
        QByteArray conteudo;
        const char *esperado;
    } casos[] = {
        {"gbak:opened file x\r\ngbak: ERROR:record from transaction 9 is stuck in limbo\r\n"
         "gbak: ERROR:gds_$start_request failed\r\ngbak:Exiting before completion due to errors\r\n",
         "gbak: ERROR:record from transaction 9 is stuck in limbo\r\ngbak: ERROR:gds_$start_request failed"},
        {"ok\nERROR: Backup incomplete\n", "ERROR: Backup incomplete"},
        {"a\rgbak: ERROR:cr\rb", "gbak: ERROR:cr"},
        {"gbak: error: minúsculas não contam\nErro:\n", ""},
        {"", ""},
        // Windows-1252 de um log feito no Windows, e UTF-16 com BOM.
        {"gbak: ERROR:arquivo n\xE3o encontrado\r\n", "gbak: ERROR:arquivo não encontrado"},
        {QByteArray("\xFF\xFE", 2) + QByteArray("E\0R\0R\0O\0R\0:\0x\0\n\0y\0", 18), "ERROR:x"},
    };
    for (const auto &c : casos) {
        zTesteUtil::Gravar(Caminho("b.fbk.log"), c.conteudo);
        EXPECT_EQ(ErrosDoLog(Caminho("b.fbk.log")), QString::fromUtf8(c.esperado)) << c.conteudo.toStdString();
    }
}

TEST_F(ArquivosTrabalho, ErrosDoLogSemArquivoEhErro)
{
    // An empty result means a log without errors, so a log that cannot be read has to throw and
    // not return an empty string.
    try {
        ErrosDoLog(Caminho("sumiu.log"));
        FAIL() << "esperava EzErro";
    } catch (const EzErro &e) {
        EXPECT_TRUE(e.Mensagem().contains(Caminho("sumiu.log"))) << e.Mensagem().toStdString();
    }
}

TEST_F(ArquivosTrabalho, ApagarComEspera)
{
    int esperas = 0;
    const auto contar = [&] { ++esperas; };
    // A file that is already absent counts as deleted: no wait and no error.
    ApagarComEspera(Caminho("ausente"), contar);
    EXPECT_EQ(esperas, 0);
    zTesteUtil::Gravar(Caminho("x.fbk"), "1");
    ApagarComEspera(Caminho("x.fbk"), contar);
    // The wait comes before the attempt, so even a file that nobody holds costs one.
    EXPECT_EQ(esperas, 1);
    EXPECT_FALSE(QFile::exists(Caminho("x.fbk")));
}

TEST_F(ArquivosTrabalho, ApagarComEsperaDesisteDeBancoEmUso)
{
    const QString banco = Caminho("xNOVO.fdb");
    zTesteUtil::Gravar(banco, "dados");
    const int fd = travar(banco);
    int esperas = 0;
    try {
        ApagarComEspera(banco, [&] { ++esperas; });
        // ADD_FAILURE lets the test go on to close the descriptor; FAIL would return from here
        // with the lock still held.
        ADD_FAILURE() << "esperava EzErro";
    } catch (const EzErro &e) {
        EXPECT_TRUE(e.Mensagem().contains(QString::number(EBUSY))) << e.Mensagem().toStdString();
    }
    // The callback runs 31 times before the function gives up, and the file is still there
    // afterwards.
    EXPECT_EQ(esperas, 31);
    EXPECT_TRUE(QFile::exists(banco));
    ::close(fd);
}

TEST_F(ArquivosTrabalho, ApagarComEsperaEsperaOBancoSerSolto)
{
    const QString banco = Caminho("xNOVO.fdb");
    zTesteUtil::Gravar(banco, "dados");
    const int fd = travar(banco);
    // O servidor solta o banco durante a terceira espera: a terceira tentativa apaga.
    int esperas = 0;
    ApagarComEspera(banco, [&] {
        if (++esperas == 3)
            ::close(fd);
    });
    EXPECT_EQ(esperas, 3);
    EXPECT_FALSE(QFile::exists(banco));
}

TEST_F(ArquivosTrabalho, AfastarParaNomeLivreGuardaOsAnteriores)
{
    // Each round finds one more name taken, so the files become m_1, m_2 and m_3, and the lowest
    // number is the oldest.
    for (const char *conteudo : {"primeiro", "segundo", "terceiro"}) {
        zTesteUtil::Gravar(Caminho("m.fbk"), conteudo);
        EXPECT_EQ(AfastarParaNomeLivre(Caminho("m.fbk")), 0);
        EXPECT_FALSE(QFile::exists(Caminho("m.fbk")));
    }
    EXPECT_EQ(zTesteUtil::Ler(Caminho("m_1.fbk")), QByteArray("primeiro"));
    EXPECT_EQ(zTesteUtil::Ler(Caminho("m_2.fbk")), QByteArray("segundo"));
    EXPECT_EQ(zTesteUtil::Ler(Caminho("m_3.fbk")), QByteArray("terceiro"));
    // Nothing to move is a success, also reported as 0.
    EXPECT_EQ(AfastarParaNomeLivre(Caminho("nada.fbk")), 0);

    const QString banco = Caminho("v.fdb");
    zTesteUtil::Gravar(banco, "em uso");
    const int fd = travar(banco);
    EXPECT_EQ(AfastarParaNomeLivre(banco), EBUSY);
    QStringList log;
    TzMovimentosArquivo movimentos({[&](const QString &_AL) { log << _AL; }, {}, {}});
    // The same refusal that came back as EBUSY above becomes an exception of its own type here, so
    // a caller can tell a database in use from other failures.
    EXPECT_THROW(movimentos.Afastar(banco), EzBancoEmUso);
    ::close(fd);
    EXPECT_EQ(zTesteUtil::Ler(banco), QByteArray("em uso"));
    // The log line is written only for a move that happened.
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(ArquivosTrabalho, CadaMovimentoVaiAoLogDeParaEAoTexto)
{
    QStringList log;
    TzMovimentosArquivo movimentos({[&](const QString &_AL) { log << _AL; }, {}, {}});
    zTesteUtil::Gravar(Caminho("a.fdb"), "a");
    zTesteUtil::Gravar(Caminho("a_1.fdb"), "ocupado");
    // a_1.fdb is occupied, so the file goes to a_2.fdb, and the name really used is returned to
    // the caller.
    EXPECT_EQ(movimentos.Afastar(Caminho("a.fdb")), Caminho("a_2.fdb"));
    EXPECT_EQ(movimentos.Afastar(Caminho("nada.fdb")), QString());
    // Para um nome exato que está tomado: falha, nada sobrescrito.
    EXPECT_THROW(movimentos.Mover(Caminho("a_2.fdb"), Caminho("a_1.fdb")), EzErro);
    movimentos.Mover(Caminho("a_2.fdb"), Caminho("b.fdb"));
    // Of the four calls only two moved something. The missing file and the refused move leave no
    // line.
    const QStringList esperado{Caminho("a.fdb") + QStringLiteral(" → ") + Caminho("a_2.fdb"),
                               Caminho("a_2.fdb") + QStringLiteral(" → ") + Caminho("b.fdb")};
    EXPECT_EQ(log, esperado);
    EXPECT_EQ(movimentos.Texto(),
              QStringLiteral("\r\n\r\nArquivos movidos:\r\n") + esperado.join(QStringLiteral("\r\n")));
    EXPECT_EQ(zTesteUtil::Ler(Caminho("b.fdb")), QByteArray("a"));
    EXPECT_EQ(zTesteUtil::Ler(Caminho("a_1.fdb")), QByteArray("ocupado"));
    // Without moves the text is empty, heading included, so adding it to the end of a message
    // changes nothing.
    EXPECT_EQ(TzMovimentosArquivo({}).Texto(), QString());
}
