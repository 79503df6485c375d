/*
 * Runs TzSaidaGbak against real Linux permissions by trying each access as another user through
 * runuser. Every test starts from a temporary folder holding a closed "Firebird/", and decides
 * whether other users may cross the folder above it. The first test follows a whole output: open
 * to the server, write, close, report, conclude, then inspect what is left once the object is
 * gone. The second covers the refused opening and the ACL left over by a process that died.
 */
#include "backup/firebird/zSaidaGbak.h"
#include "tests/comum/zTesteUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

// O que o servidor Firebird (o usuário firebird) e outro usuário (nobody) podem fazer no
// arquivo que o gerenciador de serviços grava, enquanto ele grava e depois.
namespace {

// The path travels as "$1" (the extra "sh" fills "$0"), so spaces or quotes in it are never parsed
// by the shell. True means exit code 0.
bool ComoUsuario(const char *_AUsuario, const QString &_AScript, const QString &_AAlvo)
{
    return zTesteUtil::RodarPrograma(QStringLiteral("runuser"),
                                     {QStringLiteral("-u"), QString::fromLatin1(_AUsuario), QStringLiteral("--"),
                                      QStringLiteral("sh"), QStringLiteral("-c"), _AScript, QStringLiteral("sh"),
                                      _AAlvo})
               .Codigo
           == 0;
}

// Appends one byte per successful call, so the final content also counts how many writes got
// through.
bool Escreve(const char *_AUsuario, const QString &_AArquivo)
{
    return ComoUsuario(_AUsuario, QStringLiteral("printf x >> \"$1\""), _AArquivo);
}
bool Cria(const char *_AUsuario, const QString &_APasta)
{
    return ComoUsuario(_AUsuario, QStringLiteral("printf x > \"$1/plantado\""), _APasta);
}
// Listing needs read permission on the folder, which passing through it does not.
bool Lista(const char *_AUsuario, const QString &_APasta)
{
    return ComoUsuario(_AUsuario, QStringLiteral("ls \"$1\" >/dev/null"), _APasta);
}

// Size 0 only asks for the attribute's length; a negative result means there is no ACL to read.
bool TemAcl(const QString &_ACaminho)
{
    return ::lgetxattr(QFile::encodeName(_ACaminho).constData(), "system.posix_acl_access", nullptr, 0) >= 0;
}

// When lstat fails, st stays zeroed and the result is 0, which matches none of the expected modes.
mode_t Modo(const QString &_ACaminho)
{
    struct stat st
    {
    };
    ::lstat(QFile::encodeName(_ACaminho).constData(), &st);
    return st.st_mode & 07777;
}

class SaidaGbakServidor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "runuser precisa de root";
        ASSERT_TRUE(FDestino.isValid());
        ASSERT_TRUE(QDir().mkdir(Firebird()));
        // Set explicitly because the mode mkdir leaves depends on the umask.
        ASSERT_EQ(::chmod(QFile::encodeName(Firebird()).constData(), 0700), 0);
    }
    QString Firebird() const { return FDestino.path() + QStringLiteral("/Firebird"); }
    // 0711 lets other users cross the folder without listing it; 0700 stops them there, whatever
    // is granted further down.
    void Atravessavel(bool _ASim)
    {
        ASSERT_EQ(::chmod(QFile::encodeName(FDestino.path()).constData(), _ASim ? 0711 : 0700), 0);
    }

    QTemporaryDir FDestino;
};

