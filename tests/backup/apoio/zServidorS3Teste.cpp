/*
 * Gives tests access to an S3 server that is already running, whose port and keys are read from
 * files in a fixed folder. The constructor asks the script for its status and does not start
 * anything; when the server is unusable it fills FMotivo with the reason. Pedir signs and sends
 * each HTTP request through curl, and the bucket, download and listing methods are built on it.
 * Quotas go through radosgw-admin instead.
 */
#include "tests/backup/apoio/zServidorS3Teste.h"

#include "tests/comum/zTesteUtil.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>

namespace {

QString Pasta() { return QStringLiteral(ZM_PASTA_S3); }

// An absent file gives an empty string, which the constructor then sees as port 0 or a missing
// key.
QString Texto(const QString &_ANome)
{
    QFile f(Pasta() + u'/' + _ANome);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
}

// Matches the exact tag without attributes: for "Key", "<Key>a.zip</Key>" gives "a.zip" and
// "<KeyMarker>" is passed over. Entities such as "&amp;" stay undecoded.
QStringList Todos(const QByteArray &_AXml, const QString &_AElemento)
{
    QStringList r;
    const QRegularExpression e(QStringLiteral("<%1>([^<]*)</%1>").arg(_AElemento));
    for (auto it = e.globalMatch(QString::fromUtf8(_AXml)); it.hasNext();)
        r << it.next().captured(1);
    return r;
}

} // namespace

TzServidorS3Teste::TzServidorS3Teste()
{
    const auto status =
        zTesteUtil::RodarPrograma(QStringLiteral("/bin/bash"),
                                  {QStringLiteral(ZM_RAIZ "/scripts/s3-teste.sh"), QStringLiteral("status"), Pasta()});
    FPorta = Texto(QStringLiteral("porta")).toInt();
    FChaves = {Texto(QStringLiteral("chave-1")), Texto(QStringLiteral("chave-2"))};
    FSegredos = {Texto(QStringLiteral("segredo-1")), Texto(QStringLiteral("segredo-2"))};
    FNoAr = status.Codigo == 0 && FPorta > 0 && !FChaves[0].isEmpty() && !FSegredos[1].isEmpty();
    if (!FNoAr)
        FMotivo = QStringLiteral("radosgw dos testes fora do ar em %1 (scripts/s3-teste.sh start %1; pacotes "
                                 "ceph-mon ceph-osd radosgw): %2")
                      .arg(Pasta(), status.Texto);
}

QString TzServidorS3Teste::Endpoint() const { return QStringLiteral("http://127.0.0.1:%1").arg(FPorta); }

TzServidorS3Teste::TzResposta TzServidorS3Teste::Pedir(const QString &_AMetodo, const QString &_ACaminho,
                                                       const QStringList &_ACabecalhos) const
{
    // UNSIGNED-PAYLOAD leaves the body out of the signature. The -w format appends a newline and
    // the status code after the body.
    QStringList a{QStringLiteral("-s"),
                  QStringLiteral("--aws-sigv4"),
                  QStringLiteral("aws:amz:us-east-1:s3"),
                  QStringLiteral("--user"),
                  FChaves[0] + u':' + FSegredos[0],
                  QStringLiteral("-H"),
                  QStringLiteral("x-amz-content-sha256: UNSIGNED-PAYLOAD"),
                  QStringLiteral("-X"),
                  _AMetodo,
                  QStringLiteral("-w"),
                  QStringLiteral("\n%{http_code}")};
    for (const QString &c : _ACabecalhos)
        a << QStringLiteral("-H") << c;
    a << Endpoint() + _ACaminho;
    QProcess p;
    p.start(QStringLiteral("curl"), a);
    p.waitForFinished(-1);
    QByteArray saida = p.readAllStandardOutput();
    // The last newline is the one added by -w, so newlines in the body survive: "a\nb\n200" splits
    // into "a\nb" and 200. If curl cannot connect or start, Status is 0.
    const qsizetype fim = saida.lastIndexOf('\n');
    TzResposta r;
    r.Status = saida.mid(fim + 1).toInt();
    r.Corpo = saida.left(fim);
    return r;
}

