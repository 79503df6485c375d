#include "backup/execucao/zAndamentoExecucao.h"

#include "platform/zSinaisFim.h"

QStringList TzAndamentoExecucao::EtapasDoJob(bool _AFtp, bool _AEmail)
{
    QStringList r{QStringLiteral("backup Firebird"), QStringLiteral("linhas de comando"), QStringLiteral("compactação"),
                  QStringLiteral("conferência dos arquivos"), QStringLiteral("cópias para os destinos")};
    if (_AFtp)
        r << QStringLiteral("envio FTP");
    if (_AEmail)
        r << QStringLiteral("envio por e-mail");
    r << QStringLiteral("fim da execução");
    return r;
}

void TzAndamentoExecucao::Entrar(const QString &_AEtapa)
{
    zSinaisFim::VerificarInterrupcao();
    const qsizetype i = FEtapas.indexOf(_AEtapa);
    if (i >= 0)
        FAtual = i;
}

QString TzAndamentoExecucao::Atual() const
{
    return FAtual >= 0 && FAtual < FEtapas.size() ? FEtapas.at(FAtual) : QStringLiteral("início");
}
