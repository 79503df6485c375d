/*
 * Checks the SHA-256 helpers against real files in a temporary directory, passed to them as an
 * open descriptor plus a bare file name. One test follows a digest from hashing to the checksum
 * line and then to the comparison with the copy; the other puts a symbolic link where the file
 * should be. The fixture opens the descriptor before each test and closes it afterwards.
 */
#include "backup/execucao/zSha256Arquivo.h"
#include "tests/comum/zTesteUtil.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

class Sha256Arquivo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FPasta.isValid());
        FFd = ::open(QFile::encodeName(FPasta.path()).constData(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(FFd, 0);
    }
    void TearDown() override { ::close(FFd); }

    QTemporaryDir FPasta;
    int FFd = -1;
};

TEST_F(Sha256Arquivo, HashLinhaDoSha256sumEConferenciaDaCopia)
{
    zTesteUtil::Gravar(FPasta.filePath(QStringLiteral("a.zip")), "abc");
    QString erro;
    const QString h = Sha256NaPasta(FFd, QStringLiteral("a.zip"), &erro);
    EXPECT_EQ(h, QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    // The path goes in as sub/a.zip but the line carries only a.zip, after two spaces, as
    // sha256sum prints it.
    EXPECT_EQ(LinhaSha256(h, QStringLiteral("sub/a.zip")), h.toLatin1() + "  a.zip\n");
    // An empty string means the copy matches; otherwise the result is the error text.
    EXPECT_EQ(ConferirSha256(FFd, QStringLiteral("a.zip"), h), QString());

    // Os mesmos bytes de tamanho, um diferente: a cópia não passa.
    zTesteUtil::Gravar(FPasta.filePath(QStringLiteral("a.zip")), "abd");
    EXPECT_TRUE(
        ConferirSha256(FFd, QStringLiteral("a.zip"), h).startsWith(QStringLiteral("a cópia lida de volta difere")));
    EXPECT_TRUE(
        ConferirSha256(FFd, QStringLiteral("falta.zip"), h).startsWith(QStringLiteral("a cópia não pôde ser lida")));
    EXPECT_TRUE(EhArquivoSha256(NomeSha256(QStringLiteral("a.zip"))));
    EXPECT_FALSE(EhArquivoSha256(QStringLiteral("a.zip")));
}

// Um link no lugar do arquivo não é seguido: o hash seria o de outra coisa.
TEST_F(Sha256Arquivo, LinkNoLugarNaoESeguido)
{
    zTesteUtil::Gravar(FPasta.filePath(QStringLiteral("outro")), "abc");
    ASSERT_TRUE(QFile::link(FPasta.filePath(QStringLiteral("outro")), FPasta.filePath(QStringLiteral("a.zip"))));
    QString erro;
    EXPECT_TRUE(Sha256NaPasta(FFd, QStringLiteral("a.zip"), &erro).isEmpty());
    EXPECT_FALSE(erro.isEmpty());
}

} // namespace
