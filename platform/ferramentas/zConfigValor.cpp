// Imprime o valor de uma configuração: zConfigValor SenhaAdministradorPadrao
// Com --modelo, o zmalvero.conf de padrões comentados (a instalação o gera assim).
#include "platform/zConfiguracoes.h"
#include "shared/zUsoPrograma.h"

#include <cstdio>
#include <cstring>
#include <exception>

namespace {

TzUsoPrograma UsoZConfigValor()
{
    return {
        QStringLiteral("zConfigValor"),
        QStringLiteral("mostra o valor em uso de uma configuração do zMalvero, para scripts"),
        QStringLiteral("<chave> | --modelo"),
        {
            {QStringLiteral("<chave>"),
             QStringLiteral("uma das chaves abaixo (sem diferença de maiúsculas): imprime o valor em uso, da "
                            "variável de ambiente, do arquivo ou o padrão, numa linha. Chave desconhecida: "
                            "mensagem na saída de erros e código 2; valor inválido: código 1.")},
            {QStringLiteral("--modelo"),
             QStringLiteral("imprime o zmalvero.conf com cada chave comentada no seu padrão.")},
        },
        QStringLiteral("Os scripts leem as configurações por aqui, sem repetir os padrões."),
    };
}

// Só as chaves da tabela: um nome errado num script não pode virar um valor vazio.
bool ChaveConhecida(const QString &_AChave)
{
    // Walks the same table that Valor consults, so a key added there is accepted here without a
    // change.
    for (const zConfiguracoes::TzDefinicao &d : zConfiguracoes::Definicoes())
        if (_AChave.compare(QLatin1String(d.Chave), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

// Scripts depend on the exit code: 0 with the value on stdout, 1 when the value is invalid or the
// final flush fails, 2 for a wrong call or an unknown key. Error messages go to stderr, so
// captured output holds just the value.
int main(int argc, char **argv)
{
    const TzUsoPrograma uso = UsoZConfigValor();
    if (const std::optional<int> r = TratarAjudaVersao(argc, argv, uso))
        return *r;
    if (argc != 2) {
        // Sections 0 to 1 are the first two lines of the help. The break after them is dropped,
        // hence the separate fputc.
        std::fprintf(stderr, "%s", TextoAjuda(uso).section(QLatin1Char('\n'), 0, 1).toUtf8().constData());
        std::fputc('\n', stderr);
        return 2;
    }
    const QString chave = QString::fromLocal8Bit(argv[1]);
    const bool modelo = std::strcmp(argv[1], "--modelo") == 0;
    if (!modelo && !ChaveConhecida(chave)) {
        std::fprintf(stderr, "zConfigValor: chave desconhecida: \"%s\" (veja zConfigValor --help)\n", argv[1]);
        return 2;
    }
    try {
        // The line break belongs to the second branch alone, because TextoModelo already ends with
        // one.
        const QByteArray v =
            modelo ? zConfiguracoes::TextoModelo().toUtf8() : zConfiguracoes::Valor(chave).toUtf8() + '\n';
        std::fputs(v.constData(), stdout);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "zConfigValor: %s\n", e.what());
        return 1;
    }
    // stdout may be buffered, so a full disk can show up just here; returning 1 tells the script
    // that the value may be cut.
    return std::fflush(stdout) == 0 ? 0 : 1;
}