TEST_F(SaidaGbakServidor, SoOServidorGravaESoEnquantoDura)
{
    Atravessavel(true);
    const QString final = Firebird() + QStringLiteral("/base.FBK");
    {
        // The inner scope matters: the checks on the final files run after s has been destroyed.
        TzSaidaGbak s(final);
        ASSERT_TRUE(s.AbrirAoServidor());
        const QString arquivo = s.Arquivo();
        const QString trabalho = QFileInfo(arquivo).path();
        // The only write expected to succeed; its byte is the "x" read from the final file.
        EXPECT_TRUE(Escreve("firebird", arquivo));
        EXPECT_FALSE(Escreve("nobody", arquivo));
        // O servidor só passa pelas pastas: não cria, não lista, não troca o arquivo.
        for (const QString &p : {trabalho, Firebird()}) {
            EXPECT_FALSE(Cria("firebird", p)) << p.toStdString();
            EXPECT_FALSE(Lista("firebird", p)) << p.toStdString();
            EXPECT_FALSE(Cria("nobody", p)) << p.toStdString();
        }

        s.FecharAoServidor();
        EXPECT_FALSE(Escreve("firebird", arquivo));
        // Closing has to remove the entries from the file and from both folders, not just from the
        // file.
        for (const QString &p : {arquivo, trabalho, Firebird()})
            EXPECT_FALSE(TemAcl(p)) << p.toStdString();
        EXPECT_EQ(Modo(arquivo), 0600u);
        EXPECT_EQ(Modo(Firebird()), 0700u);
        EXPECT_FALSE(s.DescartarSeVazio()) << "o servidor gravou um byte";
        // The input has trailing spaces, CRLF and a blank line; the log must come out as two
        // trimmed lines ending in LF.
        s.GravarRelatorio(QStringLiteral("gbak:linha um \r\n\r\ngbak:linha dois  "));
        s.Concluir(true);
    }
    EXPECT_EQ(zTesteUtil::Ler(final), QByteArray("x"));
    EXPECT_EQ(zTesteUtil::Ler(final + QStringLiteral(".log")), QByteArray("gbak:linha um\ngbak:linha dois\n"));
    EXPECT_EQ(Modo(final), 0600u);
    EXPECT_EQ(Modo(final + QStringLiteral(".log")), 0600u);
    EXPECT_EQ(QFileInfo(final).ownerId(), ::geteuid());
    // The exact listing also proves that the work folder is gone and that no "plantado" was
    // created here.
    EXPECT_EQ(QDir(Firebird()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({QStringLiteral("base.FBK"), QStringLiteral("base.FBK.log")}));
}

// Uma pasta acima que o servidor não atravessa: nada concedido, o gbak grava como sempre.
// Uma ACL deixada por uma execução cortada em "Firebird/" sai antes da nova.
TEST_F(SaidaGbakServidor, SemPassagemNadaEConcedidoESobraSai)
{
    const QString final = Firebird() + QStringLiteral("/base.FBK");
    Atravessavel(false);
    {
        TzSaidaGbak s(final);
        EXPECT_FALSE(s.AbrirAoServidor());
        EXPECT_FALSE(QFileInfo::exists(s.Arquivo()));
        EXPECT_FALSE(TemAcl(Firebird()));
    }
    Atravessavel(true);
    // A execução cortada: um processo que concede e sai sem desfazer.
    const pid_t filho = ::fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
        const int fd = ::open(QFile::encodeName(Firebird()).constData(), O_RDONLY | O_DIRECTORY);
        // _exit runs no destructors, so neither e nor the child's copy of FDestino cleans up; the
        // latter would delete the folder the parent still uses.
        zAcessoServidor::TzEntradaAcl e;
        ::_exit(fd >= 0 && e.Conceder(fd, 65534, 7) ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(filho, &status, 0), filho);
    // Zero means a normal exit with code 0; a signal or a failed Conceder gives another value.
    ASSERT_EQ(status, 0);
    // Without this the final check could pass with no leftover ever having existed.
    ASSERT_TRUE(TemAcl(Firebird()));
    {
        TzSaidaGbak s(final);
        ASSERT_TRUE(s.AbrirAoServidor());
        EXPECT_FALSE(Cria("nobody", Firebird()));
        // Nothing was written this time, so the empty file is discarded, the opposite of the
        // one-byte case above.
        EXPECT_TRUE(s.DescartarSeVazio());
        EXPECT_FALSE(QFileInfo::exists(s.Arquivo()));
    }
    EXPECT_FALSE(TemAcl(Firebird()));
    EXPECT_EQ(Modo(Firebird()), 0700u);
}

} // namespace
