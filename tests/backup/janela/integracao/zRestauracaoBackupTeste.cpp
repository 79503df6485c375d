// A restauração de ida e volta: compactados feitos pelas etapas do próprio programa (zip, 7z
// com senha, peças do corte do e-mail), restaurados pelo programa de verdade sem tela, e
// compactados hostis feitos aqui.
#include "backup/compactacao/zEtapa7Zip.h"
#include "backup/compactacao/zEtapaZip.h"
#include "shared/zUtilArquivos.h"
#include "tests/backup/apoio/zCompactadoDeTeste.h"
#include "tests/comum/zTesteUtil.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>

namespace {

using zTesteUtil::Gravar;
using zTesteUtil::Ler;

// Runs the real executable that sits beside the test program. The password goes in the
// environment, not in the arguments, and an empty one adds no variable, which is how the "pede
// senha" case is reached. In these tests the exit code is 0 when all was restored, 1 when some
// entries were refused or skipped and the rest written, and 2 when the request or the archive
// could not be used.
zTesteUtil::TzSaidaPrograma Restaurar(const QString &_AArquivo, const QString &_APasta, const QString &_ASenha = {})
{
    zTesteUtil::TzOpcoesPrograma o;
    o.Ambiente = zTesteUtil::AmbienteSemTela();
    if (!_ASenha.isEmpty())
        o.Ambiente.insert(QStringLiteral("ZMALVERO_SENHA_ARQUIVO"), _ASenha);
    return zTesteUtil::RodarPrograma(QCoreApplication::applicationDirPath() + QStringLiteral("/zMalveroBackup"),
                                     {QStringLiteral("--restaurar"), _AArquivo, QStringLiteral("--pasta"), _APasta}, o);
}

// Cada caminho da árvore (relativo a ela) com o que o descreve: bytes, destino do atalho,
// modo e hora; pastas vazias também.
QMap<QString, QString> Retrato(const QString &_ARaiz)
{
    QMap<QString, QString> r;
    // Hidden and System keep dot files and broken links in the list. Without FollowSymlinks,
    // sub/pasta-ligada is listed as a link and its target is not walked a second time.
    QDirIterator it(_ARaiz, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString c = it.next();
        const QFileInfo i(c);
        struct stat st;
        // lstat describes the link itself; stat would give the mode of its target and hide a link
        // restored as a plain file.
        lstat(QFile::encodeName(c).constData(), &st);
        QString d = QString::number(st.st_mode, 8) + QLatin1Char(' ');
        // The link test comes first because isDir follows links and would take sub/pasta-ligada
        // for a folder. symLinkTarget gives an absolute path, which differs between the two trees,
        // so just the last part is kept: "../ação" becomes "-> ação".
        if (i.isSymLink())
            d += QStringLiteral("-> ") + i.symLinkTarget().section('/', -1);
        else if (i.isDir())
            d += QStringLiteral("pasta ") + QString::number(st.st_mtime);
        else
            d += QString::fromLatin1(QCryptographicHash::hash(Ler(c), QCryptographicHash::Sha256).toHex()) + ' '
                 + QString::number(st.st_mtime);
        // The key is the path without the root. Both roots compared by ConferirIgual end with a
        // slash, so the keys of the two trees match.
        r.insert(c.mid(_ARaiz.size()), d);
    }
    return r;
}

// Builds a small tree with the cases a restore can lose: accented names, an empty folder, links to
// a file and to a folder, and an unusual mode. FOrigem and FDestino end with a slash, and file
// names are appended to them directly.
class RestauracaoBackup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FPasta.isValid());
        FOrigem = FPasta.filePath(QStringLiteral("origem/"));
        Gravar(FOrigem + QStringLiteral("ação/relatório ü.txt"), "conteúdo em UTF-8\n");
        Gravar(FOrigem + QStringLiteral("sub/a.txt"), "a");
        // 6 * 1024 * 1024 + 123 is 6.291.579 bytes, the size the first test looks for in the
        // output. Random content hardly compresses, so the zip stays above 6 MiB, which the e-mail
        // pieces test depends on; the fixed seed repeats the same data.
        QByteArray grande(6 * 1024 * 1024 + 123, Qt::Uninitialized);
        QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(grande.data()), grande.size() / 4);
        Gravar(FOrigem + QStringLiteral("sub/grande.bin"), grande);
        QDir().mkpath(FOrigem + QStringLiteral("vazia"));
        QFile::link(QStringLiteral("a.txt"), FOrigem + QStringLiteral("sub/ligado"));
        QFile::link(QStringLiteral("../ação"), FOrigem + QStringLiteral("sub/pasta-ligada"));
        // 0640 differs from the usual 0644, so a restore that ignores modes shows up in Retrato.
        chmod(QFile::encodeName(FOrigem + QStringLiteral("sub/a.txt")).constData(), 0640);
        FDestino = FPasta.filePath(QStringLiteral("destino/"));
        QDir().mkpath(FDestino);
    }

    TzContextoEtapa Etapa() { return zCompactadoDeTeste::Etapa(FDestino, FErros); }

    static TBackupFileLista Lista(const QString &_AOrigem, const QString &_ANome)
    {
        return zCompactadoDeTeste::Lista({_AOrigem}, _ANome);
    }

    // Uses EXPECT because the ASSERT macros cannot leave a function that returns a value; after a
    // failed step the calling test still goes on with this path.
    QString Zip()
    {
        const QString zip = zCompactadoDeTeste::Zip({FOrigem}, FDestino, QStringLiteral("b.zip"), FErros);
        EXPECT_EQ(FErros.Texto().toStdString(), "");
        return zip;
    }

    // A árvore restaurada igual à original, byte a byte, com atalhos, modos e horas.
    void ConferirIgual(const QString &_ARestaurada)
    {
        // The archive keeps the full path of the origin without its first slash: "/tmp/x/origem/"
        // restored into "/tmp/x/r" is found in "/tmp/x/r/tmp/x/origem/".
        const QString dentro = _ARestaurada + QLatin1Char('/') + FOrigem.mid(1);
        EXPECT_EQ(Retrato(dentro), Retrato(FOrigem));
    }

    QTemporaryDir FPasta;
    QString FOrigem, FDestino;
    TzFalhasExecucao FErros;
};

