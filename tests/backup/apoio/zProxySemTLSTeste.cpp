/*
 * Runs a Python proxy as a child process and talks to it through files in a temporary folder: the
 * child writes its port there, and the client's traffic is read back from there. The port stays 0
 * if any step of the start fails.
 */
#include "tests/backup/apoio/zProxySemTLSTeste.h"

#include "tests/comum/zTesteUtil.h"

#include <QDir>
#include <QFile>

#include <csignal>
#include <sys/prctl.h>

TzProxySemTLSTeste::TzProxySemTLSTeste(int _APortaServidor, const char *_AModo)
    : FPasta(QDir::tempPath() + QStringLiteral("/zm-proxy-XXXXXX"))
{
    if (!FPasta.isValid())
        return;
    FProcesso.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Um teste que morre sem o destrutor (um sanitizador que aborta) não deixa o proxy vivo
    // segurando a saída que o ctest espera fechar.
    FProcesso.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // The modifier has to be set before this call, because it runs in the child between fork and
    // exec. The death signal follows the thread that started the proxy, so that thread must last
    // as long as the proxy is needed.
    FProcesso.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral(ZM_RAIZ "/scripts/proxy-sem-tls-teste.py"), FPasta.path(),
                     QString::number(_APortaServidor), QString::fromLatin1(_AModo)});
    if (!FProcesso.waitForStarted())
        return;
    const QString arquivo = FPasta.filePath(QStringLiteral("porta"));
    // Also stops waiting when the proxy exits early.
    zTesteUtil::Esperar([&] { return QFile::exists(arquivo) || FProcesso.state() != QProcess::Running; });
    FPorta = QString::fromUtf8(zTesteUtil::Ler(arquivo)).trimmed().toInt();
}

TzProxySemTLSTeste::~TzProxySemTLSTeste()
{
    if (FProcesso.state() == QProcess::NotRunning)
        return;
    // SIGTERM first, with 30 seconds to finish, then SIGKILL. The process is gone before FPasta
    // removes its folder.
    FProcesso.terminate();
    if (!FProcesso.waitForFinished(30000)) {
        FProcesso.kill();
        FProcesso.waitForFinished();
    }
}

QString TzProxySemTLSTeste::Host() const { return QStringLiteral("127.0.0.1:%1").arg(FPorta); }

QByteArray TzProxySemTLSTeste::DoCliente() const
{
    return zTesteUtil::Ler(FPasta.filePath(QStringLiteral("cliente.log")));
}
