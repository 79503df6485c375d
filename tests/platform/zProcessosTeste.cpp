/*
 * Checks command line splitting, the search for a program, and the life of a child process. The
 * usual path is Iniciar, then Ler until it returns 0, then Esperar for the exit code. The output
 * is drained before waiting, because a child blocked on a full pipe would not finish. Other tests
 * cover what the child inherits, how its input is fed and how it dies with its owner. They rely on
 * Linux, /proc and the standard shell tools.
 */
#include "platform/zProcessos.h"
#include "platform/zCaminhos.h"
#include "tests/comum/zTesteUtil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using zProcessos::DividirLinhaComando;
using zProcessos::LocalizarPrograma;

namespace {

// Roda o filho até o fim e devolve toda a saída.
QByteArray LerTudo(TzProcessoFilho &_AFilho)
{
    QByteArray r;
    char b[4096];
    qint64 n;
    // Zero is the end of the output; a negative result also stops the loop, so an error yields
    // what was read so far and not an endless loop.
    while ((n = _AFilho.Ler(b, sizeof b)) > 0)
        r.append(b, n);
    return r;
}

void CriarScript(const QString &_ACaminho, const QByteArray &_ACorpo, bool _AExecutavel = true)
{
    zTesteUtil::Gravar(_ACaminho, "#!/bin/sh\n" + _ACorpo + "\n");
    // Qt keeps one hexadecimal digit each for owner, user, group and others, so 0x7755 means
    // rwxr-xr-x and 0x6644 means rw-r--r--.
    QFile::setPermissions(_ACaminho,
                          _AExecutavel ? QFileDevice::Permissions(0x7755) : QFileDevice::Permissions(0x6644));
}

} // namespace

