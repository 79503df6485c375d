/*
 * Tests the file helpers (write, read-only check, copy, size and split) against real files in a
 * temporary folder that each fixture test gets for itself. Most checks compare the bytes on disk
 * and then list the folder, hidden entries included, so that a forgotten temporary file makes the
 * test fail. The two error styles differ: writing and splitting throw an exception that carries
 * the system's text, while copying returns false and leaves the reason in errno. Tests of the
 * second style therefore clear errno first and read it right after the call.
 */
#include "shared/zUtilArquivos.h"
#include "platform/zProcessos.h"
#include "shared/zExcecao.h"
#include "tests/comum/zTesteUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using zTesteUtil::Gravar;
using zTesteUtil::Ler;

namespace {

// The assertion returns from this helper alone; the calling test is marked as failed but goes on.
void Modo(const QString &_ACaminho, mode_t _AModo)
{
    ASSERT_EQ(::chmod(QFile::encodeName(_ACaminho).constData(), _AModo), 0);
}

// The mask keeps the permission bits with setuid, setgid and sticky, and drops the file type, so
// the result compares directly with a literal such as 0640.
mode_t ModoDe(const QString &_ACaminho)
{
    struct stat st
    {
    };
    ::stat(QFile::encodeName(_ACaminho).constData(), &st);
    return st.st_mode & 07777;
}

// The structure starts zeroed, and the result of stat is not checked, so callers pass paths that
// exist.
struct stat Info(const QString &_ACaminho)
{
    struct stat st
    {
    };
    ::stat(QFile::encodeName(_ACaminho).constData(), &st);
    return st;
}

// Builds repeatable data whose pattern has a period of 251 bytes. As 251 is prime and does not
// divide 7919, all 251 values appear before it repeats, and a block copied to the wrong
// power-of-two offset no longer matches.
QByteArray Bytes(qsizetype _ATamanho)
{
    QByteArray b(_ATamanho, Qt::Uninitialized);
    for (qsizetype i = 0; i < _ATamanho; ++i)
        b[i] = char((i * 7919) % 251);
    return b;
}

} // namespace

