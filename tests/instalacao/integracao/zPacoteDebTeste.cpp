// O pacote .deb montado da instalação desta compilação: sem erros do lintian, com cada arquivo no
// lugar do Debian, e o zMalveroBackup tirado dele roda sem tela um job pequeno, achando o que
// precisa na própria pasta.
#include "platform/zConfiguracoes.h"
#include "tests/comum/zTesteUtil.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

using zTesteUtil::Gravar;
using zTesteUtil::Ler;

// Result of one finished process. A codigo of -1 stands for a run without a normal exit, so a
// crash can't pass for exit code 0.
struct Saida
{
    int codigo = -1;
    QString saida;
    QString erro;
};

// Sem tela, sem as configurações dos testes: o programa instalado por conta própria.
Saida rodar(const QString &_APrograma, const QStringList &_AArgumentos, int _AEsperaMs = 300000)
{
    // Both output pipes are drained by QProcess while it waits, so a program that prints a lot
    // doesn't block, and the text can be read whole at the end.
    QProcess p;
    QProcessEnvironment amb = zTesteUtil::AmbienteSemTela();
    for (const char *v : {"ZMALVERO_CONF", "ZMALVERO_SENHA_PADRAO"})
        amb.remove(QLatin1String(v));
    p.setProcessEnvironment(amb);
    p.start(_APrograma, _AArgumentos);
    // A program that reads standard input gets end of file at once instead of waiting for someone
    // to type.
    p.closeWriteChannel();
    const bool terminou = p.waitForFinished(_AEsperaMs);
    EXPECT_TRUE(terminou) << _APrograma.toStdString() << " não terminou";
    if (!terminou)
        p.kill();
    // exitCode only has a meaning after a normal exit, hence the test on exitStatus first.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Shares one built and unpacked package among the checks. The static fields are filled before the
// first test and reused from there; the checks are plain methods, called in order by the single
// test at the end.
class PacoteDeb : public ::testing::Test
{
protected:
    // Runs the packaging script on the build folder, takes the package path from its output and
    // unpacks it. Nothing is asserted here: a failed script leaves FDeb empty, and SetUp reports
    // it with the script's log.
    static void SetUpTestSuite()
    {
        FPasta = std::make_unique<QTemporaryDir>();
        // The test binary sits one level below the build folder, which is what the script expects
        // as its first argument.
        const QString build = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).absolutePath();
        QProcess p;
        QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
        amb.insert(QStringLiteral("ZM_DEB_COMPRESSAO"), QStringLiteral("gzip"));
        p.setProcessEnvironment(amb);
        p.start(QStringLiteral("bash"), {QStringLiteral(ZM_RAIZ "/scripts/pacote-deb.sh"), build, FPasta->path()});
        p.waitForFinished(600000);
        const QString saida = QString::fromUtf8(p.readAllStandardOutput());
        FLogPacote = saida + QString::fromUtf8(p.readAllStandardError());
        // The package path is the last line of standard output. Trimming first matters:
        // "a\nb.deb\n" would otherwise split into three items, the last one empty.
        if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            FDeb = saida.trimmed().split(QLatin1Char('\n')).constLast();
        FRaiz = FPasta->filePath(QStringLiteral("raiz"));
        // dpkg-deb -x only unpacks the files. No package is installed and no maintainer script
        // runs, so the machine's own /opt and /etc stay as they are.
        if (!FDeb.isEmpty())
            QProcess::execute(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), FDeb, FRaiz});
    }
    // Deletes the folder with both the package and the unpacked tree, so no path taken from FDeb
    // or FRaiz is valid after this.
    static void TearDownTestSuite() { FPasta.reset(); }

    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the checks can count on a
        // package that exists.
        ASSERT_FALSE(FDeb.isEmpty()) << FLogPacote.toStdString();
        ASSERT_TRUE(QFileInfo(FDeb).isFile()) << FDeb.toStdString();
    }

    void LintianSemErros();
    void CadaArquivoNoSeuLugar();
    void EntradaDoMenuAbreOTipoDosJobs();
    void ProgramaInstaladoMostraAVersaoSemTela();
    void ProgramaInstaladoRodaUmJobSemNinguem();
    void ConfiguracoesDaPastaDoPrograma();

    // Paths are given as they would be on an installed system, with the leading slash:
    // "/usr/bin/zSQL" becomes FRaiz + "/usr/bin/zSQL".
    static QString Instalado(const QString &_ACaminho) { return FRaiz + _ACaminho; }

    static inline std::unique_ptr<QTemporaryDir> FPasta;
    static inline QString FDeb;
    static inline QString FRaiz;
    static inline QString FLogPacote;
};

