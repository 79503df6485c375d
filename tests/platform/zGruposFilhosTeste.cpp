/*
 * Follows what becomes of the processes that a child leaves behind. RodarComNetos starts a shell
 * through TzProcessoFilho, reads the two grandchild numbers from its output and waits for it; the
 * tests then probe process numbers with Vivo, kill and waitpid. EncerrarTodos ends a group that
 * outlived its leader, and EncerrarNoSinal dooms children started later.
 */
#include "platform/zGruposFilhos.h"
#include "platform/zProcessos.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Vivo de verdade: existe e não é zumbi (quem recolhe os órfãos aqui pode ser lento).
bool Vivo(pid_t _APid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(_APid));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray s = f.readAll();
    // The command name sits in parentheses and may itself hold spaces or a ')', so the last one is
    // sought. In "42 (sleep) S" it is at index 9 and the state letter at 11.
    const qsizetype fim = s.lastIndexOf(')');
    return fim > 0 && fim + 2 < s.size() && s.at(fim + 2) != 'Z' && s.at(fim + 2) != 'X';
}

// O filho é um sh que põe netos em segundo plano, escreve os números deles e acaba.
struct Netos
{
    pid_t noGrupo = -1;
    pid_t solto = -1;
    pid_t lider = -1;
};

Netos RodarComNetos()
{
    TzProcessoFilho f;
    // Both sleeps send their output elsewhere; otherwise they would hold the shell's output open
    // and the reading loop would wait for them.
    const QString script = QStringLiteral("sleep 300 >/dev/null 2>&1 & echo $!; "
                                          "setsid sleep 300 >/dev/null 2>&1 & echo $!");
    EXPECT_EQ(f.Iniciar(QStringLiteral("/bin/sh"), {QStringLiteral("sh"), QStringLiteral("-c"), script}),
              TzProcessoFilho::Inicio::Ok);
    QByteArray saida;
    char b[256];
    for (qint64 n; (n = f.Ler(b, sizeof b)) > 0;)
        saida.append(b, n);
    Netos r;
    r.lider = f.Pid();
    EXPECT_EQ(f.Esperar(), 0);
    const QList<QByteArray> pids = saida.trimmed().split('\n');
    EXPECT_EQ(pids.size(), 2) << saida.constData();
    if (pids.size() == 2) {
        r.noGrupo = pids[0].trimmed().toInt();
        r.solto = pids[1].trimmed().toInt();
    }
    return r;
}

TEST(GruposFilhos, NetoNoGrupoMorreNoFimEOSoltoPorSetsidFica)
{
    const Netos n = RodarComNetos();
    ASSERT_GT(n.noGrupo, 0);
    ASSERT_GT(n.solto, 0);
    // O filho acabou, o neto segue até o fim do programa; o líder guardado segura o grupo.
    EXPECT_TRUE(Vivo(n.noGrupo));
    EXPECT_TRUE(zGruposFilhos::GrupoTemOutros(n.lider));
    // Signal 0 only probes. It also succeeds for a zombie, so the check holds until the leader has
    // been reaped.
    EXPECT_EQ(::kill(n.lider, 0), 0) << "líder recolhido com o grupo vivo";

    zGruposFilhos::EncerrarTodos();
    for (int i = 0; i < 500 && Vivo(n.noGrupo); ++i)
        ::usleep(10000);
    EXPECT_FALSE(Vivo(n.noGrupo)) << "neto sobreviveu ao fim do programa";
    EXPECT_TRUE(Vivo(n.solto)) << "o que saiu do grupo com setsid é do usuário";
    errno = 0;
    // ECHILD tells that the leader is no longer there to be collected.
    EXPECT_EQ(::waitpid(n.lider, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD) << "líder guardado não foi recolhido";
    ::kill(n.solto, SIGKILL);
}

TEST(GruposFilhos, FilhoSemNetosERecolhidoNaHora)
{
    TzProcessoFilho f;
    ASSERT_EQ(f.Iniciar(QStringLiteral("/bin/true"), {QStringLiteral("true")}), TzProcessoFilho::Inicio::Ok);
    const pid_t pid = f.Pid();
    EXPECT_EQ(f.Esperar(), 0);
    errno = 0;
    EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD) << "zumbi sem netos ficou guardado";
}

TEST(GruposFilhos, DepoisDoSinalTodoFilhoNovoMorreNaHora)
{
    // Um processo à parte: o estado de encerramento não volta atrás.
    const pid_t p = ::fork();
    ASSERT_GE(p, 0);
    if (p == 0) {
        // Exit code 2 means that sleep didn't start, 1 that it ended on its own and 0 that a
        // signal killed it.
        zGruposFilhos::EncerrarNoSinal();
        TzProcessoFilho f;
        if (f.Iniciar(QStringLiteral("/bin/sleep"), {QStringLiteral("sleep"), QStringLiteral("300")})
            != TzProcessoFilho::Inicio::Ok)
            ::_exit(2);
        f.Esperar();
        ::_exit(f.TerminouPorSinal() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(p, &status, 0), p);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