TEST_F(RestauracaoBackup, ZipDaEtapaVoltaIgual)
{
    const QString zip = Zip();
    const QString alvo = FPasta.filePath(QStringLiteral("r"));
    const auto s = Restaurar(zip, alvo);
    EXPECT_EQ(s.Codigo, 0) << s.Texto.toStdString();
    EXPECT_TRUE(s.Texto.contains(QStringLiteral("grande.bin  6.291.579 bytes"))) << s.Texto.toStdString();
    ConferirIgual(alvo);

    // De novo na mesma pasta: nada é sobrescrito, cada arquivo é dito, a saída é 1.
    Gravar(alvo + QLatin1Char('/') + FOrigem.mid(1) + QStringLiteral("sub/a.txt.novo"), "x");
    const auto denovo = Restaurar(zip, alvo);
    EXPECT_EQ(denovo.Codigo, 1);
    EXPECT_TRUE(denovo.Texto.contains(QStringLiteral("sub/a.txt: já existe, não foi sobrescrito")))
        << denovo.Texto.toStdString();
}

TEST_F(RestauracaoBackup, SeteZipComSenhaDaEtapa)
{
    TzContexto7Zip c;
    c.Etapa = Etapa();
    c.Programa = QStringLiteral("7z");
    c.Senha = QStringLiteral("s3nh@ boa");
    ExecutarEtapa7Zip(c, Lista(FOrigem, QStringLiteral("b.7z")));
    ASSERT_EQ(FErros.Texto().toStdString(), "");
    const QString arquivo = FDestino + QStringLiteral("b.7z");

    // Both failed attempts use folder "e", so the good restore below starts in a folder they have
    // not touched.
    const auto errada = Restaurar(arquivo, FPasta.filePath(QStringLiteral("e")), QStringLiteral("outra"));
    EXPECT_EQ(errada.Codigo, 2);
    EXPECT_TRUE(errada.Texto.contains(QStringLiteral("Senha errada"))) << errada.Texto.toStdString();
    const auto sem = Restaurar(arquivo, FPasta.filePath(QStringLiteral("e")));
    EXPECT_EQ(sem.Codigo, 2);
    EXPECT_TRUE(sem.Texto.contains(QStringLiteral("pede senha"))) << sem.Texto.toStdString();

    const QString alvo = FPasta.filePath(QStringLiteral("r"));
    const auto s = Restaurar(arquivo, alvo, c.Senha);
    EXPECT_EQ(s.Codigo, 0) << s.Texto.toStdString();
    ConferirIgual(alvo);
}

