// O registro do tipo dos jobs para o usuário só onde a instalação não o registrou para todos:
// o pacote MIME da instalação (o mesmo que o pacote .deb instala) numa pasta de dados do
// sistema, compilada pelo update-mime-database de verdade.
#include "platform/zDesktop.h"
#include "tests/comum/zTesteUtil.h"
#include "tests/comum/zVariavelAmbiente.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zDesktop;

namespace {

const TzRegistroTipo Registro{
    {}, QStringLiteral("zBackup"), QStringLiteral("/opt/zmalvero/zMalveroBackup"), QStringLiteral("zbk"), {}};

class RegistroNoSistema : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(FPasta.isValid()); }
    QString Pasta(const QString &_ANome) const { return FPasta.filePath(_ANome); }

    // Uma pasta de dados do sistema com o pacote MIME sob _ANome, compilada.
    QString Sistema(const QString &_ANome)
    {
        const QString s = Pasta(QStringLiteral("sistema-") + _ANome);
        QDir().mkpath(s + QStringLiteral("/mime/packages"));
        zTesteUtil::Gravar(s + QStringLiteral("/mime/packages/") + _ANome + QStringLiteral(".xml"),
                           TextoPacoteMime(Registro).toUtf8());
        const auto r = zTesteUtil::RodarPrograma(QStringLiteral("update-mime-database"), {s + QStringLiteral("/mime")});
        EXPECT_EQ(r.Codigo, 0) << r.Texto.toStdString();
        return s;
    }
    bool GravouParaOUsuario() const
    {
        return QFile::exists(Pasta(QStringLiteral("dados/applications/zmalvero-zbackup.desktop")))
               || QFile::exists(Pasta(QStringLiteral("dados/mime/packages/zmalvero-zbackup.xml")))
               || QFile::exists(Pasta(QStringLiteral("config/mimeapps.list")));
    }

    QTemporaryDir FPasta;
};

TEST_F(RegistroNoSistema, PastasDeDadosDoSistema)
{
    const struct
    {
        const char *valor;
        QStringList pastas;
    } casos[] = {
        {"", {"/usr/local/share", "/usr/share"}},
        {"relativa:outra", {"/usr/local/share", "/usr/share"}},
        {"/opt/x/share/:relativa::/usr/share", {"/opt/x/share", "/usr/share"}},
    };
    for (const auto &c : casos) {
        TzVariavelAmbiente v("XDG_DATA_DIRS", c.valor);
        EXPECT_EQ(PastasDadosSistema(), c.pastas) << c.valor;
    }
}

TEST_F(RegistroNoSistema, SoRegistraParaOUsuarioQuandoOSistemaNaoTem)
{
    TzVariavelAmbiente dados("XDG_DATA_HOME", Pasta(QStringLiteral("dados")).toUtf8());
    TzVariavelAmbiente config("XDG_CONFIG_HOME", Pasta(QStringLiteral("config")).toUtf8());
    const QString vazia = Pasta(QStringLiteral("vazia"));
    QDir().mkpath(vazia);
    const QString pacote = Sistema(QStringLiteral("zmalvero-zbackup"));
    // Outro nome de pacote: o tipo só aparece no banco compilado.
    const QString outroNome = Sistema(QStringLiteral("outro-pacote"));
    QFile::remove(outroNome + QStringLiteral("/mime/packages/outro-pacote.xml"));
    ASSERT_TRUE(QString::fromUtf8(zTesteUtil::Ler(outroNome + QStringLiteral("/mime/globs2")))
                    .contains(QStringLiteral("application/x-zbackup:*.zbk")));

    const struct
    {
        QString pastas;
        bool noSistema;
    } casos[] = {
        {vazia + QLatin1Char(':') + pacote, true},
        {outroNome, true},
        {vazia, false}, // o último deixa o registro do usuário gravado
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.pastas.toStdString());
        TzVariavelAmbiente v("XDG_DATA_DIRS", c.pastas.toUtf8());
        QDir(Pasta(QStringLiteral("dados"))).removeRecursively();
        QDir(Pasta(QStringLiteral("config"))).removeRecursively();
        EXPECT_EQ(TipoRegistradoNoSistema(Registro), c.noSistema);
        EXPECT_EQ(RegistrarTipoArquivo(Registro), !c.noSistema);
        EXPECT_EQ(GravouParaOUsuario(), !c.noSistema);
    }
    // A pasta do próprio usuário na lista não conta como registro do sistema: o que ele já
    // tinha registrado é regravado.
    TzVariavelAmbiente v("XDG_DATA_DIRS", (Pasta(QStringLiteral("dados")) + QLatin1Char(':') + vazia).toUtf8());
    ASSERT_TRUE(QFile::exists(Pasta(QStringLiteral("dados/mime/packages/zmalvero-zbackup.xml"))));
    EXPECT_FALSE(TipoRegistradoNoSistema(Registro));
    EXPECT_TRUE(RegistrarTipoArquivo(Registro));
}

} // namespace
