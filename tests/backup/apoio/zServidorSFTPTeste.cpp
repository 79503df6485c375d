/*
 * Runs one private sshd per object by calling the script sftp-teste.sh with an action and a
 * temporary folder. The constructor starts it and reads back the port, user and password that the
 * script left in files there; the path and log accessors are built on the same folder. Derrubar
 * and Religar take the server down and bring it back in that folder, and the destructor stops it.
 */
#include "tests/backup/apoio/zServidorSFTPTeste.h"

#include "platform/zConfiguracoes.h"
#include "tests/backup/apoio/zScriptServidorTeste.h"
#include "tests/comum/zTesteUtil.h"

#include <QDir>
#include <csignal>
#include <sys/types.h>

namespace {

using zScriptServidorTeste::LerTexto;

int Rodar(const QString &_AAcao, const QString &_APasta)
{
    return zScriptServidorTeste::Rodar(QStringLiteral(ZM_RAIZ "/scripts/sftp-teste.sh"), {_AAcao, _APasta});
}

} // namespace

TzServidorSFTPTeste::TzServidorSFTPTeste() : FPasta(QDir::tempPath() + QStringLiteral("/zm-sftp-XXXXXX"))
{
    // On failure FPorta stays 0 and FUsuario empty, so NoAr() is false and the test can tell.
    if (!FPasta.isValid() || Rodar(QStringLiteral("start"), FPasta.path()) != 0)
        return;
    FPorta = LerTexto(FPasta.filePath(QStringLiteral("porta"))).toInt();
    FUsuario = LerTexto(FPasta.filePath(QStringLiteral("usuario")));
    FSenha = LerTexto(FPasta.filePath(QStringLiteral("senha")));
    // The variable points into FPasta, which is declared before FConhecidos and so is destroyed
    // after it.
    FConhecidos.emplace(zConfiguracoes::AmbienteHostsConhecidos, HostsConhecidos().toUtf8());
}

TzServidorSFTPTeste::~TzServidorSFTPTeste()
{
    // Runs even when the start failed halfway. The members are destroyed after this body, so the
    // folder still exists while the script stops the server.
    if (FPasta.isValid())
        Rodar(QStringLiteral("stop"), FPasta.path());
}

QString TzServidorSFTPTeste::Host() const { return QStringLiteral("127.0.0.1:%1").arg(FPorta); }
QString TzServidorSFTPTeste::Raiz() const { return FPasta.filePath(QStringLiteral("raiz")); }
QString TzServidorSFTPTeste::HostsConhecidos() const { return FPasta.filePath(QStringLiteral("known_hosts")); }
QString TzServidorSFTPTeste::ChaveServidorPublica() const
{
    return FPasta.filePath(QStringLiteral("chave_servidor.pub"));
}
QString TzServidorSFTPTeste::ChaveCliente() const { return FPasta.filePath(QStringLiteral("cliente")); }
QString TzServidorSFTPTeste::ChaveClienteComFrase() const { return FPasta.filePath(QStringLiteral("cliente_frase")); }
QString TzServidorSFTPTeste::Arquivo(const QString &_ANome) const { return Raiz() + QLatin1Char('/') + _ANome; }
QString TzServidorSFTPTeste::LogSFTP() const
{
    return QString::fromUtf8(zTesteUtil::Ler(FPasta.filePath(QStringLiteral("sftp.log"))));
}
QString TzServidorSFTPTeste::LogSSHD() const
{
    return QString::fromUtf8(zTesteUtil::Ler(FPasta.filePath(QStringLiteral("sshd.log"))));
}
void TzServidorSFTPTeste::Derrubar() const
{
    // Cada sessão do sshd tem o seu grupo (setsid): as sessões saem pela árvore de processos,
    // listada antes de quem escuta morrer; quem escuta morre primeiro, e a reconexão encontra
    // a porta fechada.
    const pid_t servidor = pid_t(LerTexto(FPasta.filePath(QStringLiteral("pid"))).toInt());
    // A missing or unreadable pid converts to 0, which as a process id would mean the caller's own
    // group.
    if (servidor > 0)
        zTesteUtil::MatarArvore(servidor, true);
    Rodar(QStringLiteral("derrubar"), FPasta.path());
}
// True only when the script exits with 0.
bool TzServidorSFTPTeste::Religar() const { return Rodar(QStringLiteral("religar"), FPasta.path()) == 0; }
