/*
 * Checks that a send gives up after the configured network time limit when the server goes silent,
 * and that the error names the host, the port and the seconds. One test points FTP, SFTP and SMTP
 * at a local port that accepts and never answers; the other freezes an FTP test server partway
 * through a file and expects the next file to arrive. The limit comes from an environment variable
 * held by a local object, which has to exist before the send starts.
 */
#include "backup/envio/zEnvioFTP.h"
#include "backup/envio/zUtilEnviarEmailDireto.h"
#include "platform/zConfiguracoes.h"
#include "shared/zExcecao.h"
#include "tests/backup/apoio/zDadosEnvioTeste.h"
#include "tests/backup/apoio/zServidorFTPTeste.h"
#include "tests/comum/zTesteUtil.h"
#include "tests/comum/zVariavelAmbiente.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using zTesteUtil::Gravar;
using zTesteUtil::Ler;

namespace {

// Uma porta que aceita a conexão (o sistema completa o aperto de mão pela fila) e nunca
// responde: ninguém chama accept.
class TzServidorMudo
{
public:
    TzServidorMudo()
    {
        FSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        // The zeroed port makes the system pick a free one, and getsockname reads it back, so it
        // must come after bind. On failure FPorta stays 0, which the test checks before sending.
        if (FSocket < 0 || ::bind(FSocket, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0
            || ::listen(FSocket, 16) != 0 || ::getsockname(FSocket, reinterpret_cast<sockaddr *>(&a), &n) != 0)
            return;
        FPorta = ntohs(a.sin_port);
    }
    ~TzServidorMudo()
    {
        if (FSocket >= 0)
            ::close(FSocket);
    }
    // A copy would close the same descriptor twice.
    TzServidorMudo(const TzServidorMudo &) = delete;
    TzServidorMudo &operator=(const TzServidorMudo &) = delete;
    int Porta() const { return FPorta; }
    QString Host() const { return QStringLiteral("127.0.0.1:%1").arg(FPorta); }

private:
    int FSocket = -1;
    int FPorta = 0;
};

QString TextoPrazo(int _APorta, int _ASegundos)
{
    // Has to match the product's message word for word: a limit of 5 gives "nenhum byte em 5 s".
    return QStringLiteral("Tempo esgotado esperando o servidor 127.0.0.1 porta %1: nenhum byte em %2 s (configuração "
                          "TempoLimiteRede).")
        .arg(_APorta)
        .arg(_ASegundos);
}

class PrazoRede : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(local.isValid());
        dir = local.path() + "/";
    }

    // With a single attempt the first timeout is final, so the failure reaches the test instead of
    // being retried.
    const TzVariavelAmbiente umaTentativa{zConfiguracoes::AmbienteTentativasEnvio, "1"};
    QTemporaryDir local;
    QString dir;
};

// Brings two ways of failing to one text: FTP and SFTP return a list of errors, SMTP throws.
struct TzCasoMudo
{
    const char *Nome;
    std::function<QString(const QString &_AHost, const QString &_ADir)> Enviar; // o erro
};

// Quem aceita e nunca responde não prende a execução: a falha diz o servidor e o prazo.
TEST_F(PrazoRede, ServidorQueAceitaENuncaResponde)
{
    const TzVariavelAmbiente prazo(zConfiguracoes::AmbienteTempoLimiteRede, "1");
    Gravar(dir + "a.7z", "dados");
    const TzCasoMudo casos[] = {
        {"FTP",
         [](const QString &_AHost, const QString &_ADir) {
             TzParametrosFTP p;
             p.Host = _AHost;
             p.Usuario = "u";
             p.Senha = "s";
             return EnviarArquivosFTP(p, _ADir, {"a.7z"}).join('\n');
         }},
        {"SFTP",
         [](const QString &_AHost, const QString &_ADir) {
             TzParametrosFTP p;
             p.Protocolo = TzProtocoloEnvio::SFTP;
             p.Host = _AHost;
             p.Usuario = "u";
             p.Senha = "s";
             return EnviarArquivosFTP(p, _ADir, {"a.7z"}).join('\n');
         }},
        {"SMTP",
         [](const QString &_AHost, const QString &_ADir) {
             try {
                 EnviarEmailDireto(_AHost, "u", "s", "a@exemplo.com", "b@exemplo.com", {}, {}, {}, "a", "c",
                                   _ADir + "a.7z", "text/plain", 0);
             } catch (const std::exception &e) {
                 return MensagemDaExcecao(e);
             }
             // No exception gives an empty text, which fails the comparison, so a send that claims
             // success is caught.
             return QString();
         }},
    };
    for (const TzCasoMudo &c : casos) {
        SCOPED_TRACE(c.Nome);
        const TzServidorMudo mudo;
        ASSERT_GT(mudo.Porta(), 0);
        const QString erro = c.Enviar(mudo.Host(), dir);
        EXPECT_TRUE(erro.contains(TextoPrazo(mudo.Porta(), 1))) << erro.toStdString();
    }
}

// O servidor para de ler no meio do arquivo: esse arquivo falha pelo prazo, sem o nome final no
// servidor, e o próximo vai numa sessão nova.
TEST_F(PrazoRede, FTPQueParaDeLerNoMeioDoArquivo)
{
    // Folga para a sessão nova do próximo arquivo numa máquina carregada.
    const TzVariavelAmbiente prazo(zConfiguracoes::AmbienteTempoLimiteRede, "5");
    TzServidorFTPTeste::Opcoes o;
    o.Taxa = 256 * 1024;
    TzServidorFTPTeste servidor(o);
    ASSERT_TRUE(servidor.NoAr());
    Gravar(dir + "a.7z", Conteudo(16 * 1024 * 1024, 7));
    Gravar(dir + "b.7z", Conteudo(3000, 8));
    TzParametrosFTP p;
    p.Host = servidor.Host();
    p.Passivo = true;
    p.Usuario = servidor.Usuario();
    p.Senha = servidor.Senha();
    bool congelado = false;
    TzEventosFTP e;
    e.Progresso = [&](int64_t _AFeitos) {
        // Freezes once, at the first report above 524288 bytes of a 16 MiB file, so most of it is
        // still to go.
        if (!congelado && _AFeitos > 512 * 1024) {
            servidor.CongelarSessoes();
            congelado = true;
        }
    };

    const QStringList erros = EnviarArquivosFTP(p, dir, {"a.7z", "b.7z"}, e);
    // Comes after the send: dropping the sessions earlier would end the connection instead of
    // leaving it silent.
    servidor.DerrubarSessoes();

    ASSERT_TRUE(congelado);
    // A single error means b.7z added none, although it followed the failed file.
    ASSERT_EQ(1, erros.size()) << erros.join('\n').toStdString();
    EXPECT_TRUE(erros[0].startsWith("FTP: a.7z ")) << erros[0].toStdString();
    EXPECT_TRUE(erros[0].contains(TextoPrazo(servidor.Porta(), 5))) << erros[0].toStdString();
    EXPECT_FALSE(QFile::exists(servidor.Raiz() + "/a.7z"));
    EXPECT_EQ(Ler(dir + "b.7z"), Ler(servidor.Raiz() + "/b.7z"));
}

} // namespace
