/*
 * Reads fields and upload listings out of S3 XML, computes and normalises ETags, and interprets
 * failures. The listing parser tracks element depth, so a name counts only at its expected level.
 * TextoFalhaS3 and FalhaS3Passageira take the same TzFalhaS3 and both split first on Status 0,
 * where only the curl result is meaningful, before looking at the HTTP status and the S3 code.
 */
#include "backup/envio/zRespostaS3.h"

#include <QCryptographicHash>
#include <QXmlStreamReader>

QString CampoXmlS3(const QByteArray &_AXml, const QString &_AElemento)
{
    // The element matches at any depth, by its name without a namespace prefix. A parse error also
    // makes atEnd() true, so broken XML ends the loop and gives an empty text.
    QXmlStreamReader x(_AXml);
    while (!x.atEnd())
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == _AElemento)
            return x.readElementText(QXmlStreamReader::IncludeChildElements);
    return {};
}

TzPaginaUploadsS3 LerUploadsS3(const QByteArray &_AXml)
{
    TzPaginaUploadsS3 p;
    QXmlStreamReader x(_AXml);
    TzUploadS3 atual;
    // Depth of the open element: the root is 1, Upload and the paging fields are 2, Key and
    // UploadId inside Upload are 3.
    int nivel = 0;
    // Broken XML stops the loop as well, and the page then holds whatever was collected up to that
    // point.
    while (!x.atEnd()) {
        const auto t = x.readNext();
        if (t == QXmlStreamReader::EndElement) {
            // Closing an Upload brings the depth from 2 back to 1. An entry lacking its key or id
            // is dropped, since both are needed to identify an upload.
            if (--nivel == 1 && x.name() == QLatin1String("Upload") && !atual.Chave.isEmpty() && !atual.Id.isEmpty())
                p.Uploads.append(atual);
            continue;
        }
        if (t != QXmlStreamReader::StartElement)
            continue;
        ++nivel;
        const QStringView n = x.name();
        if (nivel == 2 && n == QLatin1String("Upload")) {
            atual = {};
        } else if (nivel == 3 && n == QLatin1String("Key")) {
            // readElementText also consumes the closing tag, so the EndElement branch never sees
            // it and the depth is lowered by hand. Without that, the UploadId after a Key would be
            // counted at 4 and ignored.
            atual.Chave = x.readElementText();
            --nivel;
        } else if (nivel == 3 && n == QLatin1String("UploadId")) {
            atual.Id = x.readElementText();
            --nivel;
        } else if (nivel == 2
                   && (n == QLatin1String("IsTruncated") || n == QLatin1String("NextKeyMarker")
                       || n == QLatin1String("NextUploadIdMarker"))) {
            const QString v = x.readElementText();
            --nivel;
            if (n == QLatin1String("IsTruncated"))
                p.Truncada = v == QLatin1String("true");
            else if (n == QLatin1String("NextKeyMarker"))
                p.ProximaChave = v;
            else
                p.ProximoId = v;
        }
    }
    return p;
}

QString ETagMultipartS3(const QList<QByteArray> &_AMd5Partes)
{
    // Takes the raw 16-byte digests in part order, not their hex text. Two parts hash 32 bytes and
    // the result ends in "-2".
    QCryptographicHash h(QCryptographicHash::Md5);
    for (const QByteArray &m : _AMd5Partes)
        h.addData(m);
    return QString::fromLatin1(h.result().toHex()) + u'-' + QString::number(_AMd5Partes.size());
}

QString ETagSemAspas(const QString &_AETag)
{
    QString e = _AETag.trimmed();
    // Only a surrounding pair is removed: a lone quote stays, and so does a weak tag such as
    // W/"abc", which does not start with a quote.
    if (e.size() >= 2 && e.startsWith(u'"') && e.endsWith(u'"'))
        e = e.mid(1, e.size() - 2);
    return e;
}

