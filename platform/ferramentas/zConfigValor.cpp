// Imprime o valor de uma configuração: zConfigValor SenhaAdministradorPadrao
#include "zConfiguracoes.h"

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "uso: zConfigValor <chave>\n");
        return 2;
    }
    const QByteArray v = zConfiguracoes::Valor(QString::fromUtf8(argv[1])).toUtf8();
    std::printf("%s\n", v.constData());
    return 0;
}