// As peças que o corte do e-mail faz; uma faltando é nomeada; o .sha256 é conferido.
TEST_F(RestauracaoBackup, PecasDoEmailESha256)
{
    const QString zip = Zip();
    const QString hash = QString::fromLatin1(QCryptographicHash::hash(Ler(zip), QCryptographicHash::Sha256).toHex());
    const QString pecas = FPasta.filePath(QStringLiteral("pecas/"));
    QDir().mkpath(pecas);
    // A little more than 6 MiB cut at 1 MiB gives six full pieces and a short seventh, b.zip.001
    // to b.zip.007.
    ASSERT_EQ(DividirArquivo(zip, 1024 * 1024, pecas, nullptr), 7);
    // The hash is that of the whole zip, under its name without a piece number, so it can only be
    // checked with the pieces joined in order.
    Gravar(pecas + QStringLiteral("b.zip.sha256"), (hash + QStringLiteral("  b.zip\n")).toUtf8());

    const QString alvo = FPasta.filePath(QStringLiteral("r"));
    const auto s = Restaurar(pecas + QStringLiteral("b.zip.001"), alvo);
    EXPECT_EQ(s.Codigo, 0) << s.Texto.toStdString();
    EXPECT_TRUE(s.Texto.contains(QStringLiteral("SHA-256 confere"))) << s.Texto.toStdString();
    ConferirIgual(alvo);

    // Sixty-four letters "a" still have the form of a SHA-256, so the refusal has to come from the
    // comparison. Nothing may have been extracted into r2 by then.
    Gravar(pecas + QStringLiteral("b.zip.sha256"), (QString(64, 'a') + QStringLiteral("  b.zip\n")).toUtf8());
    const auto ruim = Restaurar(pecas + QStringLiteral("b.zip.001"), FPasta.filePath(QStringLiteral("r2")));
    EXPECT_EQ(ruim.Codigo, 2);
    EXPECT_TRUE(ruim.Texto.contains(QStringLiteral("SHA-256 não confere"))) << ruim.Texto.toStdString();
    EXPECT_FALSE(QFileInfo::exists(FPasta.filePath(QStringLiteral("r2")) + QLatin1Char('/') + FOrigem.mid(1)));

    // Piece 004 is still there, so the gap in the numbering tells which one is missing. The wrong
    // .sha256 also remains, and the message must still name the piece.
    QFile::remove(pecas + QStringLiteral("b.zip.003"));
    const auto falta = Restaurar(pecas + QStringLiteral("b.zip.001"), FPasta.filePath(QStringLiteral("r3")));
    EXPECT_EQ(falta.Codigo, 2);
    EXPECT_TRUE(falta.Texto.contains(QStringLiteral("Peça faltando: b.zip.003"))) << falta.Texto.toStdString();
    // With the short last piece gone and the others renumbered, 001 to 005 have no gap. The one
    // sign left is that the last piece has the full 1 MiB, so the program can only say that one
    // may be missing.
    QFile::remove(pecas + QStringLiteral("b.zip.007"));
    Ler(pecas + QStringLiteral("b.zip.002")); // a última que sobra tem o tamanho cheio
    // The renames go upwards because QFile::rename does not overwrite: each one frees the name the
    // next one needs.
    QFile::rename(pecas + QStringLiteral("b.zip.004"), pecas + QStringLiteral("b.zip.003"));
    QFile::rename(pecas + QStringLiteral("b.zip.005"), pecas + QStringLiteral("b.zip.004"));
    QFile::rename(pecas + QStringLiteral("b.zip.006"), pecas + QStringLiteral("b.zip.005"));
    const auto fim = Restaurar(pecas + QStringLiteral("b.zip.001"), FPasta.filePath(QStringLiteral("r4")));
    EXPECT_EQ(fim.Codigo, 2);
    EXPECT_TRUE(fim.Texto.contains(QStringLiteral("pode estar faltando"))) << fim.Texto.toStdString();
}