TEST(LinhaComando, DivisaoEmArgumentos)
{
    struct Caso
    {
        QString linha;
        QStringList args;
    };
    // Quotes group blanks but do not end an argument, so text touching them is joined: a"b c"d is
    // one argument, ab cd. An empty pair standing alone still produces an empty argument.
    const Caso casos[] = {
        {"gbak -b x.fdb y.fbk", {"gbak", "-b", "x.fdb", "y.fbk"}},
        {"  a \t  b  ", {"a", "b"}},
        {"", {}},
        {"   ", {}},
        {R"("/pasta com espaço/gbak" -b)", {"/pasta com espaço/gbak", "-b"}},
        {R"(a "b c" d)", {"a", "b c", "d"}},
        {R"(a "")", {"a", ""}},
        {R"("" "")", {"", ""}},
        {R"(a"b c"d e)", {"ab cd", "e"}},
        {R"(-user "SYS DBA"x)", {"-user", "SYS DBAx"}},
        // Aspas sem par: o resto da linha, com os brancos, é um argumento.
        {R"(a "b  c  )", {"a", "b  c  "}},
        {R"(a ")", {"a", ""}},
        // Barra invertida não é escape.
        {R"(C:\x "a\"b)", {"C:\\x", "a\\b"}},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(DividirLinhaComando(c.linha), c.args) << c.linha.toStdString();
}

TEST(LinhaComando, OrdemDaBuscaDoPrograma)
{
    QTemporaryDir d;
    const QString a = d.filePath("a"), b = d.filePath("b"), c = d.filePath("c");
    for (const QString &p : {a, b, c})
        QDir().mkpath(p);
    const QStringList pastas{a, b, c};
    CriarScript(c + "/prog", "echo c");
    EXPECT_EQ(LocalizarPrograma("prog", pastas), c + "/prog");
    // Um arquivo sem permissão de execução, ou uma pasta, não serve: a busca continua.
    CriarScript(b + "/prog", "echo b", false);
    // Folders normally carry the execute bit too, so testing that bit alone would accept this one.
    QDir().mkpath(a + "/prog");
    EXPECT_EQ(LocalizarPrograma("prog", pastas), c + "/prog");
    // The folder must go before a script can be written under the same name.
    QDir(a + "/prog").removeRecursively();
    CriarScript(b + "/prog", "echo b");
    CriarScript(a + "/prog", "echo a");
    EXPECT_EQ(LocalizarPrograma("prog", pastas), a + "/prog");
    EXPECT_EQ(LocalizarPrograma("outro", pastas), QString());
    // Com pasta, nunca é procurado.
    EXPECT_EQ(LocalizarPrograma("./prog", pastas), "./prog");
    // This path does not exist anywhere in the test and still comes back unchanged.
    EXPECT_EQ(LocalizarPrograma("sub/prog", pastas), "sub/prog");
}

TEST(LinhaComando, PastasDaBusca)
{
    const QByteArray antes = qgetenv("PATH");
    qputenv("PATH", "/um::/dois");
    // Read while the changed PATH is in place; the checks wait until it has been restored.
    const QStringList p = zProcessos::PastasDeBusca();
    qputenv("PATH", antes);
    const QString atual = QDir::currentPath();
    // The empty element between the two colons stands for the current folder, which therefore
    // appears twice. The program's own folder comes before everything in PATH.
    EXPECT_EQ(p, QStringList({zCaminhos::DirPrograma(), atual, "/um", atual, "/dois"}));
}

TEST(ProcessoFilho, SaidaEErroNoMesmoPipeEOCodigo)
{
    struct Caso
    {
        QString script;
        QByteArray saida;
        // Minus one is reserved for death by signal, so the 255 case makes sure that a real exit
        // code is not mistaken for it.
        int codigo;
    };
    const Caso casos[] = {
        {"echo um; echo dois >&2; exit 0", "um\ndois\n", 0},
        {"printf x; exit 3", "x", 3},
        {"exit 255", "", 255},
        // Morto por sinal: não há código de saída.
        {"kill -9 $$", "", -1},
        {"kill -SEGV $$", "", -1},
    };
    for (const Caso &c : casos) {
        TzProcessoFilho f;
        ASSERT_EQ(f.Iniciar("/bin/sh", {"sh", "-c", c.script}), TzProcessoFilho::Inicio::Ok);
        EXPECT_EQ(LerTudo(f), c.saida) << c.script.toStdString();
        EXPECT_EQ(f.Esperar(), c.codigo) << c.script.toStdString();
    }
}

TEST(ProcessoFilho, FalhaAoIniciar)
{
    QTemporaryDir d;
    CriarScript(d.filePath("semx"), "true", false);
    // Executable but with no interpreter line: the kernel refuses it, whereas a shell would run it
    // as a script by itself.
    zTesteUtil::Gravar(d.filePath("semshebang"), "true\n");
    QFile::setPermissions(d.filePath("semshebang"), QFileDevice::Permissions(0x7755));
    const QString casos[] = {d.filePath("naoexiste"), d.filePath("semx"), d.path(), d.filePath("semshebang")};
    for (const QString &p : casos) {
        TzProcessoFilho f;
        EXPECT_EQ(f.Iniciar(p, {"x"}), TzProcessoFilho::Inicio::FalhaInicio) << p.toStdString();
        // A failed start has to reach the caller as an error number with no process id, not as the
        // exit code of a child.
        EXPECT_NE(f.Erro(), 0);
        EXPECT_EQ(f.Pid(), -1);
    }
}

TEST(ProcessoFilho, SoOsDescritoresPadraoPassamAoFilho)
{
    // Um descritor aberto sem close-on-exec, como o de uma biblioteca descuidada.
    const int solto = ::open("/dev/null", O_RDONLY);
    // A number below 3 would be a standard descriptor, which the child is meant to have, and the
    // test would prove nothing.
    ASSERT_GE(solto, 3);
    // Taken after opening solto, so it belongs to both lists. Listing the folder uses a descriptor
    // as well, the same way each time.
    const auto antes = QDir("/proc/self/fd").entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    {
        // Lives in an inner block so that its pipes are closed before the descriptors are listed
        // again.
        TzProcessoFilho f;
        // Input is supplied so that all three standard streams are in use. The loop looks under
        // $$, the shell's own process, and not at the subshell that runs seq.
        ASSERT_EQ(f.Iniciar("/bin/sh",
                            {"sh", "-c", "for i in $(seq 0 1024); do [ -e /proc/$$/fd/$i ] && echo $i; done; exit 0"},
                            {}, QByteArray("x")),
                  TzProcessoFilho::Inicio::Ok);
        EXPECT_EQ(LerTudo(f), "0\n1\n2\n");
        EXPECT_EQ(f.Esperar(), 0);
    }
    EXPECT_EQ(QDir("/proc/self/fd").entryList(QDir::NoDotAndDotDot | QDir::AllEntries), antes);
    ::close(solto);
}

TEST(ProcessoFilho, AmbienteSoDoFilho)
{
    const QByteArray antes = qgetenv("HOME");
    TzProcessoFilho f;
    // One variable is new and the other replaces an existing one, to cover both adding and
    // overriding.
    ASSERT_EQ(f.Iniciar("/bin/sh", {"sh", "-c", "echo \"$ZM_SEGREDO|$HOME\""},
                        {{"ZM_SEGREDO", "s3gr3do"}, {"HOME", "/outra"}}),
              TzProcessoFilho::Inicio::Ok);
    EXPECT_EQ(LerTudo(f), "s3gr3do|/outra\n");
    EXPECT_EQ(f.Esperar(), 0);
    EXPECT_FALSE(qEnvironmentVariableIsSet("ZM_SEGREDO"));
    EXPECT_EQ(qgetenv("HOME"), antes);
}

TEST(ProcessoFilho, UmaskSoDoFilho)
{
    // O umask de quem chama fica como estava; sem máscara, o filho herda o dele.
    const mode_t antes = ::umask(022);
    const struct
    {
        // No value means inherit; zero is a real mask that removes no permission, so the two must
        // not be confused.
        std::optional<mode_t> mascara;
        const char *impresso;
    } casos[] = {{std::nullopt, "0022\n"}, {077, "0077\n"}, {027, "0027\n"}, {0, "0000\n"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.impresso);
        TzProcessoFilho f;
        ASSERT_EQ(f.Iniciar("/bin/sh", {"sh", "-c", "umask"}, {}, std::nullopt, {}, c.mascara),
                  TzProcessoFilho::Inicio::Ok);
        EXPECT_EQ(LerTudo(f), c.impresso);
        EXPECT_EQ(f.Esperar(), 0);
        // The mask can only be read by setting it: writing 022 again returns the current value and
        // leaves it in place.
        EXPECT_EQ(::umask(022), mode_t(022));
    }
    ::umask(antes);
}

TEST(ProcessoFilho, EntradaGrandeComFilhoQueEcoaSemTravar)
{
    // cat devolve a entrada enquanto ainda a recebe: escrever tudo antes de ler travaria.
    QByteArray entrada;
    // 3 MiB is far more than a pipe holds, so both directions fill up. The running numbers make a
    // lost or swapped block show in the comparison.
    for (int i = 0; entrada.size() < 3 * 1024 * 1024; ++i)
        entrada += QByteArray::number(i) + '\n';
    TzProcessoFilho f;
    ASSERT_EQ(f.Iniciar("/bin/cat", {"cat"}, {}, entrada), TzProcessoFilho::Inicio::Ok);
    EXPECT_EQ(LerTudo(f), entrada);
    EXPECT_EQ(f.Esperar(), 0);
}

TEST(ProcessoFilho, FilhoQueNaoLeAEntrada)
{
    // A entrada que o filho não quer é descartada, sem SIGPIPE neste processo.
    TzProcessoFilho f;
    // The child closes its input at once and 1 MiB does not fit in the pipe, so the writer meets a
    // closed pipe, which by default would kill this process.
    ASSERT_EQ(f.Iniciar("/bin/sh", {"sh", "-c", "exec 0<&-; echo fechou"}, {}, QByteArray(1 << 20, 'x')),
              TzProcessoFilho::Inicio::Ok);
    EXPECT_EQ(LerTudo(f), "fechou\n");
    EXPECT_EQ(f.Esperar(), 0);
}

TEST(ProcessoFilho, DestrutorEncerraEEspera)
{
    // Declared outside the block so that it can still be looked up after the destructor has run.
    pid_t pid;
    {
        TzProcessoFilho f;
        // Sleeps far longer than the test should take, so a destructor that only waited would show
        // up as a hang.
        ASSERT_EQ(f.Iniciar("/bin/sleep", {"sleep", "1000"}), TzProcessoFilho::Inicio::Ok);
        pid = f.Pid();
        // A zombie keeps its /proc entry too, so the later absence proves that the child was
        // waited for and not just killed.
        EXPECT_TRUE(QFile::exists(QString("/proc/%1").arg(pid)));
    }
    // Esperado: nem zumbi sobra.
    EXPECT_FALSE(QFile::exists(QString("/proc/%1").arg(pid)));
}

using zTesteUtil::EstadoProcesso;

TEST(ProcessoFilho, MorreJuntoComQuemOIniciouMesmoPorSigkill)
{
    // Um processo intermediário inicia o filho e é morto por SIGKILL, como o OOM faria com o
    // programa: nenhum destrutor roda, e mesmo assim o filho não fica rodando sozinho.
    int canal[2];
    ASSERT_EQ(::pipe(canal), 0);
    const pid_t meio = ::fork();
    ASSERT_GE(meio, 0);
    if (meio == 0) {
        ::close(canal[0]);
        TzProcessoFilho filho;
        // Minus one tells the parent that the start failed, and the check on the received id then
        // stops the test.
        const pid_t p = filho.Iniciar(QStringLiteral("/bin/sleep"), {QStringLiteral("sleep"), QStringLiteral("1000")})
                                == TzProcessoFilho::Inicio::Ok
                            ? filho.Pid()
                            : -1;
        (void)!::write(canal[1], &p, sizeof p);
        // Leaving this block would run the destructor and end the child normally, which is not the
        // case under test.
        for (;;)
            ::pause();
    }
    ::close(canal[1]);
    pid_t filho = -1;
    // The parent has closed its own writing end, so if the intermediate process dies without
    // writing, this returns 0 and fails instead of blocking.
    ASSERT_EQ(::read(canal[0], &filho, sizeof filho), ssize_t(sizeof filho));
    ::close(canal[0]);
    ASSERT_GT(filho, 0);
    // Makes sure that the child was alive before the kill, or its absence afterwards would mean
    // nothing.
    EXPECT_NE(EstadoProcesso(filho), 0);
    ::kill(meio, SIGKILL);
    ::waitpid(meio, nullptr, 0);
    // The child's death follows shortly after that of its owner, so it is polled for and not
    // checked just once.
    const bool morreu = zTesteUtil::Esperar([filho] { return zTesteUtil::ProcessoAcabou(filho); });
    EXPECT_TRUE(morreu) << "o filho seguiu rodando depois do SIGKILL de quem o iniciou";
    // Keeps a failed run from leaving the sleeper behind for its 1000 seconds.
    if (!morreu)
        ::kill(filho, SIGKILL);
}

TEST(ProcessoFilho, LeituraComEsperaVoltaQuandoOFilhoFicaCalado)
{
    // O filho só fala depois da primeira leitura: ele espera a vez num fifo, e não um tempo que a
    // máquina carregada pode engolir.
    QTemporaryDir d;
    ASSERT_TRUE(d.isValid());
    const QString vez = d.filePath(QStringLiteral("vez"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(vez).constData(), 0600), 0);
    TzProcessoFilho filho;
    // The first argument after the script becomes $0, so the fifo's path reaches the shell without
    // being quoted into the script text.
    ASSERT_EQ(filho.Iniciar(QStringLiteral("/bin/sh"), {QStringLiteral("sh"), QStringLiteral("-c"),
                                                        QStringLiteral("read x < \"$0\"; echo fim"), vez}),
              TzProcessoFilho::Inicio::Ok);
    char b[64];
    // The child cannot write before the fifo is opened below, so expiry is the only right result
    // however slow the machine is.
    EXPECT_EQ(filho.Ler(b, sizeof b, 20), TzProcessoFilho::LeituraExpirou);
    {
        QFile f(vez); // abre quando o filho abrir o outro lado
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\n");
    }
    QByteArray r;
    qint64 n;
    // Only zero ends this loop. An expired wait is neither zero nor positive, so it is skipped and
    // tried again, where LerTudo would have stopped.
    while ((n = filho.Ler(b, sizeof b, 20)) != 0)
        if (n > 0)
            r.append(b, n);
    EXPECT_EQ(r, "fim\n");
    EXPECT_EQ(filho.Esperar(), 0);
    // Asked after Esperar: the child ended by itself, so its zero must not come with a signal.
    EXPECT_FALSE(filho.TerminouPorSinal());
}
