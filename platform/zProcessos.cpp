#include "platform/zProcessos.h"

#include "platform/zCaminhos.h"
#include "platform/zGruposFilhos.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace zProcessos {

QStringList DividirLinhaComando(const QString &_ALinha)
{
    QStringList r;
    QString atual;
    bool emArgumento = false; // "" conta como argumento mesmo vazio
    bool entreAspas = false;
    for (const QChar c : _ALinha) {
        if (c == QLatin1Char('"')) {
            entreAspas = !entreAspas;
            emArgumento = true;
        } else if (!entreAspas && (c == QLatin1Char(' ') || c == QLatin1Char('\t'))) {
            if (emArgumento)
                r.append(atual);
            atual.clear();
            emArgumento = false;
        } else {
            atual.append(c);
            emArgumento = true;
        }
    }
    if (emArgumento)
        r.append(atual);
    return r;
}

QStringList PastasDeBusca()
{
    QStringList r{zCaminhos::DirPrograma(), QDir::currentPath()};
    const QString path = QString::fromLocal8Bit(qgetenv("PATH"));
    for (const QString &p : path.split(QLatin1Char(':')))
        r.append(p.isEmpty() ? QDir::currentPath() : p);
    return r;
}

QString LocalizarPrograma(const QString &_ANome, const QStringList &_APastas)
{
    if (_ANome.isEmpty() || _ANome.contains(QLatin1Char('/')))
        return _ANome;
    for (const QString &pasta : _APastas) {
        const QString c = zCaminhos::IncluirBarra(pasta) + _ANome;
        const QByteArray b = QFile::encodeName(c);
        struct stat st
        {
        };
        if (::stat(b.constData(), &st) == 0 && S_ISREG(st.st_mode) && ::access(b.constData(), X_OK) == 0)
            return c;
    }
    return {};
}

QString LocalizarPrograma(const QString &_ANome) { return LocalizarPrograma(_ANome, PastasDeBusca()); }

} // namespace zProcessos

namespace {

// Pipe que não passa a outros filhos e fica longe de 0, 1 e 2 (o dup2 do filho não pode ser
// para o mesmo número, senão o close-on-exec ficaria).
bool CriarPipe(int _AFds[2])
{
    if (::pipe2(_AFds, O_CLOEXEC) != 0)
        return false;
    for (int i = 0; i < 2; ++i) {
        if (_AFds[i] > 2)
            continue;
        const int novo = ::fcntl(_AFds[i], F_DUPFD_CLOEXEC, 3);
        if (novo < 0) {
            const int e = errno;
            ::close(_AFds[0]);
            ::close(_AFds[1]);
            errno = e;
            return false;
        }
        ::close(_AFds[i]);
        _AFds[i] = novo;
    }
    return true;
}

void FecharFd(int &_AFd)
{
    if (_AFd >= 0)
        ::close(_AFd);
    _AFd = -1;
}

// Ambiente de quem chama, com as variáveis extras acrescentadas ou trocadas.
std::vector<std::string> MontarAmbiente(const QHash<QString, QString> &_AExtras)
{
    std::vector<std::string> r;
    for (char **e = environ; e && *e; ++e) {
        const std::string s(*e);
        const auto igual = s.find('=');
        const QString nome = QString::fromLocal8Bit(s.substr(0, igual));
        if (!_AExtras.contains(nome))
            r.push_back(s);
    }
    for (auto it = _AExtras.cbegin(); it != _AExtras.cend(); ++it)
        r.push_back((it.key() + QLatin1Char('=') + it.value()).toStdString());
    return r;
}

std::vector<char *> Ponteiros(std::vector<std::string> &_ATextos)
{
    std::vector<char *> r;
    r.reserve(_ATextos.size() + 1);
    for (std::string &s : _ATextos)
        r.push_back(s.data());
    r.push_back(nullptr);
    return r;
}

// Sinais que voltam ao padrão no filho: um SIG_IGN do pai não deve passar adiante.
void SinaisPadrao(sigset_t *_AConjunto)
{
    sigemptyset(_AConjunto);
    for (int s : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD, SIGALRM, SIGUSR1, SIGUSR2, SIGTSTP, SIGTTIN,
                  SIGTTOU, SIGXFSZ})
        sigaddset(_AConjunto, s);
}

// O que o filho faz entre o fork e o exec; tudo já montado antes do fork, porque ali só
// valem chamadas seguras em sinal.
struct TzPreparoFilho
{
    int Entrada = -1; // -1: herda a entrada padrão
    int Saida = -1;
    const char *Pasta = nullptr;
    int Mascara = -1; // -1: herda o umask
    const char *Programa = nullptr;
    char *const *Argv = nullptr;
    char *const *Envp = nullptr;
};

