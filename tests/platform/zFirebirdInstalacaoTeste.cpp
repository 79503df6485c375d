#include "platform/zFirebirdInstalacao.h"
#include "tests/comum/zTesteUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zFirebirdInstalacao;

namespace {

// Uma raiz falsa com /opt/firebird e /usr/lib/<multiarch>/firebird/<versões>.
class InstanciaFirebird : public ::testing::Test
{
protected:
    QTemporaryDir raiz;
    TzLocaisFirebird locais()
    {
        TzLocaisFirebird l;
        l.DirOpt = raiz.filePath(QStringLiteral("opt/firebird"));
        l.DirLib = raiz.filePath(QStringLiteral("usr/lib"));
        l.Multiarch = QStringLiteral("x86_64-linux-gnu");
        return l;
    }
    void pasta(const QString &_ARel) { ASSERT_TRUE(QDir().mkpath(raiz.filePath(_ARel))); }
    QString lib(const QString &_ARel) { return raiz.filePath(QStringLiteral("usr/lib/") + _ARel); }
};

TEST_F(InstanciaFirebird, VariavelFirebirdVenceTudoEGanhaBarra)
{
    // A usable /opt instance is present, so the result shows that the variable outranks it. The
    // test creates nothing at /srv/fb5: the value is taken without looking for files there.
    zTesteUtil::Gravar(raiz.filePath(QStringLiteral("opt/firebird/firebird.conf")), "");
    TzLocaisFirebird l = locais();
    l.Variavel = QStringLiteral("/srv/fb5");
    EXPECT_EQ(DiretorioInstanciaFirebird(l), QStringLiteral("/srv/fb5/"));
    // A slash already present is not doubled.
    l.Variavel = QStringLiteral("/srv/fb5/");
    EXPECT_EQ(DiretorioInstanciaFirebird(l), QStringLiteral("/srv/fb5/"));
}

TEST_F(InstanciaFirebird, OptSoComFirebirdConf)
{
    // The folder exists but has no firebird.conf, so it is passed over for the versioned one until
    // the file is added below.
    pasta(QStringLiteral("opt/firebird"));
    pasta(QStringLiteral("usr/lib/x86_64-linux-gnu/firebird/3.0"));
    EXPECT_EQ(DiretorioInstanciaFirebird(locais()), lib(QStringLiteral("x86_64-linux-gnu/firebird/3.0/")));

    zTesteUtil::Gravar(raiz.filePath(QStringLiteral("opt/firebird/firebird.conf")), "");
    EXPECT_EQ(DiretorioInstanciaFirebird(locais()), raiz.filePath(QStringLiteral("opt/firebird/")));
}

TEST_F(InstanciaFirebird, DebianEscolheAMaiorVersaoNumerica)
{
    // Versions compare as numbers: as text, 4.0 would sort after 10.0. Names that are not versions
    // are no candidates.
    for (const char *v : {"3.0", "4.0", "10.0", "lixo", "5.0.bak"})
        pasta(QStringLiteral("usr/lib/x86_64-linux-gnu/firebird/") + QLatin1String(v));
    // Outra arquitetura não conta quando a da máquina é conhecida.
    pasta(QStringLiteral("usr/lib/i386-linux-gnu/firebird/11.0"));
    EXPECT_EQ(DiretorioInstanciaFirebird(locais()), lib(QStringLiteral("x86_64-linux-gnu/firebird/10.0/")));

    // With no architecture given, the folders of every architecture compete, and 11.0 under i386
    // beats 10.0.
    TzLocaisFirebird qualquer = locais();
    qualquer.Multiarch.clear();
    EXPECT_EQ(DiretorioInstanciaFirebird(qualquer), lib(QStringLiteral("i386-linux-gnu/firebird/11.0/")));
}

TEST_F(InstanciaFirebird, VazioQuandoNaoHaInstancia)
{
    pasta(QStringLiteral("usr/lib/x86_64-linux-gnu/firebird/lixo"));
    EXPECT_EQ(DiretorioInstanciaFirebird(locais()), QString());
}

// O firebird.conf de cada tipo de instância, sem que o caminho precise ser digitado.
TEST_F(InstanciaFirebird, ArquivoConfDaInstancia)
{
    TzLocaisFirebird l = locais();
    l.DirEtc = raiz.filePath(QStringLiteral("etc/firebird"));
    const QString debian = lib(QStringLiteral("x86_64-linux-gnu/firebird/3.0/"));
    pasta(QStringLiteral("usr/lib/x86_64-linux-gnu/firebird/3.0"));
    // Sem arquivo em parte alguma: o caminho na pasta, que deixa o salvar desligado.
    EXPECT_EQ(ArquivoConfFirebird(debian, l), debian + QStringLiteral("firebird.conf"));

    // O pacote do Debian deixa o arquivo em /etc/firebird/<versão>/, às vezes sem o link.
    const QString etc = raiz.filePath(QStringLiteral("etc/firebird/3.0/firebird.conf"));
    zTesteUtil::Gravar(etc, "#ServerMode = Super\n");
    EXPECT_EQ(ArquivoConfFirebird(debian, l), etc);
    EXPECT_EQ(ArquivoConfFirebird(debian.chopped(1), l), etc);
    // Com o link, o arquivo de verdade, que é o que o administrador conhece.
    ASSERT_TRUE(QFile::link(etc, debian + QStringLiteral("firebird.conf")));
    EXPECT_EQ(ArquivoConfFirebird(debian, l), QFileInfo(etc).canonicalFilePath());

    // Uma instância própria (/opt/firebird, $FIREBIRD) tem o seu na pasta.
    zTesteUtil::Gravar(raiz.filePath(QStringLiteral("opt/firebird/firebird.conf")), "");
    EXPECT_EQ(ArquivoConfFirebird(raiz.filePath(QStringLiteral("opt/firebird/")), l),
              raiz.filePath(QStringLiteral("opt/firebird/firebird.conf")));
    // Uma pasta que não é de versão não procura em /etc.
    pasta(QStringLiteral("usr/lib/x86_64-linux-gnu/firebird/3.0.bak"));
    zTesteUtil::Gravar(raiz.filePath(QStringLiteral("etc/firebird/3.0.bak/firebird.conf")), "");
    const QString bak = lib(QStringLiteral("x86_64-linux-gnu/firebird/3.0.bak/"));
    EXPECT_EQ(ArquivoConfFirebird(bak, l), bak + QStringLiteral("firebird.conf"));
}

TEST(InstanciaFirebirdDaMaquina, PadraoLeAVariavelEAchaAInstalacaoDoDebian)
{
    const QByteArray antes = qgetenv("FIREBIRD");
    qputenv("FIREBIRD", "/srv/firebird");
    EXPECT_EQ(DiretorioInstanciaFirebird(), QStringLiteral("/srv/firebird/"));
    qunsetenv("FIREBIRD");
    const QString dir = DiretorioInstanciaFirebird();
    if (!antes.isEmpty())
        qputenv("FIREBIRD", antes);
    ASSERT_FALSE(dir.isEmpty());
    EXPECT_TRUE(dir.endsWith(QLatin1Char('/')));
    EXPECT_TRUE(QFileInfo(dir + QStringLiteral("firebird.msg")).isFile()) << dir.toStdString();
    // Só lido: o arquivo que o servidor desta máquina usa.
    const QString conf = ArquivoConfFirebird(dir);
    EXPECT_TRUE(QFileInfo(conf).isFile()) << conf.toStdString();
    EXPECT_FALSE(QFileInfo(conf).isSymLink()) << conf.toStdString();
}

TEST(ClienteFirebird, OCarregadorAchaABibliotecaInstalada)
{
    const QString c = CaminhoClienteFirebird();
    ASSERT_FALSE(c.isEmpty());
    EXPECT_TRUE(QFileInfo(c).isFile()) << c.toStdString();
    // Only the start of the name is compared, since the library file may carry a version suffix
    // after .so.
    EXPECT_TRUE(QFileInfo(c).fileName().startsWith(QStringLiteral("libfbclient.so"))) << c.toStdString();
}

} // namespace
