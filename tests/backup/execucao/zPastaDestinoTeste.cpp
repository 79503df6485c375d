/*
 * Exercises opening a backup destination by descriptor in folders where other users can write. The
 * fixture builds an open folder and a target folder inside a temporary one, and borrows the nobody
 * account to plant entries as a different user would. One test checks which paths are refused and
 * why, the other when a missing folder is created and what an open descriptor still refers to
 * after its path has been replaced.
 */
#include "backup/execucao/zPastaDestino.h"
#include "tests/comum/zTesteUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Um arquivo gravado pelo descritor da pasta.
bool GravarEm(int _APasta, const char *_ANome)
{
    // The name is resolved from the descriptor, not from a path, so the file lands in whatever
    // folder was opened. O_EXCL makes an existing name fail, so true means a new file was made.
    const int fd = ::openat(_APasta, _ANome, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

class PastaDestino : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // QTemporaryDir creates a folder only its owner can enter. It is opened to 0755 so that
        // nobody can reach aberta/, which gets 0777 through chmod because the umask would trim the
        // mode given by mkpath.
        ASSERT_TRUE(FTemp.isValid());
        FRaiz = FTemp.path() + QLatin1Char('/');
        ::chmod(QFile::encodeName(FTemp.path()).constData(), 0755);
        FAberta = FRaiz + QStringLiteral("aberta/");
        FAlvo = FRaiz + QStringLiteral("alvo/");
        ASSERT_TRUE(QDir().mkpath(FAberta) && QDir().mkpath(FAlvo));
        ::chmod(QFile::encodeName(FAberta).constData(), 0777);
    }
    // O nobody faz o que outro usuário faria na pasta aberta.
    void ComoNobody(const QString &_AScript)
    {
        // GTEST_SKIP returns from this helper only, so the calling test has to look at IsSkipped()
        // and return by itself.
        if (::geteuid() != 0)
            GTEST_SKIP() << "o outro usuário só o root faz";
        const auto s = zTesteUtil::RodarPrograma(QStringLiteral("runuser"),
                                                 {QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--"),
                                                  QStringLiteral("/bin/sh"), QStringLiteral("-c"), _AScript});
        ASSERT_EQ(s.Codigo, 0) << s.Texto.toStdString();
    }
    QTemporaryDir FTemp;
    QString FRaiz, FAberta, FAlvo;
};

TEST_F(PastaDestino, LinkOuPastaDeOutroNumaPastaAbertaERecusado)
{
    ComoNobody(QStringLiteral("ln -s '%1' '%2link' && mkdir '%2dele'").arg(FAlvo, FAberta));
    if (IsSkipped())
        return;
    ASSERT_TRUE(QFile::link(FAlvo, FAberta + QStringLiteral("meu")));
    // The link named meu passes because the user running the test made it; the same kind of link
    // made by nobody does not. In aberta/link/sub/ the link is in the middle of the path, and
    // following it would leave a sub folder in alvo/, which the listing at the end would show.
    const struct
    {
        const char *pasta;
        bool recusada;
        const char *motivo;
    } casos[] = {
        {"aberta/link/", true, "é um link que outro usuário pode ter posto ali"},
        {"aberta/link/sub/", true, "é um link que outro usuário pode ter posto ali"},
        {"aberta/dele/", true, "é uma pasta de outro usuário numa pasta que outros podem gravar"},
        {"aberta/meu/", false, ""},
        {"aberta/../aberta/meu/", false, ""},
    };
    for (const auto &c : casos) {
        TzPastaDestino p(FRaiz + QString::fromUtf8(c.pasta));
        // Asked before Abrir(), so the refusal has to be known without opening the folder.
        EXPECT_EQ(p.Recusada(), c.recusada) << c.pasta << ": " << p.Erro().toStdString();
        const int fd = p.Abrir();
        EXPECT_EQ(fd < 0, c.recusada) << c.pasta;
        EXPECT_TRUE(p.Erro().contains(QString::fromUtf8(c.motivo))) << p.Erro().toStdString();
    }
    // Nada foi criado através do link recusado.
    EXPECT_EQ(QDir(FAlvo).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

TEST_F(PastaDestino, FaltaCriadaSoAoAbrirEPastaTrocadaDepoisNaoMudaOLugar)
{
    TzPastaDestino nova(FRaiz + QStringLiteral("nova/funda/"));
    // Existente() only looks: it answers -1 and creates nothing, while Abrir() below makes both
    // missing levels.
    EXPECT_EQ(nova.Existente(), -1);
    EXPECT_FALSE(QFileInfo::exists(FRaiz + QStringLiteral("nova")));
    ASSERT_GE(nova.Abrir(), 0) << nova.Erro().toStdString();
    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(FRaiz + QStringLiteral("nova/funda")).constData(), &st), 0);
    // The mask drops the file type bits and keeps the permissions along with setuid, setgid and
    // sticky.
    EXPECT_EQ(st.st_mode & 07777, 0700u);

    TzPastaDestino antes(FAberta);
    // This call must come before the rename, since it is what ties the object to the original
    // folder. Abrir() is called after the swap and still has to lead to that folder, now named
    // antiga.
    ASSERT_GE(antes.Existente(), 0);
    // Trocada por um link depois de aberta: o descritor continua na pasta de antes.
    ASSERT_TRUE(QDir().rename(FAberta, FRaiz + QStringLiteral("antiga")));
    ASSERT_TRUE(QFile::link(FAlvo, FRaiz + QStringLiteral("aberta")));
    ASSERT_TRUE(GravarEm(antes.Abrir(), "x.zip"));
    EXPECT_TRUE(QFileInfo::exists(FRaiz + QStringLiteral("antiga/x.zip")));
    EXPECT_FALSE(QFileInfo::exists(FAlvo + QStringLiteral("x.zip")));
}

} // namespace