[[noreturn]] void FalharNoFilho(int _AAviso)
{
    const int e = errno;
    ssize_t n;
    do
        n = ::write(_AAviso, &e, sizeof e);
    while (n < 0 && errno == EINTR);
    ::_exit(127);
}

[[noreturn]] void ExecutarNoFilho(const TzPreparoFilho &_AP, pid_t _APai, int _AAviso)
{
    // Grupo próprio (Encerrar leva junto o que ele iniciar); e se este programa morrer, até por
    // SIGKILL, o filho morre junto em vez de seguir sozinho.
    ::setpgid(0, 0);
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != _APai)
        FalharNoFilho(_AAviso);
    sigset_t padrao;
    SinaisPadrao(&padrao);
    for (int s = 1; s < NSIG; ++s)
        if (sigismember(&padrao, s) == 1)
            ::signal(s, SIG_DFL);
    sigset_t vazio;
    sigemptyset(&vazio);
    ::sigprocmask(SIG_SETMASK, &vazio, nullptr);
    if ((_AP.Entrada >= 0 && ::dup2(_AP.Entrada, STDIN_FILENO) < 0) || ::dup2(_AP.Saida, STDOUT_FILENO) < 0
        || ::dup2(_AP.Saida, STDERR_FILENO) < 0)
        FalharNoFilho(_AAviso);
    if (_AP.Pasta && ::chdir(_AP.Pasta) != 0)
        FalharNoFilho(_AAviso);
    if (_AP.Mascara >= 0)
        ::umask(mode_t(_AP.Mascara));
    // Nada além de 0, 1 e 2 passa ao programa; o aviso (close-on-exec) fecha no exec.
    if (_AAviso > 3)
        ::close_range(3, unsigned(_AAviso) - 1, 0);
    ::close_range(unsigned(_AAviso) + 1, ~0u, 0);
    ::execve(_AP.Programa, _AP.Argv, _AP.Envp);
    FalharNoFilho(_AAviso);
}

// 0, ou o errno do filho que não chegou ao exec.
int IniciarFilho(const TzPreparoFilho &_AP, pid_t &_APid)
{
    int aviso[2];
    if (::pipe2(aviso, O_CLOEXEC) != 0)
        return errno;
    const pid_t pai = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        const int e = errno;
        ::close(aviso[0]);
        ::close(aviso[1]);
        return e;
    }
    if (pid == 0)
        ExecutarNoFilho(_AP, pai, aviso[1]);
    ::close(aviso[1]);
    int erro = 0;
    ssize_t n;
    do
        n = ::read(aviso[0], &erro, sizeof erro);
    while (n < 0 && errno == EINTR);
    ::close(aviso[0]);
    if (n == sizeof erro) {
        // O filho saiu sem chegar ao exec: é esperado aqui mesmo.
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        return erro != 0 ? erro : ENOEXEC;
    }
    _APid = pid;
    return 0;
}

} // namespace

TzProcessoFilho::~TzProcessoFilho()
{
    if (FPid > 0 && !FEsperado) {
        Encerrar();
        Esperar();
    }
    FecharEntrada();
    FecharSaida();
}

TzProcessoFilho::Inicio TzProcessoFilho::Iniciar(const QString &_APrograma, const QStringList &_AArgumentos,
                                                 const QHash<QString, QString> &_AAmbiente,
                                                 const std::optional<QByteArray> &_AEntrada, const QString &_APasta,
                                                 std::optional<mode_t> _AMascara)
{
    int saida[2] = {-1, -1};
    int entrada[2] = {-1, -1};
    if (!CriarPipe(saida)) {
        FErro = errno;
        return Inicio::FalhaPipe;
    }
    if (_AEntrada && !CriarPipe(entrada)) {
        FErro = errno;
        ::close(saida[0]);
        ::close(saida[1]);
        return Inicio::FalhaPipe;
    }

    std::vector<std::string> args;
    for (const QString &a : _AArgumentos)
        args.push_back(a.toStdString());
    std::vector<char *> argv = Ponteiros(args);
    std::vector<std::string> amb = MontarAmbiente(_AAmbiente);
    std::vector<char *> envp = Ponteiros(amb);
    const QByteArray caminho = QFile::encodeName(_APrograma);
    const QByteArray pasta = QFile::encodeName(_APasta);
    TzPreparoFilho preparo;
    preparo.Entrada = _AEntrada ? entrada[0] : -1;
    preparo.Saida = saida[1];
    preparo.Pasta = _APasta.isEmpty() ? nullptr : pasta.constData();
    preparo.Mascara = _AMascara ? int(*_AMascara & 0777) : -1;
    preparo.Programa = caminho.constData();
    preparo.Argv = argv.data();
    preparo.Envp = envp.data();
    pid_t pid = -1;
    const int r = IniciarFilho(preparo, pid);

    // As pontas do filho fecham já: o fim da leitura chega quando ele (e quem herdou) acaba.
    ::close(saida[1]);
    if (_AEntrada)
        ::close(entrada[0]);
    if (r != 0) {
        FErro = r;
        ::close(saida[0]);
        if (_AEntrada)
            ::close(entrada[1]);
        return Inicio::FalhaInicio;
    }
    FPid = pid;
    FEsperado = false;
    FEncerrado = false;
    zGruposFilhos::Registrar(pid);
    FSaida = saida[0];
    if (_AEntrada) {
        FEntrada = entrada[1];
        FTextoEntrada = *_AEntrada;
        FEscrito = 0;
        ::fcntl(FEntrada, F_SETFL, ::fcntl(FEntrada, F_GETFL) | O_NONBLOCK);
        if (FTextoEntrada.isEmpty())
            FecharEntrada();
    }
    return Inicio::Ok;
}

