/*
 * Checks where the per-user state folder lies and which records are accepted when read back. The
 * second test writes files below a temporary folder, alters some from outside and reads each
 * through LerProprio with a 64-byte limit. A missing file yields empty content and no error, while
 * a refused one yields empty content and a message naming its path.
 */
#include "platform/zEstadoUsuario.h"
#include "tests/comum/zTesteUtil.h"
#include "tests/comum/zVariavelAmbiente.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(EstadoUsuario, PastaSegueOXdgEIgnoraCaminhoRelativo)
{
    {
        // The value already ends in a slash, and the expected path doesn't double it.
        const TzVariavelAmbiente v("XDG_STATE_HOME", "/srv/estado/");
        EXPECT_EQ(zEstadoUsuario::Pasta(), QStringLiteral("/srv/estado/zmalvero/"));
    }
    const TzVariavelAmbiente v("XDG_STATE_HOME", "relativo/estado");
    EXPECT_EQ(zEstadoUsuario::Pasta(), QDir::homePath() + QStringLiteral("/.local/state/zmalvero/"));
}

// Só o registro comum, do usuário e só dele, decide alguma coisa; o resto é recusado com o motivo.
TEST(EstadoUsuario, SoLeORegistroQueSoOUsuarioEscreve)
{
    QTemporaryDir t;
    ASSERT_TRUE(t.isValid());
    const QString pasta = t.path() + QStringLiteral("/zmalvero/");
    const QString bom = pasta + QStringLiteral("bom");
    zEstadoUsuario::Gravar(bom, "conteúdo");
    struct stat st
    {
    };
    // The test never makes this folder itself, so Gravar must have created it, closed to group and
    // others.
    ASSERT_EQ(::stat(QFile::encodeName(pasta).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(QFile::encodeName(bom).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    const QString aberto = pasta + QStringLiteral("aberto");
    zTesteUtil::Gravar(aberto, "x");
    // The chmod settles the mode whatever the umask; read access for group and others is enough to
    // be refused.
    ASSERT_EQ(::chmod(QFile::encodeName(aberto).constData(), 0644), 0);
    const QString link = pasta + QStringLiteral("link");
    ASSERT_TRUE(QFile::link(bom, link));
    const QString grande = pasta + QStringLiteral("grande");
    zEstadoUsuario::Gravar(grande, QByteArray(100, 'x'));
    const QString alheio = pasta + QStringLiteral("alheio");
    zEstadoUsuario::Gravar(alheio, "x");
    // Changing the owner needs root. Without it the file stays the user's own, so its case expects
    // "x" and no error.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(QFile::encodeName(alheio).constData(), 65534, 65534), 0);
    }

    const struct
    {
        QString arquivo;
        QByteArray lido;
        bool erro;
    } casos[] = {
        {bom, "conteúdo", false}, {pasta + QStringLiteral("ausente"), {}, false},
        {aberto, {}, true},       {link, {}, true},
        {grande, {}, true},       {alheio, root ? QByteArray() : QByteArray("x"), root},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.arquivo.toStdString());
        QString erro;
        EXPECT_EQ(zEstadoUsuario::LerProprio(c.arquivo, QStringLiteral("Registro"), erro, 64), c.lido);
        EXPECT_EQ(!erro.isEmpty(), c.erro) << erro.toStdString();
        if (c.erro) {
            EXPECT_TRUE(erro.contains(c.arquivo));
        }
    }
}

} // namespace
