#include "shared/zUtilProcesso.h"

#include "platform/zProcessos.h"
#include "platform/zSinaisFim.h"
#include "shared/zCortadorLinhas.h"

#include <algorithm>
#include <cerrno>

int ExecutarProcessoSaida(const QString &_AComando, const QString &_AParametros, const TzCallbackLinha &_ACallback,
                          const TzOpcoesProcesso &_AOpcoes)
{
    const QStringList args = zProcessos::DividirLinhaComando(_AComando + QLatin1Char(' ') + _AParametros);
    if (args.isEmpty())
        return -2;
    const QString programa = zProcessos::LocalizarPrograma(args.first());
    if (programa.isEmpty()) {
        errno = ENOENT;
        return -2;
    }
    return ExecutarProgramaSaida(programa, args, _ACallback, _AOpcoes);
}

int ExecutarProgramaSaida(const QString &_APrograma, const QStringList &_AArgumentos, const TzCallbackLinha &_ACallback,
                          const TzOpcoesProcesso &_AOpcoes)
{
    // Depois de um sinal de fim nada mais começa.
    zSinaisFim::VerificarInterrupcao();
    // O destrutor encerra e espera o filho também quando o callback lança uma exceção.
    TzProcessoFilho filho;
    switch (filho.Iniciar(_APrograma, _AArgumentos, _AOpcoes.ambiente, _AOpcoes.entrada, _AOpcoes.pasta)) {
    case TzProcessoFilho::Inicio::Ok:
        break;
    case TzProcessoFilho::Inicio::FalhaPipe:
        return filho.Erro();
    case TzProcessoFilho::Inicio::FalhaInicio:
        errno = filho.Erro();
        return -2;
    }

    TzCortadorLinhas cortador;
    bool parar = false;
    // Linhas de um pedaço já lido são todas entregues; a parada vale antes da próxima leitura.
    char buffer[255];
    const int espera = _AOpcoes.ocioso ? std::max(1, _AOpcoes.intervaloOcioso) : -1;
    while (!parar) {
        const qint64 n = filho.Ler(buffer, sizeof buffer, espera);
        if (n == TzProcessoFilho::LeituraExpirou) {
            _AOpcoes.ocioso(parar);
            continue;
        }
        if (n <= 0)
            break;
        if (_ACallback) {
            cortador.Acrescentar(buffer, n);
            while (const auto linha = cortador.ProximaLinha())
                _ACallback(*linha, parar);
        }
        if (_AOpcoes.pedaco)
            _AOpcoes.pedaco(QByteArray(buffer, int(n)), parar);
    }
    if (parar)
        filho.Encerrar();
    int resultado = filho.Esperar();
    // O sinal de fim encerrou o filho: não é uma falha dele para a etapa relatar e seguir.
    zSinaisFim::VerificarInterrupcao();
    // Só o que o pedido interrompeu é cancelado; o que já tinha acabado fica como acabou.
    if (parar && filho.TerminouPorSinal())
        resultado = ErroCancelado;
    if (_ACallback)
        if (const auto resto = cortador.Restante())
            _ACallback(*resto, parar);
    return resultado;
}
