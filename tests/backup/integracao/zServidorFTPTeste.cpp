/*
 * Runs an FTP server for the tests through a shell script. The constructor calls the script with
 * start and reads back the port, user and password it leaves as files in a temporary directory;
 * the destructor calls stop with the same directory. That directory is what links the two sides,
 * so its files are read after start has returned 0. Cutting the sessions uses the pid file kept
 * there and leaves the server process itself running.
 */
#include "tests/backup/integracao/zServidorFTPTeste.h"

#include "tests/comum/zTesteUtil.h"

#include <QDir>
#include <QProcess>
#include <QTcpServer>
#include <csignal>
#include <sys/types.h>

namespace {

QString Script() { return QStringLiteral(ZM_RAIZ "/scripts/ftp-teste.sh"); }

int Rodar(const QString &_AAcao, const QString &_APasta, const QStringList &_AMais = {})
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(QStringLiteral("/bin/bash"), QStringList{Script(), _AAcao, _APasta} + _AMais);
    // No time limit here: the script has to return by itself, leaving the server in the
    // background.
    p.waitForFinished(-1);
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QString LerTexto(const QString &_ACaminho) { return QString::fromUtf8(zTesteUtil::Ler(_ACaminho)).trimmed(); }

// Filhos diretos de um processo, por /proc.
QList<pid_t> Filhos(pid_t _APid)
{
    // Linux lists children per thread, so each task directory is read. Skipping empty parts
    // matters: an empty list would otherwise yield pid 0, and kill(0) signals the caller's own
    // process group.
    QList<pid_t> r;
    const QString base = QStringLiteral("/proc/%1/task").arg(_APid);
    for (const QString &t : QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        for (const QString &f : LerTexto(base + QLatin1Char('/') + t + QStringLiteral("/children"))
                                    .split(QLatin1Char(' '), Qt::SkipEmptyParts))
            r.append(pid_t(f.toInt()));
    return r;
}

} // namespace

TzServidorFTPTeste::TzServidorFTPTeste(const QString &_ACertificado, const QString &_AChave)
    : FPasta(QDir::tempPath() + QStringLiteral("/zm-ftp-XXXXXX"))
{
    const QStringList tls = _ACertificado.isEmpty() ? QStringList() : QStringList{_ACertificado, _AChave};
    if (!FPasta.isValid() || Rodar(QStringLiteral("start"), FPasta.path(), tls) != 0)
        return;
    FPorta = LerTexto(FPasta.filePath(QStringLiteral("porta"))).toInt();
    FUsuario = LerTexto(FPasta.filePath(QStringLiteral("usuario")));
    FSenha = LerTexto(FPasta.filePath(QStringLiteral("senha")));
    FNoAr = FPorta > 0 && !FUsuario.isEmpty() && !FSenha.isEmpty();
}

TzServidorFTPTeste::~TzServidorFTPTeste()
{
    // Also runs when start failed. FPasta is removed after this body, so the script still finds
    // its files.
    if (FPasta.isValid())
        Rodar(QStringLiteral("stop"), FPasta.path());
}

QString TzServidorFTPTeste::Raiz() const { return FPasta.filePath(QStringLiteral("raiz")); }

QString TzServidorFTPTeste::Host() const { return QStringLiteral("127.0.0.1:%1").arg(FPorta); }

QString TzServidorFTPTeste::Log() const
{
    return QString::fromUtf8(zTesteUtil::Ler(FPasta.filePath(QStringLiteral("vsftpd.log"))));
}

void TzServidorFTPTeste::DerrubarSessoes() const
{
    const pid_t servidor = pid_t(LerTexto(FPasta.filePath(QStringLiteral("pid"))).toInt());
    if (servidor <= 0)
        return;
    // Só os processos deste servidor: os filhos e os netos do pid que o script guardou.
    QList<pid_t> fila = Filhos(servidor);
    // The whole tree is collected before the first kill, because children of a dead process get
    // another parent and could not be found from here.
    QList<pid_t> todos;
    while (!fila.isEmpty()) {
        const pid_t p = fila.takeFirst();
        todos.append(p);
        fila.append(Filhos(p));
    }
    for (const pid_t p : todos)
        ::kill(p, SIGKILL);
    // Morto (ou zumbi) já fechou os sockets: o cliente vê a queda a partir daqui.
    for (const pid_t p : todos)
        zTesteUtil::Esperar([p] { return zTesteUtil::ProcessoAcabou(p); });
}

int PortaSemServidor()
{
    QTcpServer s;
    // Port 0 lets the system pick a free one; closing the socket leaves that number with no
    // listener.
    if (!s.listen(QHostAddress::LocalHost, 0))
        return 0;
    const int porta = s.serverPort();
    s.close();
    return porta;
}
