#include "backup/envio/zPendentesS3.h"

#include "platform/zEstadoUsuario.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

TzLeituraPendentesS3 LerPendentesS3(const QString &_AArquivo)
{
    TzLeituraPendentesS3 r;
    const QByteArray texto = zEstadoUsuario::LerProprio(_AArquivo, QStringLiteral("Registro dos envios S3"), r.Erro);
    if (!r.Erro.isEmpty() || texto.isEmpty())
        return r;
    QJsonParseError e{};
    const QJsonDocument d = QJsonDocument::fromJson(texto, &e);
    if (e.error != QJsonParseError::NoError || !d.isObject()) {
        r.Erro = _AArquivo + QStringLiteral(": registro dos envios S3 ilegível: ") + e.errorString();
        return r;
    }
    for (const QJsonValue &v : d.object().value(QStringLiteral("pendentes")).toArray()) {
        const QJsonObject o = v.toObject();
        TzPendenteS3 p{o.value(QStringLiteral("endpoint")).toString(), o.value(QStringLiteral("bucket")).toString(),
                       o.value(QStringLiteral("chave")).toString(), o.value(QStringLiteral("id")).toString()};
        if (!p.Bucket.isEmpty() && !p.Chave.isEmpty() && !p.Id.isEmpty())
            r.Pendentes.append(p);
    }
    return r;
}

void GravarPendentesS3(const QString &_AArquivo, const QList<TzPendenteS3> &_APendentes)
{
    QJsonArray lista;
    for (const TzPendenteS3 &p : _APendentes)
        lista.append(QJsonObject{{QStringLiteral("endpoint"), p.Endpoint},
                                 {QStringLiteral("bucket"), p.Bucket},
                                 {QStringLiteral("chave"), p.Chave},
                                 {QStringLiteral("id"), p.Id}});
    zEstadoUsuario::Gravar(_AArquivo, QJsonDocument(QJsonObject{{QStringLiteral("pendentes"), lista}}).toJson());
}