QString TextoFalhaS3(const TzFalhaS3 &_AFalha)
{
    const QString &d = _AFalha.Destino;
    const QString &c = _AFalha.Codigo;
    if (_AFalha.Status == 0) {
        switch (_AFalha.Resultado) {
        case CURLE_COULDNT_RESOLVE_HOST:
            return QStringLiteral("Não foi possível encontrar o endereço do servidor S3 (%1).").arg(d);
        case CURLE_COULDNT_CONNECT:
            return QStringLiteral("Não foi possível conectar ao servidor S3 (%1).").arg(d);
        default:
            // Both values go into a single arg() call, so a "%2" inside the curl text is not taken
            // for a placeholder.
            return QStringLiteral("%1 (S3: %2)").arg(_AFalha.TextoCurl, d);
        }
    }
    if (c == QLatin1String("SignatureDoesNotMatch"))
        return QStringLiteral("O servidor S3 recusou a assinatura (%1, SignatureDoesNotMatch): a chave secreta está "
                              "errada, ou o relógio desta máquina está fora da hora.")
            .arg(d);
    if (c == QLatin1String("RequestTimeTooSkewed"))
        return QStringLiteral("O servidor S3 recusou o pedido (%1, RequestTimeTooSkewed): o relógio desta máquina "
                              "está fora da hora; acerte-o (NTP).")
            .arg(d);
    if (c == QLatin1String("InvalidAccessKeyId"))
        return QStringLiteral("O servidor S3 não conhece a chave de acesso (%1, InvalidAccessKeyId): confira o "
                              "\"Usuário\".")
            .arg(d);
    if (c == QLatin1String("NoSuchBucket"))
        return QStringLiteral("O bucket não existe no servidor S3 (%1, NoSuchBucket).").arg(d);
    // A 403 may come without a code, as in the answer to a HEAD, which has no body to read one
    // from.
    if (c == QLatin1String("AccessDenied") || (_AFalha.Status == 403 && c.isEmpty()))
        return QStringLiteral("O servidor S3 negou o acesso (%1, AccessDenied): a chave de acesso não tem permissão "
                              "nesse bucket.")
            .arg(d);
    if (c == QLatin1String("QuotaExceeded") || _AFalha.Status == 507)
        return QStringLiteral("Cota esgotada no servidor S3 (%1, %2): apague backups antigos ou aumente a cota.")
            .arg(d, c.isEmpty() ? QStringLiteral("HTTP 507") : c);
    return QStringLiteral("O servidor S3 recusou o pedido (%1): HTTP %2%3")
        .arg(d)
        .arg(_AFalha.Status)
        .arg(c.isEmpty() ? QString() : QStringLiteral(", ") + c);
}

bool FalhaS3Passageira(const TzFalhaS3 &_AFalha)
{
    // With no response, certificate, TLS handshake, name resolution and malformed URL errors are
    // treated as lasting; the other curl results, timeouts included, are worth a retry.
    if (_AFalha.Status == 0)
        return _AFalha.Resultado != CURLE_PEER_FAILED_VERIFICATION && _AFalha.Resultado != CURLE_SSL_CONNECT_ERROR
               && _AFalha.Resultado != CURLE_COULDNT_RESOLVE_HOST && _AFalha.Resultado != CURLE_URL_MALFORMAT;
    // 503 is retried; 501 and 507 are not, unless one of the listed codes comes with them. The
    // codes count whatever the status, so a 400 with RequestTimeout is retried while a plain 400
    // is not.
    return (_AFalha.Status >= 500 && _AFalha.Status != 501 && _AFalha.Status != 507) || _AFalha.Status == 408
           || _AFalha.Codigo == QLatin1String("BadDigest") || _AFalha.Codigo == QLatin1String("IncompleteBody")
           || _AFalha.Codigo == QLatin1String("SlowDown") || _AFalha.Codigo == QLatin1String("RequestTimeout");
}
