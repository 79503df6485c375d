#include "backup/execucao/zDestinosExecucao.h"

#include "platform/zNomeTemporario.h"
#include "platform/zPastaPrivada.h"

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
