// Imprime o valor de uma configuração: zConfigValor SenhaAdministradorPadrao
#include "platform/zConfiguracoes.h"

#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "uso: zConfigValor <chave>\n");
        return 2;
    }
    try {
        const QByteArray v = zConfiguracoes::Valor(QString::fromUtf8(argv[1])).toUtf8();
        std::printf("%s\n", v.constData());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "zConfigValor: %s\n", e.what());
        return 1;
    }
    return 0;
}
