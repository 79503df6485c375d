/*
 * Maps pending S3 uploads to JSON objects and back, leaving file access to zEstadoUsuario. Reading
 * and writing must agree on the list name and the four field names, or saved entries are lost on
 * the next read.
 */
#include "backup/envio/zPendentesS3.h"

#include "platform/zEstadoUsuario.h"

TzLeituraPendentesS3 LerPendentesS3(const QString &_AArquivo)
{
    TzLeituraPendentesS3 r;
    for (const QJsonObject &o : zEstadoUsuario::LerLista(_AArquivo, QStringLiteral("Registro dos envios S3"),
                                                         QStringLiteral("pendentes"), r.Erro)) {
        TzPendenteS3 p{o.value(QStringLiteral("endpoint")).toString(), o.value(QStringLiteral("bucket")).toString(),
                       o.value(QStringLiteral("chave")).toString(), o.value(QStringLiteral("id")).toString()};
        // A missing or non-text field arrives here as an empty string. Bucket, key and id are
        // required, and an entry without one of them is skipped without setting Erro; an empty
        // endpoint is accepted.
        if (!p.Bucket.isEmpty() && !p.Chave.isEmpty() && !p.Id.isEmpty())
            r.Pendentes.append(p);
    }
    return r;
}

void GravarPendentesS3(const QString &_AArquivo, const QList<TzPendenteS3> &_APendentes)
{
    QList<QJsonObject> lista;
    for (const TzPendenteS3 &p : _APendentes)
        lista.append(QJsonObject{{QStringLiteral("endpoint"), p.Endpoint},
                                 {QStringLiteral("bucket"), p.Bucket},
                                 {QStringLiteral("chave"), p.Chave},
                                 {QStringLiteral("id"), p.Id}});
    zEstadoUsuario::GravarLista(_AArquivo, QStringLiteral("pendentes"), lista);
}