class Arquivos : public ::testing::Test
{
protected:
    QString Caminho(const QString &_ANome) const { return FDir.filePath(_ANome); }
    // Tudo o que há na pasta, com os ocultos (temporários esquecidos apareceriam aqui).
    QStringList Conteudo(const QString &_ASub = {}) const
    {
        // QDir::System is needed as well as Hidden, since on Unix it is what lists broken links
        // and special files.
        return QDir(_ASub.isEmpty() ? FDir.path() : Caminho(_ASub))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    QTemporaryDir FDir;
};

TEST_F(Arquivos, GravarCriaAsPastasEGravaOsBytesUtf8Exatos)
{
    // None of the three folders exists yet, so the write has to create the whole path.
    const QString nome = Caminho("a/b/c/texto.txt");
    GravarArquivo(QStringLiteral("ação\r\nfim"), nome, false);
    EXPECT_EQ(Ler(nome), QByteArray("a\xC3\xA7\xC3\xA3o\r\nfim"));
    EXPECT_EQ(Conteudo("a/b/c"), QStringList({"texto.txt"}));
    // An empty text must still produce a file, of zero bytes.
    GravarArquivo(QString(), Caminho("vazio.txt"), false);
    EXPECT_TRUE(QFile::exists(Caminho("vazio.txt")));
    EXPECT_EQ(Ler(Caminho("vazio.txt")), QByteArray());
}

TEST_F(Arquivos, GravarSoQuandoPodeSobrescrever)
{
    struct Caso
    {
        bool existe;
        mode_t modo;
        bool sobrescrever;
        QByteArray esperado;
    };
    // Two things block the write without an error: an existing file when overwriting is not
    // allowed, and a file without write permission even when it is. The mode of the first case is
    // not used, because no file is created beforehand. The old text is longer than "novo", so
    // leftovers from an incomplete replacement would be seen.
    const Caso casos[] = {
        {false, 0644, false, "novo"},
        {true, 0644, false, "conteúdo antigo e longo"},
        {true, 0644, true, "novo"},
        {true, 0640, true, "novo"},
        {true, 0444, true, "conteúdo antigo e longo"},
        {true, 0400, true, "conteúdo antigo e longo"},
    };
    int i = 0;
    for (const Caso &c : casos) {
        const QString nome = Caminho(QString("g%1.txt").arg(i++));
        if (c.existe) {
            Gravar(nome, "conteúdo antigo e longo");
            Modo(nome, c.modo);
        }
        GravarArquivo("novo", nome, c.sobrescrever);
        EXPECT_EQ(Ler(nome), c.esperado) << i;
        // A troca pelo temporário mantém o modo do arquivo.
        if (c.existe) {
            EXPECT_EQ(ModoDe(nome), c.modo) << i;
        }
    }
}

TEST_F(Arquivos, GravarFalhaComOTextoDoSistema)
{
    Gravar(Caminho("arquivo"), "x");
    QDir().mkpath(Caminho("pasta"));
    // The first path needs a folder where a plain file stands; the second names a folder as the
    // file to write.
    const QString casos[] = {Caminho("arquivo/sub/x.txt"), Caminho("pasta")};
    for (const QString &nome : casos) {
        try {
            GravarArquivo("x", nome, true);
            // Reached when nothing was thrown, which is a failure here.
            ADD_FAILURE() << nome.toStdString();
        } catch (const EzErro &e) {
            EXPECT_TRUE(e.Mensagem().startsWith("Não foi possível")) << e.Mensagem().toStdString();
            EXPECT_TRUE(e.Mensagem().contains("Erro do sistema ")) << e.Mensagem().toStdString();
        }
    }
    // The file that stood in the way of the path keeps its content.
    EXPECT_EQ(Ler(Caminho("arquivo")), "x");
}

TEST_F(Arquivos, SomenteLeituraPeloModoTambemParaORoot)
{
    struct Caso
    {
        mode_t modo;
        bool pasta;
        bool somenteLeitura;
    };
    // The answer follows the write permission and ignores reading: 0200 can't be read yet is not
    // read-only, while 0444 and 0400 are. Folders follow the same rule, as 0555 and 0755 show.
    const Caso casos[] = {
        {0644, false, false}, {0600, false, false}, {0200, false, false}, {0444, false, true},
        {0400, false, true},  {0555, true, true},   {0755, true, false},
    };
    int i = 0;
    for (const Caso &c : casos) {
        const QString nome = Caminho(QString("s%1").arg(i++));
        if (c.pasta)
            QDir().mkpath(nome);
        else
            Gravar(nome, "x");
        Modo(nome, c.modo);
        EXPECT_EQ(SomenteLeitura(nome), c.somenteLeitura) << std::oct << c.modo;
    }
    // A missing file counts as not read-only, so a caller can't use this answer to tell whether
    // the file exists.
    EXPECT_FALSE(SomenteLeitura(Caminho("nao-existe")));
}

TEST(TextoErro, FormatoComCodigoETextoDoSistema)
{
    for (int e : {ENOENT, EACCES, ETXTBSY}) {
        EXPECT_EQ(TextoErroWindows(e),
                  QString("Erro do sistema %1 - %2").arg(e).arg(QString::fromLocal8Bit(std::strerror(e))));
        // Sets the code by hand, because the function under test takes the last error from errno.
        errno = e;
        EXPECT_EQ(TextoUltimoErroWindows(), TextoErroWindows(e));
    }
    EXPECT_EQ(PastaProgramFiles(), "/opt");
}

TEST_F(Arquivos, CopiaComConteudoModoEData)
{
    const QString origem = Caminho("origem.bin");
    // The odd 17 bytes make the size no multiple of a usual buffer, so the last, partial block is
    // tested too.
    const QByteArray dados = Bytes(3 * 1024 * 1024 + 17);
    Gravar(origem, dados);
    Modo(origem, 0750);
    // The first entry is the access time and the second the modification time. The nanoseconds are
    // not zero, so a copy that keeps whole seconds fails. This comes after the writing, which
    // would set the modification time anew.
    const timespec tempos[2] = {{1000000000, 0}, {1200000000, 123456789}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(origem).constData(), tempos, 0), 0);

