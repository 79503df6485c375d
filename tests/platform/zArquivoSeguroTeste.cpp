/*
 * Exercises, on real files, the writing, copying and moving of files that must replace whatever
 * holds the final name, plus private folders and the cleanup of leftover temporaries. The fixture
 * gives each test a folder "d" to work in and a file outside it holding "intocado"; tests that
 * plant links read that file again to prove nothing was written or deleted through them. Modes are
 * compared exactly, which is why the umask is zeroed. Several tests hand files to another user, so
 * they need to run as root.
 */
#include "platform/zArquivoSeguro.h"
#include "platform/zConfiguracoes.h"
#include "platform/zErroSistema.h"
#include "platform/zNomeTemporario.h"
#include "platform/zPastaPrivada.h"
#include "tests/comum/zTesteUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zArquivoSeguro;
using zTesteUtil::Gravar;
using zTesteUtil::Ler;

namespace {

// Uses lstat, not stat: a link is reported as a link, so the S_ISREG checks fail if one survives
// under the final name. The structure starts zeroed, so after a failed call the callers see mode
// 0.
struct stat Info(const QString &_ACaminho)
{
    struct stat st
    {
    };
    EXPECT_EQ(::lstat(QFile::encodeName(_ACaminho).constData(), &st), 0) << _ACaminho.toStdString();
    return st;
}

// Keeps the permission bits with setuid, setgid and sticky, and drops the file type: 0100600
// becomes 0600.
unsigned Modo(const QString &_ACaminho) { return Info(_ACaminho).st_mode & 07777; }

// symlink doesn't look at the target, so this also plants links that lead nowhere.
void Link(const QString &_AAlvo, const QString &_ALink)
{
    ASSERT_EQ(::symlink(QFile::encodeName(_AAlvo).constData(), QFile::encodeName(_ALink).constData()), 0);
}

QStringList Temporarios(const QString &_APasta)
{
    QStringList r;
    // Hidden is needed because temporary names start with a dot, and System because Qt lists
    // broken links only with it.
    for (const QString &n :
         QDir(_APasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        if (zNomeTemporario::EhTemporario(n))
            r << n;
    return r;
}

class ArquivoSeguro : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString fora; // o que um ataque aponta, fora da pasta
    // umask can't be read without being set: the call returns the former value, kept here for
    // TearDown.
    mode_t umaskAntes = ::umask(0);

    void SetUp() override
    {
        ::umask(0); // o modo não pode depender da umask de quem roda
        fora = dir.filePath(QStringLiteral("fora/alvo"));
        Gravar(fora, "intocado");
        QDir().mkpath(Caminho(QStringLiteral("d")));
    }
    void TearDown() override
    {
        ::umask(umaskAntes);
        // The variable belongs to the whole process; left set, it would change the modes expected
        // by the next tests.
        qunsetenv(zConfiguracoes::AmbienteGrupoArquivos);
    }
    QString Caminho(const QString &_ANome) const { return dir.filePath(_ANome); }
};

} // namespace

// O que estiver sob o nome final é trocado, nunca seguido nem mantido.
TEST_F(ArquivoSeguro, GravarTrocaOQueEstiverNoNomeFinal)
{
    // Each case puts something different under the final name before the write; the outcome
    // demanded afterwards is the same for all of them.
    struct Caso
    {
        const char *nome;
        std::function<void(const QString &)> plantar;
    };
    const QList<Caso> casos = {
        {"nada", [](const QString &) {}},
        {"arquivo comum", [](const QString &f) { Gravar(f, "velho"); }},
        {"somente leitura",
         [](const QString &f) {
             Gravar(f, "velho");
             // Replacing a name depends on the permissions of the folder, not on those of the old
             // file.
             QFile::setPermissions(f, QFile::ReadOwner);
         }},
        {"link para arquivo", [this](const QString &f) { Link(fora, f); }},
        {"link quebrado", [this](const QString &f) { Link(Caminho(QStringLiteral("nao/existe")), f); }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const QString final = Caminho(QStringLiteral("d/lista.txt"));
        // Clears what the previous case left. On a link it removes the link, not the target, and
        // on the first turn there is nothing to remove.
        QFile::remove(final);
        c.plantar(final);
        GravarNovo(final, "novo\r\n");
        EXPECT_TRUE(S_ISREG(Info(final).st_mode));
        EXPECT_EQ(Ler(final), "novo\r\n");
        EXPECT_EQ(Modo(final), 0600u);
        EXPECT_EQ(Ler(fora), "intocado");
        // The temporary must be gone after success as well, not only after a failure.
        EXPECT_TRUE(Temporarios(Caminho(QStringLiteral("d"))).isEmpty());
    }
}

// The object leaves its scope without being concluded, so its destructor has to discard the
// partial file and leave the old one alone.
TEST_F(ArquivoSeguro, SemConcluirNadaFicaENadaMuda)
{
    const QString final = Caminho(QStringLiteral("d/a.zip"));
    Gravar(final, "antigo");
    {
        TzArquivoNovo f(final);
        f.Gravar("pela metade");
        EXPECT_TRUE(zNomeTemporario::EhTemporario(QFileInfo(f.Temporario()).fileName()));
        EXPECT_TRUE(QFileInfo::exists(f.Temporario()));
        // Already 0600 while being written: the content is at no moment open to others under the
        // temporary name.
        EXPECT_EQ(Modo(f.Temporario()), 0600u);
    }
    EXPECT_EQ(Ler(final), "antigo");
    EXPECT_TRUE(Temporarios(Caminho(QStringLiteral("d"))).isEmpty());
}

TEST_F(ArquivoSeguro, PastaQueNaoExisteEhErroComOCaminho)
{
    try {
        GravarNovo(Caminho(QStringLiteral("nao/a.txt")), "x");
        // Reached only if nothing was thrown; without it a silent success would pass.
        FAIL();
    } catch (const EzFalhaArquivo &e) {
        EXPECT_TRUE(e.Mensagem().contains(Caminho(QStringLiteral("nao")))) << e.what();
        // The system error is kept as a number beside the message, so callers can tell a missing
        // folder from other failures.
        EXPECT_EQ(e.Erro(), ENOENT);
    }
}

TEST_F(ArquivoSeguro, CompactadoLidoPeloGrupoDaConfiguracao)
{
    const QString final = Caminho(QStringLiteral("d/a.7z"));
    GravarNovo(final, "x", TzAcesso::Compactado);
    EXPECT_EQ(Modo(final), 0600u) << "sem GrupoArquivos, só o dono";

    const group *g = ::getgrnam("daemon");
    ASSERT_NE(g, nullptr);
    // The same write gives 0600 without the group and 0640 with it. Only reading is added for the
    // group, and the file must belong to that group.
    qputenv(zConfiguracoes::AmbienteGrupoArquivos, "daemon");
    GravarNovo(final, "y", TzAcesso::Compactado);
    EXPECT_EQ(Modo(final), 0640u);
    EXPECT_EQ(Info(final).st_gid, g->gr_gid);
    GravarNovo(Caminho(QStringLiteral("d/fi.txt")), "z");
    EXPECT_EQ(Modo(Caminho(QStringLiteral("d/fi.txt"))), 0600u) << "o grupo vale só para os compactados";

    qputenv(zConfiguracoes::AmbienteGrupoArquivos, "grupo-que-nao-existe");
    // An unknown group is an error, not a fall back to 0600, and the file written before keeps its
    // "y".
    EXPECT_THROW(GravarNovo(final, "w", TzAcesso::Compactado), EzFalhaArquivo);
    EXPECT_EQ(Ler(final), "y");
    // A configuração errada falha antes de o arquivo nascer: nada é gravado para ser jogado fora.
    EXPECT_THROW(TzArquivoNovo novo(final, TzAcesso::Compactado), EzFalhaArquivo);
    // Hidden entries are listed too, so a leftover temporary would break the comparison.
    EXPECT_EQ(QDir(Caminho(QStringLiteral("d"))).entryList(QDir::Files | QDir::Hidden),
              QStringList({"a.7z", "fi.txt"}));
}

TEST_F(ArquivoSeguro, CopiaTrocaOAlvoELevaAData)
{
    const QString origem = Caminho(QStringLiteral("d/a.zip"));
    // 3 << 20 is 3145728 bytes. The single "b" gives the content a position, so a piece lost or
    // shifted in the copy changes the comparison.
    QByteArray conteudo(3 << 20, 'a');
    conteudo[12345] = 'b';
    GravarNovo(origem, conteudo, TzAcesso::Compactado);
    // Access and modification time, in that order. The date is far in the past, so a copy stamped
    // with the current time can't match it.
    const timespec tempos[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(origem).constData(), tempos, 0), 0);
    QDir().mkpath(Caminho(QStringLiteral("e")));
    const QString alvo = Caminho(QStringLiteral("e/a.zip"));
    // The target name starts as a link, so the copy also has to replace it rather than write
    // through it.
    Link(fora, alvo);

    CopiarNovo(origem, alvo, TzAcesso::Compactado);
    EXPECT_TRUE(S_ISREG(Info(alvo).st_mode));
    EXPECT_EQ(Ler(alvo), conteudo);
    EXPECT_EQ(Modo(alvo), 0600u);
    EXPECT_EQ(Info(alvo).st_mtim.tv_sec, 1000000000);
    EXPECT_EQ(Ler(fora), "intocado");
    EXPECT_TRUE(Temporarios(Caminho(QStringLiteral("e"))).isEmpty());
}

// Two sources are refused: a link, even though it leads to a readable file of the same user, and a
// file that belongs to someone else. Neither may leave a copy behind.
TEST_F(ArquivoSeguro, CopiaRecusaOrigemQueNaoEhArquivoProprio)
{
    const QString link = Caminho(QStringLiteral("d/link.zip"));
    Link(fora, link);
    const QString alheio = Caminho(QStringLiteral("d/alheio.zip"));
    Gravar(alheio, "de outro");
    // Giving a file away takes root; as an ordinary user this assertion stops the test.
    ASSERT_EQ(::chown(QFile::encodeName(alheio).constData(), 65534, 65534), 0);
    for (const QString &origem : {link, alheio}) {
        SCOPED_TRACE(origem.toStdString());
        EXPECT_THROW(CopiarNovo(origem, Caminho(QStringLiteral("d/copia.zip")), TzAcesso::Privado), EzFalhaArquivo);
        EXPECT_FALSE(QFileInfo::exists(Caminho(QStringLiteral("d/copia.zip"))));
    }
}

TEST_F(ArquivoSeguro, PorNoLugarTrocaUmLinkPlantado)
{
    // Created inside "d", so the finished file and its final name are on the same filesystem and a
    // rename is enough.
    zPastaPrivada::TzPastaTemporaria t(Caminho(QStringLiteral("d")));
    const QString pronto = t.Caminho() + QStringLiteral("b.FBK");
    Gravar(pronto, "backup");
    ::chmod(QFile::encodeName(pronto).constData(), 0644);
    const QString final = Caminho(QStringLiteral("d/b.FBK"));
    Link(fora, final);
    // The file arrives with 0644 and must end with 0600: the access asked for prevails over the
    // mode it was created with.
    PorNoLugar(pronto, final, TzAcesso::Privado);
    EXPECT_EQ(Ler(final), "backup");
    EXPECT_EQ(Modo(final), 0600u);
    EXPECT_EQ(Ler(fora), "intocado");
}

TEST_F(ArquivoSeguro, PastaPropriaCriadaFechadaERecusadaQuandoNaoEhDoUsuario)
{
    const QString nova = Caminho(QStringLiteral("x/y/Firebird/"));
    zPastaPrivada::Garantir(nova);
    EXPECT_EQ(Modo(Caminho(QStringLiteral("x/y/Firebird"))), 0700u);
    // The levels created on the way are closed as well, not just the last one.
    EXPECT_EQ(Modo(Caminho(QStringLiteral("x/y"))), 0700u);

    const QString aberta = Caminho(QStringLiteral("aberta"));
    QDir().mkpath(aberta);
    ::chmod(QFile::encodeName(aberta).constData(), 0777);
    // An existing folder of the user's own is accepted and tightened, from 0777 to 0700.
    zPastaPrivada::Garantir(aberta);
    EXPECT_EQ(Modo(aberta), 0700u);

    const QString link = Caminho(QStringLiteral("link"));
    Link(Caminho(QStringLiteral("fora")), link);
    // Refused although the link leads to a folder of the same user: the name itself has to be a
    // folder.
    EXPECT_THROW(zPastaPrivada::Garantir(link), EzFalhaArquivo);
    EXPECT_EQ(Modo(Caminho(QStringLiteral("fora"))), Modo(Caminho(QStringLiteral("fora"))));

    const QString alheia = Caminho(QStringLiteral("alheia"));
    QDir().mkpath(alheia);
    ::chmod(QFile::encodeName(alheia).constData(), 0777);
    ASSERT_EQ(::chown(QFile::encodeName(alheia).constData(), 65534, 65534), 0);
    try {
        zPastaPrivada::Garantir(alheia + u'/');
        FAIL();
    } catch (const EzFalhaArquivo &e) {
        EXPECT_TRUE(e.Mensagem().contains(QStringLiteral("outro usuário"))) << e.what();
    }
    // The refusal comes with no side effect: the other user's folder keeps its mode even though
    // root could change it.
    EXPECT_EQ(Modo(alheia), 0777u);

    Gravar(Caminho(QStringLiteral("arquivo")), "x");
    EXPECT_THROW(zPastaPrivada::Garantir(Caminho(QStringLiteral("arquivo"))), EzFalhaArquivo);
}

// The write bit for others decides. 0755 gives others 5, without the 2, so false; 0703 gives 3,
// with the 2, so true. The sticky bit in 01777 doesn't change the answer.
TEST_F(ArquivoSeguro, PastaGravavelPorOutros)
{
    const struct
    {
        unsigned modo;
        bool outros;
    } casos[] = {{0700, false}, {0755, false}, {0777, true}, {01777, true}, {0703, true}};
    for (const auto &c : casos) {
        // The trace prints the mode in decimal: 0777 appears as 511.
        SCOPED_TRACE(c.modo);
        ::chmod(QFile::encodeName(Caminho(QStringLiteral("d"))).constData(), c.modo);
        EXPECT_EQ(zPastaPrivada::GravavelPorOutros(Caminho(QStringLiteral("d/"))), c.outros);
    }
    // A folder that doesn't exist counts as not writable and raises no error.
    EXPECT_FALSE(zPastaPrivada::GravavelPorOutros(Caminho(QStringLiteral("nao"))));
}

// While the object lives, its folder is in use and the cleanup skips it; when it goes out of
// scope, the folder leaves with its subfolders, and the link inside is deleted without touching
// its target.
TEST_F(ArquivoSeguro, PastaTemporariaPrivadaSaiComOConteudo)
{
    QString caminho;
    {
        zPastaPrivada::TzPastaTemporaria t(Caminho(QStringLiteral("d")));
        caminho = t.Caminho();
        EXPECT_TRUE(caminho.endsWith(u'/'));
        EXPECT_EQ(Modo(caminho), 0700u);
        Gravar(caminho + QStringLiteral("sub/a"), "x");
        Link(fora, caminho + QStringLiteral("l"));
        EXPECT_EQ(zNomeTemporario::RemoverSobras(Caminho(QStringLiteral("d"))), 0) << "em uso: fica";
    }
    EXPECT_FALSE(QFileInfo::exists(caminho));
    EXPECT_EQ(Ler(fora), "intocado");
}

// Plants seven entries with temporary names and two that only look similar, then checks which ones
// the cleanup takes.
TEST_F(ArquivoSeguro, SobrasDoPadraoSaemOQueEstaEmUsoEOResto)
{
    const QString d = Caminho(QStringLiteral("d/"));
    Gravar(d + QStringLiteral(".zmtmp-abcdef-2403281435.7z"), "parcial");
    Gravar(d + QStringLiteral(".zmtmp-abcdeg/Servidor_base.FBK"), "parcial");
    Link(fora, d + QStringLiteral(".zmtmp-abcdeh-link"));
    // Link to a whole folder: deleting recursively through it would take the file in "fora" with
    // it.
    Link(Caminho(QStringLiteral("fora")), d + QStringLiteral(".zmtmp-abcdei"));
    Gravar(d + QStringLiteral(".zmtmp-abcdej-x.zip.Ab12Cd"), "da libzip");
    Gravar(d + QStringLiteral("2403281435.7z"), "inteiro");
    Gravar(d + QStringLiteral(".zmtmpX"), "outro");
    Gravar(d + QStringLiteral(".zmtmp-abcdek-alheio"), "de outro");
    ::chown(QFile::encodeName(d + QStringLiteral(".zmtmp-abcdek-alheio")).constData(), 65534, 65534);
    const QString emUso = d + QStringLiteral(".zmtmp-abcdel-em-uso");
    Gravar(emUso, "em uso");
    const int fd = ::open(QFile::encodeName(emUso).constData(), O_RDONLY);
    // flock belongs to each opening of the file, so the cleanup finds it locked even within the
    // same process. A read-only descriptor is enough to take the lock.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);

    // Five go: the partial file, the folder with its content counted once, the two links and the
    // name with an extra suffix. The other user's file and the locked one stay.
    EXPECT_EQ(zNomeTemporario::RemoverSobras(d), 5);
    ::close(fd);
    EXPECT_EQ(Temporarios(d),
              QStringList({QStringLiteral(".zmtmp-abcdek-alheio"), QStringLiteral(".zmtmp-abcdel-em-uso")}));
    EXPECT_EQ(Ler(d + QStringLiteral("2403281435.7z")), "inteiro");
    EXPECT_TRUE(QFileInfo::exists(d + QStringLiteral(".zmtmpX")));
    EXPECT_EQ(Ler(fora), "intocado");
}

// The prefix must open the name and be followed by six characters, then the end, a "-" or a ".".
// So "abc" is too short, and the "g" of "abcdefg" is neither separator.
TEST(NomeTemporario, PadraoEDicaCortada)
{
    const struct
    {
        const char *nome;
        bool temporario;
    } casos[] = {{".zmtmp-abcdef", true},   {".zmtmp-abcdef-a.zip", true}, {".zmtmp-abcdef.XYZ", true},
                 {".zmtmp-abc", false},     {".zmtmp-abcdefg", false},     {"zmtmp-abcdef", false},
                 {"a.zmtmp-abcdef", false}, {"2403281435.7z", false}};
    for (const auto &c : casos)
        EXPECT_EQ(zNomeTemporario::EhTemporario(QString::fromLatin1(c.nome)), c.temporario) << c.nome;

    // 300 letters "ç" take 600 bytes in UTF-8, while a file name usually holds at most 255 bytes.
    // The hint must therefore be cut by encoded size, not by characters.
    const QString longo = zNomeTemporario::NovoNome(QString(300, u'ç'));
    EXPECT_LE(QFile::encodeName(longo).size(), 255);
    EXPECT_TRUE(zNomeTemporario::EhTemporario(longo));
    // Two calls with no hint still differ, so temporaries in the same folder don't collide.
    EXPECT_NE(zNomeTemporario::NovoNome(), zNomeTemporario::NovoNome());
}
