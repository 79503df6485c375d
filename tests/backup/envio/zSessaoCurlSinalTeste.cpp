#include "backup/envio/zSessaoCurl.h"
#include "platform/zSinaisFim.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Um servidor que aceita e nunca responde: sem o corte pelo sinal o filho esperaria o prazo
// de rede (um dia aqui) e o teste só acabaria pelo limite do CTest.
TEST(SessaoCurlSinal, SinalCortaATransferenciaEmCurso)
{
    const int escuta = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(escuta, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(escuta, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(escuta, 1), 0);
    socklen_t tamanho = sizeof a;
    ASSERT_EQ(::getsockname(escuta, reinterpret_cast<sockaddr *>(&a), &tamanho), 0);
    const int porta = ntohs(a.sin_port);

    const pid_t filho = ::fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
        ::setenv("ZMALVERO_TEMPO_LIMITE_REDE", "86400", 1);
        zSinaisFim::Instalar();
        try {
            TzSessaoCurl s;
            s.DefinirServidor(QStringLiteral("127.0.0.1"), porta);
            curl_easy_setopt(s.Handle(), CURLOPT_URL,
                             QStringLiteral("smtp://127.0.0.1:%1/").arg(porta).toUtf8().constData());
            s.Executar();
        } catch (const EzInterrupcao &) {
            ::_exit(0);
        } catch (...) {
            ::_exit(2);
        }
        ::_exit(1);
    }
    // O sinal só depois que a conexão existe: o filho está dentro da transferência.
    const int conexao = ::accept(escuta, nullptr, nullptr);
    ASSERT_GE(conexao, 0);
    ASSERT_EQ(::kill(filho, SIGTERM), 0);
    int status = 0;
    while (::waitpid(filho, &status, 0) < 0 && errno == EINTR) {}
    ::close(conexao);
    ::close(escuta);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
