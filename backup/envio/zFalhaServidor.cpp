/*
 * Turns a failed libcurl run into one Portuguese sentence for the user. A refusal code sent by the
 * server takes priority, because its own line explains more than libcurl's result; otherwise the
 * CURLcode picks the text. Both routes share the helpers that format the server and the detail.
 */
#include "backup/envio/zFalhaServidor.h"

namespace {

QString Servidor(const TzFalhaServidor &_AFalha)
{
    return QStringLiteral("%1 porta %2").arg(_AFalha.Host).arg(_AFalha.Porta);
}

QString Detalhe(const TzFalhaServidor &_AFalha)
{
    // The fallback is libcurl's generic text for the code, which is in English.
    return _AFalha.Detalhe.isEmpty() ? QString::fromUtf8(curl_easy_strerror(_AFalha.Resultado)) : _AFalha.Detalhe;
}

// O servidor respondeu e negou: a linha dele diz o motivo.
QString TextoRecusa(const TzFalhaServidor &_AFalha)
{
    const QString s = Servidor(_AFalha);
    const QString &r = _AFalha.Resposta;
    // 452: falta de espaço (FTP e SMTP); 552 só é disco cheio numa gravação de FTP (no SMTP é
    // a mensagem grande demais ou a caixa cheia).
    if (_AFalha.Codigo == 452 || (_AFalha.Codigo == 552 && _AFalha.Resultado == CURLE_UPLOAD_FAILED))
        return QStringLiteral("Sem espaço em disco no servidor %1: %2").arg(s, r);
    // Comes after the disk space test because a 552 on an upload also carries CURLE_UPLOAD_FAILED
    // and would be reported as a plain refusal. The two-argument form of arg replaces both markers
    // in one pass, so a "%1" inside the server's line is left as it came.
    switch (_AFalha.Resultado) {
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("O servidor %1 recusou o login: %2").arg(s, r);
    case CURLE_UPLOAD_FAILED:
        return QStringLiteral("O servidor %1 recusou o arquivo: %2").arg(s, r);
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("O servidor %1 recusou o TLS: %2").arg(s, r);
    default:
        // No known category fits, so the server's line goes alone, without host or port.
        return r;
    }
}

} // namespace

QString TextoFalhaServidor(const TzFalhaServidor &_AFalha)
{
    // In FTP and SMTP, 4xx and 5xx are negative replies. A login refused with 530 therefore quotes
    // the server, while the same CURLcode with code 0 falls to the shorter text below. A positive
    // last reply such as 226 says nothing about the failure, so the CURLcode decides.
    if (_AFalha.Codigo >= 400)
        return TextoRecusa(_AFalha);
    const QString s = Servidor(_AFalha);
    switch (_AFalha.Resultado) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("Não foi possível encontrar o endereço do servidor %1.").arg(s);
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("Não foi possível conectar ao servidor %1.").arg(s);
    case CURLE_OPERATION_TIMEDOUT:
        // The seconds are mentioned when a limit was recorded; with 0 the sentence would claim a
        // wait of 0 s.
        if (_AFalha.TempoLimite > 0)
            return QStringLiteral("Tempo esgotado esperando o servidor %1: nenhum byte em %2 s (configuração "
                                  "TempoLimiteRede).")
                .arg(s)
                .arg(_AFalha.TempoLimite);
        return QStringLiteral("Tempo esgotado esperando o servidor %1.").arg(s);
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("O servidor %1 recusou o login.").arg(s);
    case CURLE_REMOTE_DISK_FULL:
        return QStringLiteral("Sem espaço em disco no servidor %1.").arg(s);
    case CURLE_REMOTE_ACCESS_DENIED:
        return QStringLiteral("O servidor %1 recusou o acesso à pasta ou ao arquivo.").arg(s);
    case CURLE_REMOTE_FILE_NOT_FOUND:
        return QStringLiteral("O servidor %1 não tem a pasta ou o arquivo pedido.").arg(s);
    // O sftp-server do OpenSSH responde só "Failure" a um disco cheio.
    case CURLE_SSH:
        return QStringLiteral("Falha na sessão SSH com o servidor %1 (numa gravação: disco cheio, cota ou queda da "
                              "conexão): %2")
            .arg(s, Detalhe(_AFalha));
    // From here on the cause varies too much for a fixed sentence, so the libcurl detail is
    // appended.
    case CURLE_PEER_FAILED_VERIFICATION:
        return QStringLiteral("O certificado TLS do servidor %1 foi recusado: %2").arg(s, Detalhe(_AFalha));
    case CURLE_SSL_CONNECT_ERROR:
        return QStringLiteral("Falha na negociação TLS com o servidor %1: %2").arg(s, Detalhe(_AFalha));
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("O servidor %1 recusou o TLS: %2").arg(s, Detalhe(_AFalha));
    default:
        // Keeps an unlisted code from producing an empty message: Detalhe falls back to the
        // generic text.
        return QStringLiteral("Falha na comunicação com o servidor %1: %2").arg(s, Detalhe(_AFalha));
    }
}
