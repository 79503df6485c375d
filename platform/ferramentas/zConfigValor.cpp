// Imprime o valor de uma configuração: zConfigValor SenhaAdministradorPadrao
// Com --modelo, o zmalvero.conf de padrões comentados (a instalação o gera assim).
#include "platform/zConfiguracoes.h"

#include <cstdio>
#include <cstring>
#include <exception>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "uso: zConfigValor <chave>\n       zConfigValor --modelo\n");
        return 2;
    }
    try {
        const QByteArray v = std::strcmp(argv[1], "--modelo") == 0
                                 ? zConfiguracoes::TextoModelo().toUtf8()
                                 : zConfiguracoes::Valor(QString::fromUtf8(argv[1])).toUtf8() + '\n';
        std::fputs(v.constData(), stdout);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "zConfigValor: %s\n", e.what());
        return 1;
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
