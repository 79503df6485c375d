/*
 * Checks the message shown to the user for each kind of server failure. TextoFalhaServidor gets a
 * filled TzFalhaServidor and chooses the sentence by the libcurl result, in some cases together
 * with the server's reply code. The first test runs a table with fixed host and port; the second
 * covers the timeout when the session's limit is known.
 */
#include "backup/envio/zFalhaServidor.h"

#include <gtest/gtest.h>

namespace {

// One failure and its message. Resultado is what libcurl returned; Codigo and Resposta are the
// server's last reply, 0 and empty when there was none; Detalhe is libcurl's own error text.
struct Caso
{
    CURLcode Resultado;
    long Codigo;
    const char *Resposta;
    const char *Detalhe;
    const char *Esperado;
};

// As falhas comuns em português, com host e porta; as demais com o texto do libcurl depois.
TEST(FalhaServidor, TextoEmPortuguesComHostEPorta)
{
    // The result comes before the reply code. For a refused certificate the last reply is still
    // 234, a success from before the handshake, so the message takes Detalhe and ignores the
    // reply. For CURLE_USE_SSL_FAILED the 454 reply is the refusal itself, so it is the one shown.
    // Code 552 means a full disk with CURLE_UPLOAD_FAILED, but with CURLE_SEND_ERROR the server's
    // line goes out alone.
    const Caso casos[] = {
        {CURLE_COULDNT_RESOLVE_HOST, 0, "", "Could not resolve host: ftp.exemplo.com",
         "Não foi possível encontrar o endereço do servidor ftp.exemplo.com porta 21."},
        {CURLE_COULDNT_CONNECT, 0, "",
         "Failed to connect to ftp.exemplo.com port 21 after 0 ms: Couldn't connect to server",
         "Não foi possível conectar ao servidor ftp.exemplo.com porta 21."},
        {CURLE_OPERATION_TIMEDOUT, 0, "", "Connection timed out after 300000 milliseconds",
         "Tempo esgotado esperando o servidor ftp.exemplo.com porta 21."},
        {CURLE_LOGIN_DENIED, 530, "530 Login incorrect.", "Access denied: 530",
         "O servidor ftp.exemplo.com porta 21 recusou o login: 530 Login incorrect."},
        {CURLE_LOGIN_DENIED, 535, "535 5.7.8 Authentication credentials invalid", "Login denied",
         "O servidor ftp.exemplo.com porta 21 recusou o login: 535 5.7.8 Authentication credentials invalid"},
        {CURLE_LOGIN_DENIED, 0, "", "Login denied", "O servidor ftp.exemplo.com porta 21 recusou o login."},
        {CURLE_UPLOAD_FAILED, 553, "553 Could not create file.", "Failed FTP upload: 553",
         "O servidor ftp.exemplo.com porta 21 recusou o arquivo: 553 Could not create file."},
        {CURLE_UPLOAD_FAILED, 452, "452 Insufficient storage space.", "Failed FTP upload: 452",
         "Sem espaço em disco no servidor ftp.exemplo.com porta 21: 452 Insufficient storage space."},
        {CURLE_UPLOAD_FAILED, 552, "552 Exceeded storage allocation.", "Failed FTP upload: 552",
         "Sem espaço em disco no servidor ftp.exemplo.com porta 21: 552 Exceeded storage allocation."},
        {CURLE_SEND_ERROR, 452, "452 4.3.1 Insufficient system storage", "",
         "Sem espaço em disco no servidor ftp.exemplo.com porta 21: 452 4.3.1 Insufficient system storage"},
        // No SMTP, 552 é a mensagem grande demais, não o disco.
        {CURLE_SEND_ERROR, 552, "552 5.3.4 Message too big", "", "552 5.3.4 Message too big"},
        // As outras recusas ficam com a linha do servidor, como ele a deu.
        {CURLE_QUOTE_ERROR, 550, "550 Failed to change directory.", "", "550 Failed to change directory."},
        {CURLE_PEER_FAILED_VERIFICATION, 234, "234 Proceed with negotiation.",
         "SSL certificate problem: unable to get local issuer certificate",
         "O certificado TLS do servidor ftp.exemplo.com porta 21 foi recusado: SSL certificate problem: unable to "
         "get local issuer certificate"},
        {CURLE_SSL_CONNECT_ERROR, 220, "220 Ready to start TLS", "OpenSSL SSL_connect: Connection reset by peer",
         "Falha na negociação TLS com o servidor ftp.exemplo.com porta 21: OpenSSL SSL_connect: Connection reset by "
         "peer"},
        {CURLE_USE_SSL_FAILED, 454, "454 4.7.0 TLS not available", "STARTTLS denied, code 454",
         "O servidor ftp.exemplo.com porta 21 recusou o TLS: 454 4.7.0 TLS not available"},
        {CURLE_RECV_ERROR, 0, "", "",
         "Falha na comunicação com o servidor ftp.exemplo.com porta 21: Failure when "
         "receiving data from the peer"},
        // SFTP: sem linha de resposta, o código do libcurl diz o que houve.
        {CURLE_REMOTE_ACCESS_DENIED, 0, "", "",
         "O servidor ftp.exemplo.com porta 21 recusou o acesso à pasta ou ao arquivo."},
        {CURLE_REMOTE_FILE_NOT_FOUND, 0, "", "",
         "O servidor ftp.exemplo.com porta 21 não tem a pasta ou o arquivo pedido."},
        {CURLE_SSH, 0, "", "",
         "Falha na sessão SSH com o servidor ftp.exemplo.com porta 21 (numa gravação: disco cheio, "
         "cota ou queda da conexão): Error in the SSH layer"},
        {CURLE_GOT_NOTHING, 0, "", "Empty reply from server",
         "Falha na comunicação com o servidor ftp.exemplo.com porta 21: Empty reply from server"},
    };
    // TempoLimite is not set here, so the timeout row expects the sentence without seconds or
    // setting name. Where Detalhe is empty, as in the CURLE_RECV_ERROR and CURLE_SSH rows, the
    // ending is libcurl's standard English text for the code; a libcurl that words it differently
    // would fail those rows.
    for (const Caso &c : casos) {
        TzFalhaServidor f;
        f.Resultado = c.Resultado;
        f.Codigo = c.Codigo;
        // The literals hold UTF-8 bytes, so they are converted explicitly before being compared
        // with accented text.
        f.Resposta = QString::fromUtf8(c.Resposta);
        f.Detalhe = QString::fromUtf8(c.Detalhe);
        // Host and port are the same for every row, including those with SMTP replies, so the port
        // is not what tells the protocols apart.
        f.Host = QStringLiteral("ftp.exemplo.com");
        f.Porta = 21;
        // Result and code are printed on failure because several rows share the same result.
        EXPECT_EQ(QString::fromUtf8(c.Esperado), TextoFalhaServidor(f)) << c.Resultado << " " << c.Codigo;
    }
}

// Com o prazo da sessão, o tempo esgotado diz quanto e qual configuração o muda.
TEST(FalhaServidor, TempoEsgotadoComOPrazoDaConfiguracao)
{
    TzFalhaServidor f;
    f.Resultado = CURLE_OPERATION_TIMEDOUT;
    f.Host = QStringLiteral("ftp.exemplo.com");
    f.Porta = 21;
    // A limit above zero adds the explanation to the sentence: 120 becomes "nenhum byte em 120 s",
    // followed by the name of the setting. Detalhe stays empty, as this message does not need it.
    f.TempoLimite = 120;
    EXPECT_EQ(QStringLiteral("Tempo esgotado esperando o servidor ftp.exemplo.com porta 21: nenhum byte em 120 s "
                             "(configuração TempoLimiteRede)."),
              TextoFalhaServidor(f));
}

} // namespace
