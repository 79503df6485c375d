#include "platform/zSinaisFim.h"

#include "platform/zGruposFilhos.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int Sinais[] = {SIGTERM, SIGINT, SIGHUP};
std::atomic<int> GRecebido{0};
int GAviso[2] = {-1, -1};
pid_t GPrograma = 0;

static_assert(std::atomic<int>::is_always_lock_free);

void Tratar(int _ASinal)
{
    // Um filho entre o fork e o exec não mexe nos grupos nem no aviso do pai.
    if (::getpid() != GPrograma)
        return;
    const int errnoAntes = errno;
    const int anterior = GRecebido.exchange(_ASinal);
    zGruposFilhos::EncerrarNoSinal();
    if (anterior != 0) {
        // Quem pediu de novo não espera mais: o padrão do sinal, ao sair do tratador.
        ::signal(_ASinal, SIG_DFL);
        ::raise(_ASinal);
    } else if (GAviso[1] >= 0) {
        const char b = 1;
        [[maybe_unused]] const ssize_t n = ::write(GAviso[1], &b, 1);
    }
    errno = errnoAntes;
}

struct sigaction Nosso()
{
    struct sigaction a
    {
    };
    a.sa_handler = Tratar;
    sigemptyset(&a.sa_mask);
    for (int s : Sinais)
        sigaddset(&a.sa_mask, s);
    // Chamadas bloqueadas seguem (SA_RESTART): quem tinha de acabar, os filhos, já foi encerrado.
    a.sa_flags = SA_RESTART;
    return a;
}

bool EhNosso(int _ASinal)
{
    struct sigaction atual
    {
    };
    return ::sigaction(_ASinal, nullptr, &atual) == 0 && !(atual.sa_flags & SA_SIGINFO) && atual.sa_handler == Tratar;
}

void EncerrarNaSaida() { zGruposFilhos::EncerrarTodos(); }

} // namespace

namespace zSinaisFim {

void Instalar()
{
    GPrograma = ::getpid();
    if (GAviso[0] < 0 && ::pipe2(GAviso, O_CLOEXEC | O_NONBLOCK) != 0)
        GAviso[0] = GAviso[1] = -1;
    Reinstalar();
    static const bool saida = std::atexit(EncerrarNaSaida) == 0;
    (void)saida;
}

bool Reinstalar()
{
    // Só quem pediu os sinais os retoma: noutro programa o tratador ignoraria o sinal.
    if (GPrograma == 0)
        return false;
    bool trocou = false;
    const struct sigaction a = Nosso();
    for (int s : Sinais)
        if (!EhNosso(s)) {
            ::sigaction(s, &a, nullptr);
            trocou = true;
        }
    return trocou;
}

bool Instalado()
{
    for (int s : Sinais)
        if (!EhNosso(s))
            return false;
    return true;
}

int Recebido() { return GRecebido.load(); }

int DescritorAviso() { return GAviso[0]; }

QString NomeSinal(int _ASinal)
{
    switch (_ASinal) {
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    case SIGINT:
        return QStringLiteral("SIGINT");
    case SIGHUP:
        return QStringLiteral("SIGHUP");
    default:
        return QStringLiteral("sinal %1").arg(_ASinal);
    }
}

void VerificarInterrupcao()
{
    if (const int s = Recebido())
        throw EzInterrupcao(s);
}

} // namespace zSinaisFim

QString EzInterrupcao::Mensagem() const
{
    return QStringLiteral("Execução interrompida pelo sinal %1.").arg(zSinaisFim::NomeSinal(FSinal));
}
