/*
 * Checks how the end signals are caught, passed on and turned into an interruption. Each case
 * forks through EmOutroProcesso, installs the handlers in the copy and raises signals there; the
 * parent decodes the wait status. The first signal is recorded, ends the running children and
 * makes the notice descriptor readable, after which VerificarInterrupcao throws and CopiarTrecho
 * gives up; a second one kills the process.
 */
#include "platform/zSinaisFim.h"
#include "platform/zCopiaTrecho.h"
#include "platform/zProcessos.h"

#include <QTemporaryFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// O caso roda num processo à parte (o sinal recebido não volta atrás): o estado com que ele
// terminou, ou o número da primeira verificação que falhou.
int EmOutroProcesso(const std::function<int()> &_ACaso)
{
    const pid_t p = ::fork();
    // _exit leaves without running the exit handlers and stream flushes that the copy inherited
    // from the test program.
    if (p == 0)
        ::_exit(_ACaso());
    int status = 0;
    while (::waitpid(p, &status, 0) < 0 && errno == EINTR) {}
    return status;
}

TEST(SinaisFim, SinalFicaAnotadoEncerraOsFilhosEAvisa)
{
    for (const int sinal : {SIGTERM, SIGINT, SIGHUP}) {
        const int status = EmOutroProcesso([sinal] {
            zSinaisFim::Instalar();
            if (!zSinaisFim::Instalado())
                return 1;
            TzProcessoFilho filho;
            if (filho.Iniciar(QStringLiteral("/bin/sleep"), {QStringLiteral("sleep"), QStringLiteral("300")})
                != TzProcessoFilho::Inicio::Ok)
                return 2;
            ::raise(sinal);
            // raise returns after the handler has run, so the record can be read without waiting.
            if (zSinaisFim::Recebido() != sinal)
                return 3;
            filho.Esperar();
            if (!filho.TerminouPorSinal())
                return 4;
            pollfd aviso{zSinaisFim::DescritorAviso(), POLLIN, 0};
            // With timeout 0 the notice must already be there.
            if (::poll(&aviso, 1, 0) != 1)
                return 5;
            try {
                zSinaisFim::VerificarInterrupcao();
                return 6;
            } catch (const EzInterrupcao &e) {
                if (e.Sinal() != sinal || !e.Mensagem().contains(zSinaisFim::NomeSinal(sinal)))
                    return 7;
            }
            return 0;
        });
        ASSERT_TRUE(WIFEXITED(status)) << sinal;
        EXPECT_EQ(WEXITSTATUS(status), 0) << sinal;
    }
}

TEST(SinaisFim, SegundoSinalEncerraNaHora)
{
    const int status = EmOutroProcesso([] {
        zSinaisFim::Instalar();
        ::raise(SIGTERM);
        ::raise(SIGTERM);
        // Reached only if the second SIGTERM doesn't kill the process; the WIFSIGNALED check then
        // fails.
        return 0;
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
}

TEST(SinaisFim, OutroTratadorETrocadoDeVoltaENadaAntesDeInstalar)
{
    const int status = EmOutroProcesso([] {
        // Sem Instalar, o programa não pediu os sinais: Reinstalar não os toma.
        if (zSinaisFim::Reinstalar() || zSinaisFim::Instalado())
            return 1;
        zSinaisFim::Instalar();
        ::signal(SIGTERM, SIG_IGN);
        if (zSinaisFim::Instalado() || !zSinaisFim::Reinstalar() || !zSinaisFim::Instalado())
            return 2;
        // The handler is in place again, so a further call has nothing to swap and must return
        // false.
        return zSinaisFim::Reinstalar() ? 3 : 0;
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(SinaisFim, CopiaParaDepoisDoSinal)
{
    QTemporaryFile origem, destino;
    ASSERT_TRUE(origem.open() && destino.open());
    ASSERT_EQ(origem.write(QByteArray(3 << 20, 'x')), 3 << 20);
    // CopiarTrecho works on the descriptors, so data held in Qt's buffer must reach the file
    // first.
    origem.flush();
    const int fdOrigem = int(origem.handle());
    const int fdDestino = int(destino.handle());
    const int status = EmOutroProcesso([=] {
        // The same copy succeeds before the signal, which ties the later -1 to the signal.
        if (CopiarTrecho(fdOrigem, 0, 3 << 20, fdDestino) != 3 << 20)
            return 1;
        zSinaisFim::Instalar();
        ::raise(SIGTERM);
        errno = 0;
        return CopiarTrecho(fdOrigem, 0, 3 << 20, fdDestino) == -1 && errno == EINTR ? 0 : 2;
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