void PacoteDeb::LintianSemErros()
{
    // With --fail-on error, lintian's exit code reflects errors alone; warnings don't fail the
    // check.
    const Saida s = rodar(QStringLiteral("lintian"), {QStringLiteral("--fail-on"), QStringLiteral("error"), FDeb});
    EXPECT_EQ(s.codigo, 0) << s.saida.toStdString() << s.erro.toStdString();
    // Going line by line gives each error its own failure message, besides the exit code.
    for (const QString &l : s.saida.split(QLatin1Char('\n')))
        EXPECT_FALSE(l.startsWith(QStringLiteral("E:"))) << l.toStdString();
}

void PacoteDeb::CadaArquivoNoSeuLugar()
{
    for (const char *arquivo :
         {"/opt/zmalvero/zMalveroBackup", "/opt/zmalvero/DbMender", "/opt/zmalvero/zSQL", "/opt/zmalvero/zConfigValor",
          "/opt/zmalvero/ajuda/zBackup.html", "/usr/share/man/man1/zMalveroBackup.1.gz",
          "/usr/share/man/man1/DbMender.1.gz", "/usr/share/man/man1/zSQL.1.gz",
          "/usr/share/applications/zmalvero-backup.desktop", "/usr/share/applications/zmalvero-dbmender.desktop",
          "/usr/share/applications/zmalvero-zsql.desktop", "/usr/share/icons/hicolor/scalable/apps/zmalvero-backup.svg",
          "/usr/share/icons/hicolor/scalable/apps/zmalvero-dbmender.svg",
          "/usr/share/icons/hicolor/scalable/apps/zmalvero-zsql.svg", "/usr/share/mime/packages/zmalvero-zbackup.xml",
          "/usr/share/doc/zmalvero/copyright", "/etc/zmalvero/zmalvero.conf"})
        EXPECT_TRUE(QFileInfo(Instalado(QLatin1String(arquivo))).isFile()) << arquivo;
    for (const char *programa : {"zMalveroBackup", "DbMender", "zSQL"}) {
        // The links hold absolute targets, which from the unpacked tree point at the real /opt.
        // That is why the text of the target is compared and the file behind it is not opened.
        const QFileInfo link(Instalado(QStringLiteral("/usr/bin/") + QLatin1String(programa)));
        EXPECT_TRUE(link.isSymLink()) << programa;
        EXPECT_EQ(link.symLinkTarget(), QStringLiteral("/opt/zmalvero/") + QLatin1String(programa));
    }
    // As configurações ficam em /etc (o dpkg guarda o que o administrador mudou), vistas da pasta do programa.
    const QFileInfo conf(Instalado(QStringLiteral("/opt/zmalvero/zmalvero.conf")));
    EXPECT_TRUE(conf.isSymLink());
    EXPECT_EQ(conf.symLinkTarget(), QStringLiteral("/etc/zmalvero/zmalvero.conf"));
    // Read through /etc and not through the link above, whose target lies outside the unpacked
    // tree.
    EXPECT_EQ(QString::fromUtf8(Ler(Instalado(QStringLiteral("/etc/zmalvero/zmalvero.conf")))),
              zConfiguracoes::TextoModelo());
}

// O menu abre os .zbk com o zMalveroBackup: o tipo da entrada é o do pacote MIME.
void PacoteDeb::EntradaDoMenuAbreOTipoDosJobs()
{
    const QString xml =
        QString::fromUtf8(Ler(Instalado(QStringLiteral("/usr/share/mime/packages/zmalvero-zbackup.xml"))));
    // The type name is captured from the MIME package instead of being written here, so the
    // comparison below fails if either file changes alone.
    const auto tipo = QRegularExpression(QStringLiteral("<mime-type type=\"([^\"]+)\"")).match(xml);
    ASSERT_TRUE(tipo.hasMatch()) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<glob pattern=\"*.zbk\"/>"))) << xml.toStdString();
    const QString desktop =
        QString::fromUtf8(Ler(Instalado(QStringLiteral("/usr/share/applications/zmalvero-backup.desktop"))));
    // The leading line break ties the key to the start of a line, and the ";" followed by a line
    // break demands that this be the only type in the list.
    EXPECT_TRUE(desktop.contains(QStringLiteral("\nMimeType=") + tipo.captured(1) + QStringLiteral(";\n")))
        << desktop.toStdString();
    // %f is where the desktop puts the path of the one file being opened; without it the program
    // would start with no job.
    EXPECT_TRUE(desktop.contains(QStringLiteral("\nExec=zMalveroBackup %f\n"))) << desktop.toStdString();
}

