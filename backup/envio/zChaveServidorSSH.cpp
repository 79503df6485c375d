/*
 * Writes the messages that refuse an SFTP server whose key is unknown or has changed, with its
 * fingerprint and the shell commands to accept it. The commands are only text for the user to run;
 * nothing here executes them or changes the known_hosts file.
 */
#include "backup/envio/zChaveServidorSSH.h"

#include "platform/zConfiguracoes.h"

#include <QCryptographicHash>
#include <QDir>

namespace {

// O nome do host como o known_hosts o guarda: entre colchetes com a porta fora da 22.
QString PadraoHost(const QString &_AHost, int _APorta)
{
    // For example, port 22 leaves the name as it is, while port 2222 gives [host]:2222.
    return _APorta == 22 ? _AHost : QStringLiteral("[%1]:%2").arg(_AHost).arg(_APorta);
}

// Entre aspas simples para o shell: um caminho com brancos continua um argumento.
QString Aspas(const QString &_ATexto)
{
    // Nothing can be escaped inside single quotes, so each quote closes the text, adds an escaped
    // quote and opens it again: a'b becomes 'a'\''b'.
    return QLatin1Char('\'') + QString(_ATexto).replace(QLatin1Char('\''), QStringLiteral("'\\''")) + QLatin1Char('\'');
}

QString Aceitar(const QString &_AHost, int _APorta, const QString &_AArquivo, const TzChaveServidorSSH &_AChave)
{
    const QString tipo = _AChave.Tipo.isEmpty() ? QString() : QStringLiteral(" -t ") + _AChave.Tipo;
    // With a known type, -t fetches only the kind of key that was shown. The three texts go into
    // one arg call, so a "%1" inside the path is not taken for a placeholder.
    return QStringLiteral("ssh-keyscan -p %1%2 %3 >> %4").arg(_APorta).arg(tipo, _AHost, Aspas(_AArquivo));
}

QString Chave(const TzChaveServidorSSH &_AChave)
{
    const QString impressao = ImpressaoDigitalSSH(_AChave.Bruta);
    return _AChave.Tipo.isEmpty() ? impressao : _AChave.Tipo + QLatin1Char(' ') + impressao;
}

} // namespace

QString ImpressaoDigitalSSH(const QByteArray &_ABruta)
{
    const QByteArray hash = QCryptographicHash::hash(_ABruta, QCryptographicHash::Sha256);
    // The 32 bytes of the hash give 44 base64 characters, the last one "=", so 43 remain.
    return QStringLiteral("SHA256:")
           + QString::fromLatin1(hash.toBase64(QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals));
}

QString ArquivoHostsConhecidosEmUso()
{
    const QString configurado = zConfiguracoes::ArquivoHostsConhecidos();
    return configurado.isEmpty() ? QDir::homePath() + QStringLiteral("/.ssh/known_hosts") : configurado;
}

QString TextoChaveDesconhecida(const QString &_AHost, int _APorta, const QString &_AArquivo,
                               const TzChaveServidorSSH &_AChave)
{
    return QStringLiteral("A chave do servidor SFTP %1 porta %2 (%3) não está em %4: nada foi enviado. Confira a "
                          "impressão digital com quem administra o servidor e, se for a mesma, aceite-a com: %5")
        .arg(_AHost)
        .arg(_APorta)
        .arg(Chave(_AChave), _AArquivo, Aceitar(_AHost, _APorta, _AArquivo, _AChave));
}

QString TextoChaveTrocada(const QString &_AHost, int _APorta, const QString &_AArquivo,
                          const TzChaveServidorSSH &_AChave)
{
    // ssh-keygen -R has to receive the name as known_hosts stores it, hence PadraoHost. It is
    // quoted because square brackets are a pattern to the shell.
    return QStringLiteral("A chave do servidor SFTP %1 porta %2 mudou (agora %3; %4 guarda outra): pode ser outro "
                          "servidor no caminho, e nada foi enviado. Só se quem administra o servidor confirmar a "
                          "troca, tire a antiga com ssh-keygen -R %5 -f %6 e aceite a nova com: %7")
        .arg(_AHost)
        .arg(_APorta)
        .arg(Chave(_AChave), _AArquivo, Aspas(PadraoHost(_AHost, _APorta)), Aspas(_AArquivo),
             Aceitar(_AHost, _APorta, _AArquivo, _AChave));
}
