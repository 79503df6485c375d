#include "backup/execucao/zDestinosExecucao.h"

#include "platform/zNomeTemporario.h"
#include "platform/zPastaPrivada.h"
#include "shared/zExcecao.h"

std::vector<TzPastaDestino> AbrirDestinos(const QStringList &_ADestinos)
{
    std::vector<TzPastaDestino> r;
    for (const QString &d : _ADestinos)
        r.emplace_back(d);
    if (!r.empty() && r.front().Recusada())
        throw EzErro(r.front().Erro());
    return r;
}

QStringList AvisosDestinosAbertos(const QStringList &_ADestinos)
{
    QStringList avisos;
    for (const QString &d : _ADestinos)
        if (zPastaPrivada::GravavelPorOutros(d))
            avisos << QStringLiteral("Aviso: outros usuários podem gravar na pasta de destino %1").arg(d);
    return avisos;
}

void LimparSobrasDestinos(const QStringList &_ADestinos)
{
    for (const QString &d : _ADestinos)
        zNomeTemporario::RemoverSobras(d);
}