    ASSERT_TRUE(CopiarArquivo(origem, Caminho("copia.bin"), true));
    EXPECT_EQ(Ler(Caminho("copia.bin")), dados);
    EXPECT_EQ(ModoDe(Caminho("copia.bin")), mode_t(0750));
    EXPECT_EQ(Info(Caminho("copia.bin")).st_mtim.tv_sec, 1200000000);
    EXPECT_EQ(Info(Caminho("copia.bin")).st_mtim.tv_nsec, 123456789);
    EXPECT_EQ(Conteudo(), QStringList({"copia.bin", "origem.bin"}));
}

TEST_F(Arquivos, CopiaSobreArquivoExistente)
{
    Gravar(Caminho("o"), "novo");
    Gravar(Caminho("d"), "conteúdo antigo e longo");
    errno = 0;
    // With true as the last argument an existing destination is an error; with false, below, it is
    // replaced.
    EXPECT_FALSE(CopiarArquivo(Caminho("o"), Caminho("d"), true));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(Ler(Caminho("d")), "conteúdo antigo e longo");
    EXPECT_TRUE(CopiarArquivo(Caminho("o"), Caminho("d"), false));
    EXPECT_EQ(Ler(Caminho("d")), "novo");
    // Pelo link simbólico, o arquivo apontado recebe a cópia e o link fica.
    Gravar(Caminho("o"), "pelo link");
    ASSERT_TRUE(QFile::link(Caminho("d"), Caminho("l")));
    // Replacing the link itself would also return true, so the checks that follow look at the link
    // and at the file it points to.
    EXPECT_TRUE(CopiarArquivo(Caminho("o"), Caminho("l"), false));
    EXPECT_TRUE(QFileInfo(Caminho("l")).isSymLink());
    EXPECT_EQ(Ler(Caminho("d")), "pelo link");
    EXPECT_EQ(Conteudo(), QStringList({"d", "l", "o"}));
}

TEST_F(Arquivos, CopiaQueFalhaNaoDeixaNada)
{
    Gravar(Caminho("o"), "novo");
    Gravar(Caminho("ro"), "antigo");
    Modo(Caminho("ro"), 0444);
    QDir().mkpath(Caminho("pasta"));
    struct Caso
    {
        QString origem, destino;
        int erro;
    };
    // In order: missing source, folder as source, missing destination folder, folder as
    // destination, and destination without write permission. Overwriting is allowed in all five,
    // so EEXIST can't hide the reason expected.
    const Caso casos[] = {
        {Caminho("nao-existe"), Caminho("d1"), ENOENT}, {Caminho("pasta"), Caminho("d2"), EISDIR},
        {Caminho("o"), Caminho("falta/d3"), ENOENT},    {Caminho("o"), Caminho("pasta"), EISDIR},
        {Caminho("o"), Caminho("ro"), EACCES},
    };
    for (const Caso &c : casos) {
        errno = 0;
        EXPECT_FALSE(CopiarArquivo(c.origem, c.destino, false)) << c.destino.toStdString();
        EXPECT_EQ(errno, c.erro) << c.destino.toStdString();
    }
    EXPECT_EQ(Ler(Caminho("ro")), "antigo");
    // Neither d1 nor d2 was created, and no temporary file was left beside the old ones.
    EXPECT_EQ(Conteudo(), QStringList({"o", "pasta", "ro"}));
    EXPECT_TRUE(Conteudo("pasta").isEmpty());
}