void TzProcessoFilho::EscreverEntrada()
{
    // Um filho que fechou a entrada daria SIGPIPE, que mataria este processo: o sinal fica
    // bloqueado durante a escrita e o que ficar pendente é consumido.
    sigset_t pipe, antes;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, &antes);
    sigset_t pendentes;
    sigpending(&pendentes);
    const bool jaPendente = sigismember(&pendentes, SIGPIPE) == 1;

    ssize_t n;
    do
        n = ::write(FEntrada, FTextoEntrada.constData() + FEscrito, size_t(FTextoEntrada.size() - FEscrito));
    while (n < 0 && errno == EINTR);
    const int e = errno;
    if (n > 0) {
        FEscrito += n;
        if (FEscrito >= FTextoEntrada.size())
            FecharEntrada();
    } else if (n < 0 && e != EAGAIN) {
        // O filho não quer mais a entrada: o resto é descartado.
        if (e == EPIPE && !jaPendente) {
            const timespec zero{};
            sigtimedwait(&pipe, nullptr, &zero);
        }
        FecharEntrada();
    }
    pthread_sigmask(SIG_SETMASK, &antes, nullptr);
}

qint64 TzProcessoFilho::Ler(char *_ABuffer, qint64 _ATamanho, int _AEsperaMs)
{
    if (FSaida < 0)
        return -1;
    for (;;) {
        pollfd fds[2] = {{FSaida, POLLIN, 0}, {FEntrada, POLLOUT, 0}};
        const nfds_t n = FEntrada >= 0 ? 2 : 1;
        const int prontos = ::poll(fds, n, _AEsperaMs);
        if (prontos < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (prontos == 0)
            return LeituraExpirou;
        if (n == 2 && fds[1].revents != 0)
            EscreverEntrada();
        if (fds[0].revents == 0)
            continue;
        const ssize_t lidos = ::read(FSaida, _ABuffer, size_t(_ATamanho));
        if (lidos < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (lidos == 0)
            FecharEntrada();
        return lidos;
    }
}

void TzProcessoFilho::Encerrar()
{
    if (FPid <= 0 || FEsperado)
        return;
    ::kill(-FPid, SIGKILL);
    // O filho pode ter saído do próprio grupo (setsid).
    ::kill(FPid, SIGKILL);
    FEncerrado = true;
}

int TzProcessoFilho::Esperar()
{
    if (FPid <= 0)
        return -1;
    if (FEsperado)
        return FCodigo;
    FecharEntrada();
    FecharSaida();
    // WNOWAIT: o líder fica sem ser recolhido enquanto houver netos no grupo (zGruposFilhos).
    siginfo_t info{};
    int r;
    do
        r = ::waitid(P_PID, id_t(FPid), &info, WEXITED | WNOWAIT);
    while (r < 0 && errno == EINTR);
    FEsperado = true;
    const bool leu = r == 0 && info.si_pid == FPid;
    FPorSinal = leu && (info.si_code == CLD_KILLED || info.si_code == CLD_DUMPED);
    FCodigo = (leu && info.si_code == CLD_EXITED) ? info.si_status : -1;
    zGruposFilhos::Soltar(FPid, FEncerrado);
    return FCodigo;
}

void TzProcessoFilho::FecharEntrada()
{
    FecharFd(FEntrada);
    FTextoEntrada.clear();
}

void TzProcessoFilho::FecharSaida() { FecharFd(FSaida); }
