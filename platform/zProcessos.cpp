#include "platform/zProcessos.h"

#include "platform/zCaminhos.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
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
                                                 const std::optional<QByteArray> &_AEntrada, const QString &_APasta)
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

    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    if (_AEntrada)
        posix_spawn_file_actions_adddup2(&acoes, entrada[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&acoes, saida[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&acoes, saida[1], STDERR_FILENO);
    // Nada além de 0, 1 e 2: descritores abertos sem close-on-exec não vazam.
    posix_spawn_file_actions_addclosefrom_np(&acoes, 3);
    const QByteArray pasta = QFile::encodeName(_APasta);
    if (!_APasta.isEmpty())
        posix_spawn_file_actions_addchdir_np(&acoes, pasta.constData());

    posix_spawnattr_t atributos;
    posix_spawnattr_init(&atributos);
    sigset_t vazio, padrao;
    sigemptyset(&vazio);
    SinaisPadrao(&padrao);
    posix_spawnattr_setflags(&atributos, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&atributos, 0);
    posix_spawnattr_setsigmask(&atributos, &vazio);
    posix_spawnattr_setsigdefault(&atributos, &padrao);

    std::vector<std::string> args;
    for (const QString &a : _AArgumentos)
        args.push_back(a.toStdString());
    std::vector<char *> argv = Ponteiros(args);
    std::vector<std::string> amb = MontarAmbiente(_AAmbiente);
    std::vector<char *> envp = Ponteiros(amb);
    const QByteArray caminho = QFile::encodeName(_APrograma);

    pid_t pid = -1;
    const int r = ::posix_spawn(&pid, caminho.constData(), &acoes, &atributos, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&acoes);
    posix_spawnattr_destroy(&atributos);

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

qint64 TzProcessoFilho::Ler(char *_ABuffer, qint64 _ATamanho)
{
    if (FSaida < 0)
        return -1;
    for (;;) {
        pollfd fds[2] = {{FSaida, POLLIN, 0}, {FEntrada, POLLOUT, 0}};
        const nfds_t n = FEntrada >= 0 ? 2 : 1;
        if (::poll(fds, n, -1) < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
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
}

int TzProcessoFilho::Esperar()
{
    if (FPid <= 0)
        return -1;
    if (FEsperado)
        return FCodigo;
    FecharEntrada();
    FecharSaida();
    int status = 0;
    pid_t r;
    do
        r = ::waitpid(FPid, &status, 0);
    while (r < 0 && errno == EINTR);
    FEsperado = true;
    FCodigo = (r == FPid && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
    return FCodigo;
}

void TzProcessoFilho::FecharEntrada()
{
    FecharFd(FEntrada);
    FTextoEntrada.clear();
}

void TzProcessoFilho::FecharSaida() { FecharFd(FSaida); }