TEST_F(Arquivos, CopiaSobreExecutavelEmUsoFalhaComoNoWindows)
{
    const QString prog = Caminho("prog");
    // QFile::copy also copies the permissions, so the new file can be executed.
    ASSERT_TRUE(QFile::copy("/bin/sleep", prog));
    Gravar(Caminho("novo"), "outro conteúdo");
    {
        // The inner block sets the life of this child process: the copy after it expects the
        // program to be no longer running, so the object has to go out of scope first.
        TzProcessoFilho rodando;
        ASSERT_EQ(rodando.Iniciar(prog, {"prog", "1000"}), TzProcessoFilho::Inicio::Ok);
        errno = 0;
        EXPECT_FALSE(CopiarArquivo(Caminho("novo"), prog, false));
        // Linux refuses to open a running executable for writing with ETXTBSY, and the copy must
        // report that same code.
        EXPECT_EQ(errno, ETXTBSY);
        EXPECT_TRUE(TextoUltimoErroWindows().startsWith(QString("Erro do sistema %1 - ").arg(ETXTBSY)));
        // The refused copy must leave the program file whole, not cut short.
        EXPECT_EQ(Ler(prog), Ler("/bin/sleep"));
    }
    EXPECT_TRUE(CopiarArquivo(Caminho("novo"), prog, false));
    EXPECT_EQ(Ler(prog), "outro conteúdo");
}

