/*
 * Checks how one server text is split into host and port, with a default port for whatever the
 * text does not give properly.
 */
#include "backup/envio/zEnderecoServidor.h"

#include <gtest/gtest.h>

namespace {

struct Caso
{
    const char *texto;
    int padrao;
    const char *host;
    int porta;
};

TEST(SepararHostPorta, PortaDoTextoOuAPadrao)
{
    const Caso casos[] = {
        {"ftp.exemplo.com.br:2121", 21, "ftp.exemplo.com.br", 2121},
        {"ftp.exemplo.com.br", 21, "ftp.exemplo.com.br", 21},
        {"ftp.exemplo.com.br:", 21, "ftp.exemplo.com.br", 21},
        {"ftp.exemplo.com.br:abc", 21, "ftp.exemplo.com.br", 21},
        {"ftp.exemplo.com.br:21a", 21, "ftp.exemplo.com.br", 21},
        {"smtp.exemplo.com:587", 25, "smtp.exemplo.com", 587},
        {"smtp.exemplo.com", 25, "smtp.exemplo.com", 25},
        {"10.0.0.5:1:2", 25, "10.0.0.5", 25},
        {" 10.0.0.5 : 2525 ", 25, "10.0.0.5", 2525},
        // Fora da faixa de portas: a padrão, não um número truncado.
        {"h:0", 21, "h", 21},
        {"h:-5", 21, "h", 21},
        {"h:65536", 21, "h", 21},
        {"h:65535", 21, "h", 65535},
        {"", 21, "", 21},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ((TzEnderecoServidor{c.host, c.porta}), SepararHostPorta(c.texto, c.padrao));
    }
}

} // namespace
