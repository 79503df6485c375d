/*
 * Checks the exclusive file lock, and the move and delete calls that respect it, on real files in
 * a temporary directory. Results are errno codes, with 0 for success. A second open of the same
 * file plays the competing owner, so one process is enough to provoke EBUSY, and scopes decide
 * when a lock ends.
 */
#include "platform/zTravaArquivo.h"
#include "tests/comum/zTesteUtil.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace zTravaArquivo;

namespace {

// Outro dono da trava: uma abertura à parte (o flock vale por abertura, mesmo no mesmo processo).
class TravaDeOutro
{
public:
    // The file must already exist, since O_RDONLY without O_CREAT does not create it. LOCK_NB
    // turns a conflict into a failed expectation instead of a hang.
    explicit TravaDeOutro(const QString &_AArquivo) : FFd(::open(QFile::encodeName(_AArquivo).constData(), O_RDONLY))
    {
        EXPECT_EQ(::flock(FFd, LOCK_EX | LOCK_NB), 0);
    }
    // Closing the sole descriptor of this open also drops its flock.
    ~TravaDeOutro() { ::close(FFd); }

private:
    int FFd;
};

class TravaArquivo : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString Caminho(const QString &_ANome) const { return dir.filePath(_ANome); }
};

} // namespace

TEST_F(TravaArquivo, TravaTomadaPorOutroImpedeMoverEApagar)
{
    const QString banco = Caminho("malvero.fdb");
    zTesteUtil::Gravar(banco, "dados");
    {
        // Lives until the inner brace, so the refusals below happen under the lock and the later
        // move without it.
        TravaDeOutro outro(banco);
        EXPECT_EQ(TzTravaExclusiva(banco).Erro(), EBUSY);
        EXPECT_EQ(MoverArquivoLivre(banco, Caminho("malveroVELHO.fdb")), EBUSY);
        EXPECT_EQ(ApagarArquivoLivre(banco), EBUSY);
        EXPECT_TRUE(QFile::exists(banco));
        EXPECT_FALSE(QFile::exists(Caminho("malveroVELHO.fdb")));
    }
    // Solta a trava: agora move.
    EXPECT_EQ(MoverArquivoLivre(banco, Caminho("malveroVELHO.fdb")), 0);
    EXPECT_FALSE(QFile::exists(banco));
    EXPECT_EQ(zTesteUtil::Ler(Caminho("malveroVELHO.fdb")), QByteArray("dados"));
    EXPECT_EQ(ApagarArquivoLivre(Caminho("malveroVELHO.fdb")), 0);
    EXPECT_FALSE(QFile::exists(Caminho("malveroVELHO.fdb")));
}

TEST_F(TravaArquivo, MoverNuncaSobrescreve)
{
    zTesteUtil::Gravar(Caminho("a.fbk"), "novo");
    zTesteUtil::Gravar(Caminho("b.fbk"), "antigo");
    // The refusal must leave both contents as they were.
    EXPECT_EQ(MoverArquivoLivre(Caminho("a.fbk"), Caminho("b.fbk")), EEXIST);
    EXPECT_EQ(zTesteUtil::Ler(Caminho("a.fbk")), QByteArray("novo"));
    EXPECT_EQ(zTesteUtil::Ler(Caminho("b.fbk")), QByteArray("antigo"));
}

TEST_F(TravaArquivo, ArquivoAusente)
{
    EXPECT_EQ(TzTravaExclusiva(Caminho("nada")).Erro(), ENOENT);
    EXPECT_EQ(MoverArquivoLivre(Caminho("nada"), Caminho("outro")), ENOENT);
    EXPECT_EQ(ApagarArquivoLivre(Caminho("nada")), ENOENT);
}

TEST_F(TravaArquivo, TravaSoltaNaDestruicao)
{
    const QString f = Caminho("x");
    zTesteUtil::Gravar(f, "1");
    {
        TzTravaExclusiva t(f);
        EXPECT_TRUE(t.Obtida());
        // The conflict comes from t in this same process.
        EXPECT_EQ(TzTravaExclusiva(f).Erro(), EBUSY);
    }
    EXPECT_TRUE(TzTravaExclusiva(f).Obtida());
}