TzParametrosS3 TzServidorS3Teste::Parametros(const QString &_ABucketPrefixo, const QString &_APasta) const
{
    TzParametrosS3 p;
    p.Endpoint = Endpoint();
    p.BucketPrefixo = _ABucketPrefixo;
    p.ChaveAcesso = Chave();
    p.Segredo = Segredo();
    // 5 MiB (5242880 bytes) is the smallest size S3 accepts for a part other than the last.
    p.TamanhoParte = 5 * 1024 * 1024;
    // _APasta comes without a final "/": "/tmp/t" gives "/tmp/t/estado/s3-envios.json".
    p.ArquivoPendentes = _APasta + QStringLiteral("/estado/s3-envios.json");
    return p;
}

QString TzServidorS3Teste::NovoBucket(bool _ATrava) const
{
    // 64 random bits in base 36 take at most 13 lowercase letters and digits, so the name fits the
    // S3 naming rules and tests sharing the server do not collide in practice.
    const QString nome = QStringLiteral("zm-%1").arg(QRandomGenerator::global()->generate64(), 0, 36);
    const QStringList trava =
        _ATrava ? QStringList{QStringLiteral("x-amz-bucket-object-lock-enabled: true")} : QStringList{};
    return Pedir(QStringLiteral("PUT"), u'/' + nome, trava).Status == 200 ? nome : QString();
}

bool TzServidorS3Teste::LimitarBucket(const QString &_ABucket, qint64 _ABytes) const
{
    const QString conf = Pasta() + QStringLiteral("/ceph.conf");
    const auto definir = zTesteUtil::RodarPrograma(
        QStringLiteral("radosgw-admin"), {QStringLiteral("-c"), conf, QStringLiteral("quota"), QStringLiteral("set"),
                                          QStringLiteral("--quota-scope=bucket"), QStringLiteral("--bucket"), _ABucket,
                                          QStringLiteral("--max-size"), QString::number(_ABytes)});
    // Setting the size does not activate the quota; this second command does.
    const auto ligar =
        zTesteUtil::RodarPrograma(QStringLiteral("radosgw-admin"),
                                  {QStringLiteral("-c"), conf, QStringLiteral("quota"), QStringLiteral("enable"),
                                   QStringLiteral("--quota-scope=bucket"), QStringLiteral("--bucket"), _ABucket});
    return definir.Codigo == 0 && ligar.Codigo == 0;
}

QByteArray TzServidorS3Teste::Baixar(const QString &_ABucket, const QString &_AChave) const
{
    // "/" is left unescaped so that the key keeps its path form in the URL. Any status but 200
    // comes back as text such as "(HTTP 404)", which shows up in a failed comparison.
    const TzResposta r = Pedir(QStringLiteral("GET"),
                               u'/' + _ABucket + u'/' + QString::fromLatin1(QUrl::toPercentEncoding(_AChave, "/")));
    return r.Status == 200 ? r.Corpo : QByteArray("(HTTP ") + QByteArray::number(r.Status) + ")";
}

QStringList TzServidorS3Teste::Uploads(const QString &_ABucket) const
{
    // The empty value is written out as "uploads=", the form the signature's canonical query uses.
    return Todos(Pedir(QStringLiteral("GET"), u'/' + _ABucket + QStringLiteral("?uploads=")).Corpo,
                 QStringLiteral("Key"));
}

QStringList TzServidorS3Teste::Versoes(const QString &_ABucket, const QString &_AChave) const
{
    // Inside a query value "/" is escaped as well, and the parameters are in the alphabetical
    // order that the signature expects.
    const QByteArray xml = Pedir(QStringLiteral("GET"), u'/' + _ABucket + QStringLiteral("?prefix=")
                                                            + QString::fromLatin1(QUrl::toPercentEncoding(_AChave))
                                                            + QStringLiteral("&versions="))
                               .Corpo;
    return Todos(xml, QStringLiteral("VersionId"));
}