void PacoteDeb::ProgramaInstaladoMostraAVersaoSemTela()
{
    const Saida s = rodar(Instalado(QStringLiteral("/opt/zmalvero/zMalveroBackup")), {QStringLiteral("--version")});
    EXPECT_EQ(s.codigo, 0) << s.erro.toStdString();
    // Only the start is fixed: the name and two numbers. "zMalveroBackup 4.10.2" passes just as
    // "zMalveroBackup 4.10" does.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^zMalveroBackup \\d+\\.\\d+")).match(s.saida).hasMatch())
        << s.saida.toStdString();
}

// Runs a real backup of one small file and looks inside the zip. Only the source folder is created
// here; destino has to come from the program itself.
void PacoteDeb::ProgramaInstaladoRodaUmJobSemNinguem()
{
    QTemporaryDir pasta;
    const QString origem = pasta.filePath(QStringLiteral("origem"));
    const QString destino = pasta.filePath(QStringLiteral("destino"));
    ASSERT_TRUE(QDir().mkpath(origem + QStringLiteral("/relatorios")));
    Gravar(origem + QStringLiteral("/relatorios/estoque.csv"), "produto;quantidade\nparafuso;120\n");
    const QString job = pasta.filePath(QStringLiteral("diario.zbk"));
    // Passing both paths to a single arg call replaces them in one pass, so a "%2" inside the
    // first path would not be taken for a placeholder.
    Gravar(job, QStringLiteral("[zfrmBackup]\r\nEditMascara=YYYY\r\nCheckBoxUsar7Zip=0\r\nMemoBackup=%1/\r\n"
                               "EditDestino=%2/\r\nCheckBoxDelLocal=0\r\n")
                    .arg(origem, destino)
                    .toUtf8());

    const Saida s = rodar(Instalado(QStringLiteral("/opt/zmalvero/zMalveroBackup")), {job, QStringLiteral("/auto")});
    EXPECT_EQ(s.codigo, 0) << s.erro.toStdString();
    const QStringList arquivos = QDir(destino).entryList({QStringLiteral("*.zip")}, QDir::Files);
    // The name of the zip is left open; what counts is that there is exactly one. A destination
    // that was never created lists as empty and fails here too.
    ASSERT_EQ(arquivos.size(), 1) << QDir(destino).entryList().join(QLatin1Char(' ')).toStdString();
    // unzip -Z1 prints just the entry names, one per line, so the stored path can be searched for
    // with its folder.
    const Saida lista =
        rodar(QStringLiteral("unzip"), {QStringLiteral("-Z1"), destino + QLatin1Char('/') + arquivos.first()});
    EXPECT_TRUE(lista.saida.contains(QStringLiteral("relatorios/estoque.csv"))) << lista.saida.toStdString();
}

// Os programas instalados leem o zmalvero.conf da própria pasta, não de onde foram compilados.
void PacoteDeb::ConfiguracoesDaPastaDoPrograma()
{
    const QString conf = Instalado(QStringLiteral("/opt/zmalvero/zmalvero.conf"));
    // The link leads to the machine's real /etc, so it is taken out first and a plain file goes in
    // its place. This changes the shared tree: the check that expects a link has to run earlier.
    ASSERT_TRUE(QFile::remove(conf));
    Gravar(conf, "SenhaAdministradorPadrao=dopacote\n");
    const Saida s =
        rodar(Instalado(QStringLiteral("/opt/zmalvero/zConfigValor")), {QStringLiteral("SenhaAdministradorPadrao")});
    EXPECT_EQ(s.codigo, 0) << s.erro.toStdString();
    EXPECT_EQ(s.saida, QStringLiteral("dopacote\n"));
}

// Um pacote só para tudo: montá-lo é a parte demorada.
TEST_F(PacoteDeb, LimpoNoLugarDoDebianERodaSemTela)
{
    {
        // An ASSERT that fails inside a check leaves only that method, so the following checks
        // still run. The braces end each trace before the next one starts.
        SCOPED_TRACE("LintianSemErros");
        LintianSemErros();
    }
    {
        SCOPED_TRACE("CadaArquivoNoSeuLugar");
        CadaArquivoNoSeuLugar();
    }
    {
        SCOPED_TRACE("EntradaDoMenuAbreOTipoDosJobs");
        EntradaDoMenuAbreOTipoDosJobs();
    }
    {
        SCOPED_TRACE("ProgramaInstaladoMostraAVersaoSemTela");
        ProgramaInstaladoMostraAVersaoSemTela();
    }
    {
        SCOPED_TRACE("ProgramaInstaladoRodaUmJobSemNinguem");
        ProgramaInstaladoRodaUmJobSemNinguem();
    }
    {
        SCOPED_TRACE("ConfiguracoesDaPastaDoPrograma");
        ConfiguracoesDaPastaDoPrograma();
    }
}

} // namespace
