/*
 * Controls an FTP server through a shell script and a temporary folder. The constructor runs
 * "start" and then reads port, user and password from files the script left; the object counts as
 * up when all three are usable. The methods that disturb the server read its pid from the same
 * folder at each call, and the destructor runs "stop".
 */
#include "tests/backup/apoio/zServidorFTPTeste.h"

#include "platform/zConfiguracoes.h"
#include "tests/backup/apoio/zScriptServidorTeste.h"
#include "tests/comum/zTesteUtil.h"

#include <QDir>
#include <QTcpServer>
#include <csignal>
#include <sys/types.h>

namespace {

using zScriptServidorTeste::LerTexto;

// Both variables are set on each call, so values inherited from the test's own environment do not
// reach the script. Actions that omit them, such as "stop", send 0 for both.
int Rodar(const QString &_AScript, const QString &_AAcao, const QString &_APasta, const QStringList &_AMais = {},
          qint64 _ATaxa = 0, bool _AImplicito = false)
{
    QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
    amb.insert(QStringLiteral("FTP_TESTE_TAXA"), QString::number(_ATaxa));
    amb.insert(QStringLiteral("FTP_TESTE_IMPLICITO"), _AImplicito ? QStringLiteral("1") : QStringLiteral("0"));
    return zScriptServidorTeste::Rodar(_AScript, QStringList{_AAcao, _APasta} + _AMais, amb);
}

} // namespace

TzServidorFTPTeste::TzServidorFTPTeste(const QString &_ACertificado, const QString &_AChave)
    : TzServidorFTPTeste(Opcoes{_ACertificado, _AChave})
{}

TzServidorFTPTeste::TzServidorFTPTeste(const Opcoes &_AOpcoes)
    : FPasta(QDir::tempPath() + QStringLiteral("/zm-ftp-XXXXXX")),
      FScript(_AOpcoes.ComHash ? QStringLiteral(ZM_RAIZ "/scripts/proftpd-teste.sh")
                               : QStringLiteral(ZM_RAIZ "/scripts/ftp-teste.sh")),
      FLog(_AOpcoes.ComHash ? QStringLiteral("proftpd.log") : QStringLiteral("vsftpd.log"))
{
    const QStringList tls =
        _AOpcoes.Certificado.isEmpty() ? QStringList() : QStringList{_AOpcoes.Certificado, _AOpcoes.Chave};
    // Depends on the certificate alone: a key passed without one is dropped, and the server is
    // treated as having no TLS.
    if (tls.isEmpty())
        FSemTLS.emplace(zConfiguracoes::AmbienteHostsSemTLS, "127.0.0.1");
    if (!FPasta.isValid()
        || Rodar(FScript, QStringLiteral("start"), FPasta.path(), tls, _AOpcoes.Taxa, _AOpcoes.Implicito) != 0)
        return;
    FPorta = LerTexto(FPasta.filePath(QStringLiteral("porta"))).toInt();
    FUsuario = LerTexto(FPasta.filePath(QStringLiteral("usuario")));
    FSenha = LerTexto(FPasta.filePath(QStringLiteral("senha")));
    // Text that is not a number turns into port 0, so a bad port file leaves the server marked as
    // down.
    FNoAr = FPorta > 0 && !FUsuario.isEmpty() && !FSenha.isEmpty();
}

TzServidorFTPTeste::~TzServidorFTPTeste()
{
    // Also runs after a failed start, so the script can clear whatever was left half done.
    if (FPasta.isValid())
        Rodar(FScript, QStringLiteral("stop"), FPasta.path());
}

QString TzServidorFTPTeste::Raiz() const { return FPasta.filePath(QStringLiteral("raiz")); }

QString TzServidorFTPTeste::Host() const { return QStringLiteral("127.0.0.1:%1").arg(FPorta); }

QString TzServidorFTPTeste::Log() const { return QString::fromUtf8(zTesteUtil::Ler(FPasta.filePath(FLog))); }

void TzServidorFTPTeste::DerrubarSessoes() const { Matar(false); }

void TzServidorFTPTeste::Derrubar() const { Matar(true); }

// The rate is not remembered from the constructor: calling this without an argument sends 0, which
// removes the limit. The port is not read again, so FPorta relies on the script reusing it.
bool TzServidorFTPTeste::Religar(qint64 _ATaxa) const
{
    return Rodar(FScript, QStringLiteral("religar"), FPasta.path(), {}, _ATaxa) == 0;
}

void TzServidorFTPTeste::CongelarSessoes() const
{
    const pid_t servidor = pid_t(LerTexto(FPasta.filePath(QStringLiteral("pid"))).toInt());
    // A pid that cannot be parsed becomes 0, which names no server process, so nothing is
    // signalled.
    if (servidor <= 0)
        return;
    // O stop do script as mata com SIGKILL, que também vale para um processo parado.
    for (const auto &d : zTesteUtil::Descendentes(servidor))
        ::kill(d.first, SIGSTOP);
}

void TzServidorFTPTeste::Matar(bool _AServidorTambem) const
{
    const pid_t servidor = pid_t(LerTexto(FPasta.filePath(QStringLiteral("pid"))).toInt());
    if (servidor <= 0)
        return;
    // Só os processos deste servidor, pela árvore do pid que o script guardou. Quem escuta morre
    // primeiro: a reconexão do cliente já encontra a porta fechada.
    zTesteUtil::MatarArvore(servidor, _AServidorTambem);
}

int PortaSemServidor()
{
    QTcpServer s;
    // Port 0 lets the system pick a free one.
    if (!s.listen(QHostAddress::LocalHost, 0))
        return 0;
    // Has to be read before close(), after which serverPort() returns 0.
    const int porta = s.serverPort();
    s.close();
    return porta;
}