TEST_F(Arquivos, CopiaInterrompidaNaoTocaODestino)
{
    Gravar(Caminho("grande"), Bytes(1024 * 1024));
    Gravar(Caminho("d"), "antigo");
    // Num filho com limite de tamanho de arquivo, a cópia falha no meio (EFBIG).
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The limit is set in a child because a lowered hard limit can't, in general, be raised again
    // and would hamper the tests that follow. SIGXFSZ has to be ignored first: by default it kills
    // the process, while ignored it lets the write fail with EFBIG.
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // 64 KiB against a source of 1 MiB, so the copy starts and fails part of the way through.
        const rlimit limite{64 * 1024, 64 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limite);
        // The child answers through its exit code, 0 for the expected failure. It leaves by _exit
        // so that it does not run the rest of the tests or remove the temporary folder, which the
        // parent still needs.
        const bool ok = CopiarArquivo(Caminho("grande"), Caminho("d"), false);
        ::_exit(!ok && errno == EFBIG ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // The exit code has a meaning just for a normal exit, so that is asked first; a child killed
    // by a signal fails here.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(Ler(Caminho("d")), "antigo");
    EXPECT_EQ(Conteudo(), QStringList({"d", "grande"}));
}

TEST_F(Arquivos, TamanhoDoArquivo)
{
    Gravar(Caminho("t"), Bytes(2500));
    Gravar(Caminho("vazio"), "");
    EXPECT_EQ(TamanhoArquivo(Caminho("t")), 2500);
    EXPECT_EQ(TamanhoArquivo(Caminho("vazio")), 0);
    // -1 keeps a missing file apart from an empty one, which gives 0.
    EXPECT_EQ(TamanhoArquivo(Caminho("nao-existe")), -1);
}

TEST_F(Arquivos, DividirEmPecas)
{
    struct Caso
    {
        qsizetype tamanho;
        int64_t peca;
        QList<qsizetype> pecas;
        QList<int64_t> naLista;
    };
    // A size of 2500 in pieces of 1000 gives 1000, 1000 and 500. An exact multiple such as 3000
    // gets no empty fourth piece, yet an empty file still gives one empty piece.
    const Caso casos[] = {
        {2500, 1000, {1000, 1000, 500}, {1000, 1000, 500}},
        {3000, 1000, {1000, 1000, 1000}, {1000, 1000, 1000}},
        {0, 1000, {0}, {0}},
        {999, 1000, {999}, {999}},
        {1000, 1000, {1000}, {1000}},
        {3, 1, {1, 1, 1}, {1, 1, 1}},
        // Sem tamanho de peça: o arquivo inteiro na 001, e a lista leva 0.
        {2500, 0, {2500}, {0}},
        {2500, -5, {2500}, {0}},
    };
    int i = 0;
    for (const Caso &c : casos) {
        // Every case gets a new folder, so pieces of an earlier case don't disturb the count at
        // the end.
        const QString pasta = Caminho(QString("p%1").arg(i++));
        QDir().mkpath(pasta);
        const QString arquivo = Caminho("origem.zip");
        const QByteArray dados = Bytes(c.tamanho);
        Gravar(arquivo, dados);
        TzListaNumerada lista;
        // Com "/" no fim da pasta, sem barra dupla nos nomes.
        EXPECT_EQ(DividirArquivo(arquivo, c.peca, pasta + "/", &lista), c.pecas.size()) << i;
        ASSERT_EQ(lista.size(), c.pecas.size()) << i;
        QByteArray juntos;
        for (int k = 0; k < c.pecas.size(); ++k) {
            // The number starts at 1 and is padded to three digits: k = 0 gives "origem.zip.001".
            const QString nome = pasta + QString("/origem.zip.%1").arg(k + 1, 3, 10, QChar('0'));
            EXPECT_EQ(lista.at(k), (TzItemNumerado{nome, c.naLista.at(k)})) << i;
            EXPECT_EQ(TamanhoArquivo(nome), c.pecas.at(k)) << i;
            juntos += Ler(nome);
        }
        // Joining the pieces in order must give back the source byte for byte.
        EXPECT_EQ(juntos, dados) << i;
        // Conteudo takes a name relative to the temporary folder, so its path and the slash after
        // it are cut off, leaving for example "p0".
        EXPECT_EQ(Conteudo(pasta.mid(FDir.path().size() + 1)).size(), c.pecas.size()) << i;
    }
}

TEST_F(Arquivos, DividirSemPastaPoeAsPecasAoLadoESemLista)
{
    Gravar(Caminho("sub/a.7z"), Bytes(25));
    // With no folder given the pieces go beside the source, and the list may be null. 25 bytes by
    // 10 make three pieces, the last of 5.
    EXPECT_EQ(DividirArquivo(Caminho("sub/a.7z"), 10, QString(), nullptr), 3);
    EXPECT_EQ(Conteudo("sub"), QStringList({"a.7z", "a.7z.001", "a.7z.002", "a.7z.003"}));
}

TEST_F(Arquivos, DividirEmMaisDeNovecentasENoventaENovePecas)
{
    Gravar(Caminho("a"), Bytes(1001));
    QDir().mkpath(Caminho("p"));
    TzListaNumerada lista;
    EXPECT_EQ(DividirArquivo(Caminho("a"), 1, Caminho("p"), &lista), 1001);
    ASSERT_EQ(lista.size(), 1001);
    // Three digits are a minimum width, not a limit: piece 999 is followed by 1000, and the
    // earlier names are not widened to match.
    EXPECT_EQ(lista.at(998).Texto, Caminho("p/a.999"));
    EXPECT_EQ(lista.at(999).Texto, Caminho("p/a.1000"));
    EXPECT_EQ(lista.at(1000).Texto, Caminho("p/a.1001"));
    EXPECT_TRUE(QFile::exists(Caminho("p/a.1001")));
    EXPECT_FALSE(QFile::exists(Caminho("p/a.0001")));
}

TEST_F(Arquivos, DividirFalhaComOTextoDoSistemaEMantemAsPecasFeitas)
{
    Gravar(Caminho("a"), Bytes(2500));
    struct Caso
    {
        QString arquivo, pasta;
        int erro;
        QString inicio;
    };
    Gravar(Caminho("arquivo"), "x");
    // A folder that already has the name of the second piece makes its creation fail after the
    // first piece is done.
    QDir().mkpath(Caminho("p/a.002"));
    const Caso casos[] = {
        {Caminho("nao-existe"), Caminho("p"), ENOENT, "Não foi possível abrir o arquivo \"" + Caminho("nao-existe")},
        {Caminho("a"), Caminho("arquivo"), ENOTDIR, "Não foi possível criar o arquivo \"" + Caminho("arquivo/a.001")},
        {Caminho("a"), Caminho("falta"), ENOENT, "Não foi possível criar o arquivo \"" + Caminho("falta/a.001")},
        // A peça 002 não pode ser criada: a 001 fica.
        {Caminho("a"), Caminho("p"), EISDIR, "Não foi possível criar o arquivo \"" + Caminho("p/a.002")},
    };
    for (const Caso &c : casos) {
        try {
            DividirArquivo(c.arquivo, 1000, c.pasta, nullptr);
            ADD_FAILURE() << c.pasta.toStdString();
        } catch (const EzErro &e) {
            EXPECT_TRUE(e.Mensagem().startsWith(c.inicio)) << e.Mensagem().toStdString();
            // The message begins with the action and the path and ends with the system's text for
            // the expected code.
            EXPECT_TRUE(e.Mensagem().endsWith(TextoErroWindows(c.erro))) << e.Mensagem().toStdString();
        }
    }
    // The failure does not undo finished work: the first piece stays, with its full 1000 bytes.
    EXPECT_EQ(Ler(Caminho("p/a.001")), Bytes(2500).left(1000));
}

TEST_F(Arquivos, ArquivoEsparsoDeVariosGiB)
{
    // Vários GiB sem ocupar o disco: tamanhos de 64 bits e peças que continuam esparsas.
    constexpr int64_t GiB = int64_t(1) << 30;
    // 5368709243 bytes, more than 32 bits can hold, so a size cut to 32 bits shows up at once.
    const int64_t tamanho = 5 * GiB + 123;
    const QString nome = Caminho("grande.fbk");
    {
        QFile f(nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("inicio");
        // Jumping ahead leaves a hole that reads as zeros and takes no space; just the two ends
        // are written.
        f.seek(tamanho - 3);
        f.write("fim");
    }
    // st_blocks counts units of 512 bytes. If the file already takes more than 64 MiB, the file
    // system filled the hole, and the split would write gigabytes, so the test is skipped.
    if (Info(nome).st_blocks * 512 > 64 * 1024 * 1024)
        GTEST_SKIP() << "sistema de arquivos sem arquivos esparsos";
    EXPECT_EQ(TamanhoArquivo(nome), tamanho);

    QDir().mkpath(Caminho("p"));
    TzListaNumerada lista;
    ASSERT_EQ(DividirArquivo(nome, 2 * GiB, Caminho("p"), &lista), 3);
    // 5 GiB + 123 in pieces of 2 GiB leaves 1 GiB + 123 for the third.
    const TzListaNumerada esperado{{Caminho("p/grande.fbk.001"), 2 * GiB},
                                   {Caminho("p/grande.fbk.002"), 2 * GiB},
                                   {Caminho("p/grande.fbk.003"), GiB + 123}};
    EXPECT_EQ(lista, esperado);
    int64_t blocos = 0;
    for (const TzItemNumerado &i : esperado) {
        EXPECT_EQ(TamanhoArquivo(i.Texto), i.Numero);
        blocos += Info(i.Texto).st_blocks;
    }
    // The three pieces together must stay under 64 MiB on disk, so the split has to keep the holes
    // instead of writing zeros.
    EXPECT_LT(blocos * 512, 64 * 1024 * 1024);
    QFile primeira(esperado.first().Texto), ultima(esperado.last().Texto);
    ASSERT_TRUE(primeira.open(QIODevice::ReadOnly) && ultima.open(QIODevice::ReadOnly));
    // Six letters and the first zero of the hole; the explicit length keeps that zero in the
    // expected value.
    EXPECT_EQ(primeira.read(7), QByteArray("inicio\0", 7));
    // "fim" began at 5 GiB + 120 in the source; less the 4 GiB of the first two pieces, that is
    // GiB + 120 here.
    ultima.seek(GiB + 120);
    EXPECT_EQ(ultima.readAll(), "fim");
}