// Um zip feito à mão com o que um atacante poria nele: nada sai da pasta, nada cai por cima.
TEST_F(RestauracaoBackup, ZipHostilNaoSaiDaPasta)
{
    const QString hostil = FPasta.filePath(QStringLiteral("hostil.zip"));
    // Python's zipfile stores these names as given, "../" included. A link entry is marked as made
    // on Unix, has its file type in the upper 16 bits of external_attr and carries its target as
    // content. The entry l-fora/passwd comes after the link l-fora, so extracting in order would
    // write through that link if it had been created.
    const QString script = QStringLiteral(R"(
import sys, zipfile, stat
z = zipfile.ZipFile(sys.argv[1], 'w')
def atalho(nome, alvo):
    i = zipfile.ZipInfo(nome); i.create_system = 3; i.external_attr = (stat.S_IFLNK | 0o777) << 16
    z.writestr(i, alvo)
z.writestr('../fora.txt', 'fora')
z.writestr('a/../../fora2.txt', 'fora')
z.writestr('/absoluto/x.txt', 'dentro')
z.writestr('existe.txt', 'novo')
atalho('l-fora', '../../etc')
atalho('l-abs', '/etc/passwd')
atalho('l-bom', 'existe.txt')
atalho('ponto', '.')
atalho('l-pelo-ponto', 'ponto/../..')
z.writestr('l-fora/passwd', 'invadiu')
z.close()
)");
    ASSERT_EQ(
        zTesteUtil::RodarPrograma(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, hostil}).Codigo,
        0);
    const QString alvo = FPasta.filePath(QStringLiteral("alvo"));
    Gravar(alvo + QStringLiteral("/existe.txt"), "antigo");

    const auto s = Restaurar(hostil, alvo);
    EXPECT_EQ(s.Codigo, 1) << s.Texto.toStdString();
    // "ponto" points to the target folder itself, so "ponto/../.." climbs two levels above it.
    // Each refusal is reported by name and does not stop the entries that follow.
    for (const char *recusa :
         {"../fora.txt: recusada", "a/../../fora2.txt: recusada", "existe.txt: já existe",
          "l-fora: recusada, atalho para fora", "l-abs: recusada, atalho para fora", "l-pelo-ponto: recusada"})
        EXPECT_TRUE(s.Texto.contains(QString::fromUtf8(recusa))) << recusa << "\n" << s.Texto.toStdString();
    EXPECT_FALSE(QFileInfo::exists(FPasta.filePath(QStringLiteral("fora.txt"))));
    EXPECT_FALSE(QFileInfo::exists(FPasta.path() + QStringLiteral("/../fora2.txt")));
    // An absolute name is not refused: it loses its first slash and lands inside the target.
    EXPECT_EQ(Ler(alvo + QStringLiteral("/absoluto/x.txt")), "dentro");
    EXPECT_EQ(Ler(alvo + QStringLiteral("/existe.txt")), "antigo");
    EXPECT_EQ(QFileInfo(alvo + QStringLiteral("/l-bom")).symLinkTarget(), alvo + QStringLiteral("/existe.txt"));
    // As the link was refused, its name was free and l-fora/passwd created an ordinary folder with
    // a file in it.
    EXPECT_FALSE(QFileInfo(alvo + QStringLiteral("/l-fora")).isSymLink());
    EXPECT_EQ(Ler(alvo + QStringLiteral("/l-fora/passwd")), "invadiu") << "uma pasta comum dentro do alvo";
    // The names begin with a dot, so without QDir::Hidden a leftover temporary would go unnoticed.
    EXPECT_TRUE(QDir(alvo).entryList({QStringLiteral(".zmtmp-*")}, QDir::AllEntries | QDir::Hidden).isEmpty());
}

