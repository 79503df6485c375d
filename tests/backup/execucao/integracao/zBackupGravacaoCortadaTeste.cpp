// Disco cheio no meio da gravação do job: o arquivo antigo fica inteiro.
#include "backup/janela/fraFbBase_U.h"
#include "backup/janela/zBackup_U.h"
#include "shared/zExcecao.h"
#include "tests/comum/zTesteUtil.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

namespace {

// Um disco de duas páginas só para o job.
class DiscoCheio : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FPasta.isValid());
        if (geteuid() != 0)
            GTEST_SKIP() << "montar um tmpfs pequeno pede root";
        const QByteArray ponto = QFile::encodeName(FPasta.path());
        if (mount("tmpfs", ponto.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=8k,mode=0700") != 0)
            GTEST_SKIP() << "mount do tmpfs recusado: " << std::strerror(errno);
        // Set only after the mount succeeds, because gtest also runs TearDown when SetUp skips or
        // fails, and then there is nothing to unmount.
        FMontado = true;
        FJob = FPasta.filePath(QStringLiteral("job.zbk"));
    }

    void TearDown() override
    {
        // The unmount comes before the FPasta destructor, which could not remove a directory that
        // is still a mount point. MNT_DETACH works even if something still holds a file open
        // there.
        if (FMontado)
            umount2(QFile::encodeName(FPasta.path()).constData(), MNT_DETACH);
    }

    QTemporaryDir FPasta;
    bool FMontado = false;
    QString FJob;
};

TEST_F(DiscoCheio, JobGrandeQueNaoCabeDeixaOAntigoInteiro)
{
    {
        TzfrmBackup j;
        j.AdicionarBase()->EditBase->setText(QStringLiteral("/dados/unica.fdb"));
        j.GravarConfiguracao(FJob);
    }
    const QByteArray antigo = zTesteUtil::Ler(FJob);
    // An empty baseline would let the later comparison pass with no job saved at all.
    ASSERT_FALSE(antigo.isEmpty());

    // A seção da janela ainda cabe; as bases juntas, não.
    TzfrmBackup j;
    j.CarregarConfiguracao(FJob);
    // With the base loaded from the job this makes 61 entries, to be written while the old file
    // already takes part of the 8 kB.
    for (int i = 0; i < 60; ++i)
        j.AdicionarBase()->EditBase->setText(QStringLiteral("/dados/base-%1.fdb").arg(i));
    ASSERT_TRUE(j.Alterado());
    EXPECT_THROW(j.GravarConfiguracao(FJob), EzErro);
    // A failed save must not mark the job as saved.
    EXPECT_TRUE(j.Alterado());
    EXPECT_EQ(zTesteUtil::Ler(FJob), antigo);

    TzfrmBackup k;
    k.CarregarConfiguracao(FJob);
    // Fatal, since the next line indexes the first base.
    ASSERT_EQ(k.Bases().size(), 1);
    EXPECT_EQ(k.Bases()[0]->EditBase->text(), QStringLiteral("/dados/unica.fdb"));
}

} // namespace
