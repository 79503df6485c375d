/*
 * Reduces the end of a run to a single outcome, from which both the exit code and the closing
 * status line are derived. It also builds the question that offers to repeat the failed copies.
 */
#include "backup/execucao/zFimExecucao.h"

TzDesfecho DesfechoDe(bool _ACancelado, bool _AInterrompido, const QString &_AErros)
{
    // The order sets the priority: a run that was interrupted, cancelled and also has errors
    // counts as interrupted, and errors decide only when neither flag is set.
    if (_AInterrompido)
        return TzDesfecho::Interrompido;
    if (_ACancelado)
        return TzDesfecho::Cancelado;
    return _AErros.isEmpty() ? TzDesfecho::Sucesso : TzDesfecho::Falha;
}

int CodigoSaida(TzDesfecho _ADesfecho)
{
    switch (_ADesfecho) {
    case TzDesfecho::Sucesso:
        return SaidaSucesso;
    case TzDesfecho::Falha:
        return SaidaFalha;
    case TzDesfecho::Cancelado:
    case TzDesfecho::Interrompido:
        return SaidaCancelada;
    }
    // Reached only by a value outside the enumeration, which must not pass for a success.
    return SaidaFalha;
}

QString TextoFimExecucao(const QString &_AResumo, TzDesfecho _ADesfecho, const QString &_ARegistro)
{
    QString o;
    switch (_ADesfecho) {
    case TzDesfecho::Sucesso:
        // A success returns the summary untouched, so _ARegistro matters only for the other
        // outcomes.
        return _AResumo;
    case TzDesfecho::Falha:
        o = QStringLiteral("COM ERROS");
        break;
    case TzDesfecho::Cancelado:
        o = QStringLiteral("CANCELADO pelo usuário");
        break;
    case TzDesfecho::Interrompido:
        o = QStringLiteral("INTERROMPIDO");
        break;
    }
    // Fechadas as caixas, é a linha de situação que ainda diz que algo deu errado, e onde ler.
    const QString onde = _ARegistro.isEmpty() ? QStringLiteral("nenhum registro gravado")
                                              : QStringLiteral("veja o registro ") + _ARegistro;
    return _AResumo + QStringLiteral(" - ") + o + QStringLiteral(": ") + onde;
}

QString TextoPerguntaRepetirCopias(const QString &_AErros)
{
    return _AErros
           + QStringLiteral("\r\n\r\nSim: copia de novo, para as pastas de destino onde falharam, os arquivos "
                            "que não foram copiados. Não: termina.");
}
