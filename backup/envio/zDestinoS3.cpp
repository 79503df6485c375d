/*
 * Turns the text typed for an S3 target into a checked TzDestinoS3 and builds the addresses of its
 * objects. DestinoS3 reads the endpoint, then the bucket and prefix, then the region, and the
 * first bad value leaves as an EzErro, so a struct it returns has passed every check. Url only
 * joins those parts and does not check them again; key and query go through CodificarS3 on the
 * way.
 */
#include "backup/envio/zDestinoS3.h"

#include "backup/envio/zSessaoCurl.h"
#include "shared/zExcecao.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

// Explicit ASCII ranges, so the locale has no say and each byte of a multi-byte UTF-8 character
// falls outside and gets encoded.
bool NaoReservado(char _AC)
{
    return (_AC >= 'A' && _AC <= 'Z') || (_AC >= 'a' && _AC <= 'z') || (_AC >= '0' && _AC <= '9') || _AC == '-'
           || _AC == '_' || _AC == '.' || _AC == '~';
}

// Esquema, host e porta do endpoint; o resto (caminho, consulta, usuário) não é de um endpoint.
void LerEndpoint(TzDestinoS3 &_AD, const QString &_ATexto)
{
    QString t = _ATexto.trimmed();
    while (t.endsWith(u'/'))
        t.chop(1);
    if (!t.contains(QStringLiteral("://")))
        t.prepend(QStringLiteral("https://"));
    // Groups: scheme, host (a name, an IPv4 or an IPv6 in brackets) and port. Anchored at both
    // ends, so a path, a query or a "user@" makes the match fail. At most five digits keep toInt
    // from overflowing; 0 or 99999 still match and are stopped by the range check below.
    static const QRegularExpression forma(
        QStringLiteral("^(https?)://([A-Za-z0-9.-]+|\\[[0-9A-Fa-f:.]+\\])(?::([0-9]{1,5}))?$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = forma.match(t);
    if (_ATexto.trimmed().isEmpty() || !m.hasMatch())
        throw EzErro(QStringLiteral("Endpoint S3 inválido: \"%1\". Use \"https://servidor\" ou "
                                    "\"http://servidor:porta\", sem pasta (o bucket vai em \"Pasta\").")
                         .arg(_ATexto));
    _AD.Esquema = m.captured(1).toLower();
    _AD.Host = m.captured(2);
    const int padrao = _AD.Esquema == QLatin1String("https") ? 443 : 80;
    _AD.Porta = m.captured(3).isEmpty() ? padrao : m.captured(3).toInt();
    if (_AD.Porta < 1 || _AD.Porta > 65535)
        throw EzErro(QStringLiteral("Porta inválida no endpoint S3 \"%1\".").arg(_ATexto));
}

void LerBucket(TzDestinoS3 &_AD, const QString &_ATexto)
{
    // For example "\bucket\a\\b" becomes "bucket/a//b", then bucket "bucket" and prefix "a/b/".
    // The final "/" lets Chave simply append the file name.
    QString t = _ATexto.trimmed();
    t.replace(u'\\', u'/');
    while (t.startsWith(u'/'))
        t.remove(0, 1);
    const qsizetype barra = t.indexOf(u'/');
    _AD.Bucket = barra < 0 ? t : t.left(barra);
    QString prefixo = barra < 0 ? QString() : t.mid(barra + 1);
    // "a//b/" vale "a/b/": uma chave com níveis vazios não se acha depois no console.
    prefixo = prefixo.split(u'/', Qt::SkipEmptyParts).join(u'/');
    _AD.Prefixo = prefixo.isEmpty() ? QString() : prefixo + u'/';
    // As regras de nome de bucket do S3 (3 a 63: minúsculas, dígitos, "." e "-"); o Ceph aceita
    // também maiúsculas e "_" nos buckets antigos.
    static const QRegularExpression nome(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._-]{1,62}$"));
    if (!nome.match(_AD.Bucket).hasMatch())
        throw EzErro(QStringLiteral("Bucket S3 inválido em \"Pasta\": \"%1\". Escreva o bucket e, se quiser, a "
                                    "pasta das chaves: \"bucket\" ou \"bucket/pasta\".")
                         .arg(_ATexto));
    if (!TextoDeUmaLinha(_AD.Prefixo))
        throw EzErro(QStringLiteral("Pasta S3 com quebra de linha ou caractere de controle: \"%1\".").arg(_ATexto));
}

} // namespace

QByteArray CodificarS3(const QString &_ATexto, bool _ABarras)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray r;
    // Works on UTF-8 bytes, not characters: "ç" is C3 A7 and becomes "%C3%A7".
    for (const char c : _ATexto.toUtf8()) {
        if (NaoReservado(c) || (_ABarras && c == '/')) {
            r += c;
            continue;
        }
        r += '%';
        r += hex[(uchar(c) >> 4) & 0xf];
        r += hex[uchar(c) & 0xf];
    }
    return r;
}

TzDestinoS3 DestinoS3(const QString &_AEndpoint, const QString &_ABucketPrefixo, const QString &_ARegiao,
                      bool _AEnderecoNoCaminho)
{
    TzDestinoS3 d;
    d.Endpoint = _AEndpoint.trimmed();
    LerEndpoint(d, _AEndpoint);
    LerBucket(d, _ABucketPrefixo);
    d.Regiao = _ARegiao.trimmed();
    // Tested after trimming but without changing case: "US-EAST-1" is refused, not converted.
    static const QRegularExpression regiao(QStringLiteral("^[a-z0-9-]{1,64}$"));
    if (!regiao.match(d.Regiao).hasMatch())
        throw EzErro(QStringLiteral("Região S3 inválida: \"%1\" (por exemplo us-east-1).").arg(_ARegiao));
    d.EnderecoNoCaminho = _AEnderecoNoCaminho;
    return d;
}

QString TzDestinoS3::Descricao() const { return QStringLiteral("%1, bucket %2").arg(Endpoint, Bucket); }

QByteArray TzDestinoS3::Url(const QString &_AChave, const QList<QPair<QString, QString>> &_AConsulta) const
{
    // The port is left out only when it is the default of its own scheme: https with 443 gives no
    // port, http with 443 keeps ":443".
    const bool portaPadrao =
        (Esquema == QLatin1String("https") && Porta == 443) || (Esquema == QLatin1String("http") && Porta == 80);
    QByteArray u = Esquema.toLatin1() + "://";
    if (!EnderecoNoCaminho)
        u += Bucket.toLatin1() + '.';
    u += Host.toLatin1();
    if (!portaPadrao)
        u += ':' + QByteArray::number(Porta);
    u += '/';
    if (EnderecoNoCaminho)
        u += Bucket.toLatin1() + (_AChave.isEmpty() ? "" : "/");
    u += CodificarS3(_AChave, true);
    QList<QPair<QByteArray, QByteArray>> consulta;
    for (const auto &[nome, valor] : _AConsulta)
        consulta.append({CodificarS3(nome, false), CodificarS3(valor, false)});
    // Sorted after encoding, because V4 signing orders the encoded names; equal names are ordered
    // by value.
    std::sort(consulta.begin(), consulta.end());
    // The "=" goes in even when the value is empty: "uploads" gives "?uploads=".
    for (qsizetype i = 0; i < consulta.size(); ++i)
        u += (i == 0 ? '?' : '&') + consulta[i].first + '=' + consulta[i].second;
    return u;
}