TEST_F(RestauracaoBackup, ArgumentosErradosEArquivoIlegivel)
{
    const QString programa = QCoreApplication::applicationDirPath() + QStringLiteral("/zMalveroBackup");
    zTesteUtil::TzOpcoesPrograma o;
    o.Ambiente = zTesteUtil::AmbienteSemTela();
    EXPECT_EQ(zTesteUtil::RodarPrograma(programa, {QStringLiteral("--restaurar")}, o).Codigo, 2);
    EXPECT_EQ(zTesteUtil::RodarPrograma(
                  programa, {QStringLiteral("--restaurar"), QStringLiteral("a.zip"), QStringLiteral("--outra")}, o)
                  .Codigo,
              2);
    // The name ends in .zip, so the refusal must come from the content.
    Gravar(FPasta.filePath(QStringLiteral("lixo.zip")), "isto não é um zip");
    const auto lixo = Restaurar(FPasta.filePath(QStringLiteral("lixo.zip")), FPasta.filePath(QStringLiteral("r")));
    EXPECT_EQ(lixo.Codigo, 2);
    EXPECT_TRUE(lixo.Texto.contains(QStringLiteral("Não é um zip nem um 7z"))) << lixo.Texto.toStdString();
    EXPECT_EQ(Restaurar(FPasta.filePath(QStringLiteral("nada.zip")), FPasta.filePath(QStringLiteral("r"))).Codigo, 2);
}

} // namespace

#include "tests/comum/zFirebirdTeste.h"

namespace {

// Um banco com registros no servidor de verdade, copiado pelo gbak e compactado pela etapa do
// zip: volta num banco novo, validado, com as mesmas contagens por tabela.
TEST_F(RestauracaoBackup, BancoDoZipVoltaNumBancoNovoConferido)
{
    EXIGIR_FIREBIRD();
    zFirebirdTeste::PastaBancos bancos;
    const QString fbk = FPasta.filePath(QStringLiteral("banco/erp.FBK"));
    // The helper returns the error text, and empty means the copy with 2500 rows in ITENS was
    // made.
    ASSERT_EQ(zCompactadoDeTeste::CopiaGbakComItens(bancos, fbk, 2500).toStdString(), "");
    TzContextoZip c;
    c.Etapa = Etapa();
    ExecutarEtapaZip(c, Lista(fbk, QStringLiteral("banco.zip")));
    ASSERT_EQ(FErros.Texto().toStdString(), "");

    const QString alvo = FPasta.filePath(QStringLiteral("r"));
    const auto s = Restaurar(FDestino + QStringLiteral("banco.zip"), alvo);
    EXPECT_EQ(s.Codigo, 0) << s.Texto.toStdString();
    EXPECT_TRUE(s.Texto.contains(QStringLiteral("ITENS: 2500 restaurados, 2500 no banco"))) << s.Texto.toStdString();
    const QStringList novos = QDir(alvo).entryList({QStringLiteral("erp_*_restaurado.fdb")}, QDir::Files);
    ASSERT_EQ(novos.size(), 1) << QDir(alvo).entryList().join(' ').toStdString();
    // Qt reports both the Owner and the User flags for a file of the current user, so this is mode
    // 0600: no access for group or others.
    EXPECT_EQ(QFileInfo(alvo + QLatin1Char('/') + novos.first()).permissions(),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    // Counts the rows again through isql, without relying on the numbers the program printed.
    EXPECT_TRUE(
        zFirebirdTeste::Isql(alvo + QLatin1Char('/') + novos.first(), QStringLiteral("select count(*) from ITENS;"))
            .contains(QStringLiteral("2500")));

    // De novo: um banco novo com outro nome, nunca por cima do primeiro.
    const auto denovo = Restaurar(FDestino + QStringLiteral("banco.zip"), alvo);
    EXPECT_EQ(denovo.Codigo, 0) << denovo.Texto.toStdString();
    // The second asterisk lets the new name carry a suffix after "_restaurado", which the earlier
    // pattern would not match.
    EXPECT_EQ(QDir(alvo).entryList({QStringLiteral("erp_*_restaurado*.fdb")}, QDir::Files).size(), 2);
}

} // namespace
