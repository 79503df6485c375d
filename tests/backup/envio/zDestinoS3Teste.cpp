/*
 * Checks the S3 side of the upload without any network: addresses built from endpoint, bucket and
 * prefix, the values refused, and the reading of answers. DestinoS3 validates and splits the
 * settings, then Chave puts the prefix before a file name and Url turns that key, with an optional
 * query, into the final address. The answer tests feed fixed XML, hashes and error codes to the
 * parsing functions and to the retry decision.
 */
#include "backup/envio/zDestinoS3.h"
#include "backup/envio/zRespostaS3.h"
#include "shared/zExcecao.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

namespace {

// One address case: noCaminho true puts the bucket in the path, false puts it before the host
// name.
struct CasoUrl
{
    const char *endpoint;
    const char *pasta;
    bool noCaminho;
    const char *nome;
    const char *url;
};

// Endpoint, bucket e prefixo viram o endereço de cada arquivo, no caminho ou no nome do host.
TEST(DestinoS3, EnderecoDoObjeto)
{
    // The first level of pasta is the bucket and the rest is the prefix. Backslashes count as
    // slashes, and repeated or trailing ones vanish, so "\backups\\diario\" gives backups/diario.
    // An endpoint with no scheme gets https, and port 80 is dropped under http, while the host
    // keeps its letter case.
    const CasoUrl casos[] = {
        {"https://s3.sa-east-1.amazonaws.com", "backups/clienteX", true, "a.zip",
         "https://s3.sa-east-1.amazonaws.com/backups/clienteX/a.zip"},
        {"https://s3.sa-east-1.amazonaws.com/", "backups/clienteX", false, "a.zip",
         "https://backups.s3.sa-east-1.amazonaws.com/clienteX/a.zip"},
        {"http://ceph.local:7480", "\\backups\\\\diario\\", true, "a b ç.7z",
         "http://ceph.local:7480/backups/diario/a%20b%20%C3%A7.7z"},
        {"ceph.local:9000", "backups", true, "x+y.zip", "https://ceph.local:9000/backups/x%2By.zip"},
        {"HTTP://Ceph.Local:80", "b12", true, "a.zip", "http://Ceph.Local/b12/a.zip"},
    };
    for (const CasoUrl &c : casos) {
        SCOPED_TRACE(c.url);
        const TzDestinoS3 d = DestinoS3(QString::fromUtf8(c.endpoint), QString::fromUtf8(c.pasta),
                                        QStringLiteral("us-east-1"), c.noCaminho);
        // Chave and Url are checked together, because the prefix enters through the first and the
        // percent coding shows in the second.
        EXPECT_EQ(d.Url(d.Chave(QString::fromUtf8(c.nome))), QByteArray(c.url));
    }
}

// A consulta sai em ordem e codificada, como a assinatura do libcurl a assina.
TEST(DestinoS3, ConsultaEmOrdemECodificada)
{
    const TzDestinoS3 d =
        DestinoS3(QStringLiteral("http://h:1"), QStringLiteral("b1"), QStringLiteral("us-east-1"), true);
    // An empty key addresses the bucket itself, with no slash after it. The pairs are given out of
    // order on purpose, and an empty value still keeps its "=".
    EXPECT_EQ(d.Url({}, {{QStringLiteral("uploads"), {}}, {QStringLiteral("prefix"), QStringLiteral("a/b c")}}),
              QByteArray("http://h:1/b1?prefix=a%2Fb%20c&uploads="));
    // "~" stays as it is while "=" inside a value becomes %3D; otherwise it would look like the
    // separator between name and value.
    EXPECT_EQ(d.Url(QStringLiteral("k"), {{QStringLiteral("uploadId"), QStringLiteral("2~x=y")},
                                          {QStringLiteral("partNumber"), QStringLiteral("3")}}),
              QByteArray("http://h:1/b1/k?partNumber=3&uploadId=2~x%3Dy"));
}

// O que não é um endpoint, um bucket ou uma região é recusado antes de qualquer pedido.
TEST(DestinoS3, ValoresQueNaoServem)
{
    // Each row spoils one value and leaves the other two good, so the refusal can come only from
    // that one. A one-letter bucket is refused, while the two-letter b1 of the previous test
    // passes.
    const struct
    {
        const char *endpoint, *pasta, *regiao;
    } casos[] = {
        {"", "b12", "us-east-1"},
        {"https://h/pasta", "b12", "us-east-1"},
        {"ftp://h", "b12", "us-east-1"},
        {"https://user@h", "b12", "us-east-1"},
        {"https://h\r\nX: y", "b12", "us-east-1"},
        {"https://h:99999", "b12", "us-east-1"},
        {"https://h", "", "us-east-1"},
        {"https://h", "b", "us-east-1"},
        {"https://h", "b?x/y", "us-east-1"},
        {"https://h", "b12/a\nb", "us-east-1"},
        {"https://h", "b12", ""},
        {"https://h", "b12", "us east"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.endpoint) + " | " + c.pasta + " | " + c.regiao);
        EXPECT_THROW(
            DestinoS3(QString::fromUtf8(c.endpoint), QString::fromUtf8(c.pasta), QString::fromUtf8(c.regiao), true),
            EzErro);
    }
}

// A ETag de várias partes é o MD5 dos MD5 binários das partes, com a contagem.
TEST(RespostaS3, ETagDeVariasPartes)
{
    // The digests stay as 16 raw bytes each; joining their hex text instead would give another
    // MD5.
    const QByteArray a = QCryptographicHash::hash("um", QCryptographicHash::Md5);
    const QByteArray b = QCryptographicHash::hash("dois", QCryptographicHash::Md5);
    const QString esperada =
        QString::fromLatin1(QCryptographicHash::hash(a + b, QCryptographicHash::Md5).toHex()) + QStringLiteral("-2");
    EXPECT_EQ(ETagMultipartS3({a, b}), esperada);
    // Only the quotes go; the part count after the dash belongs to the ETag.
    EXPECT_EQ(ETagSemAspas(QStringLiteral("\"abc-2\"")), QStringLiteral("abc-2"));
}

TEST(RespostaS3, ListaDeEnviosEmPartesComPaginas)
{
    // The Owner's ID sits inside an Upload to show that it is not taken for the UploadId, and
    // &amp; has to come back as a plain "&".
    const QByteArray xml =
        "<?xml version=\"1.0\"?><ListMultipartUploadsResult><Bucket>b</Bucket><KeyMarker></KeyMarker>"
        "<NextKeyMarker>p/b.zip</NextKeyMarker><NextUploadIdMarker>2~y</NextUploadIdMarker><IsTruncated>true"
        "</IsTruncated><Upload><Key>p/a.zip</Key><UploadId>2~x</UploadId><Owner><ID>u</ID></Owner></Upload>"
        "<Upload><Key>p/b &amp; c.zip</Key><UploadId>2~y</UploadId></Upload></ListMultipartUploadsResult>";
    const TzPaginaUploadsS3 p = LerUploadsS3(xml);
    EXPECT_EQ(p.Uploads, (QList<TzUploadS3>{{QStringLiteral("p/a.zip"), QStringLiteral("2~x")},
                                            {QStringLiteral("p/b & c.zip"), QStringLiteral("2~y")}}));
    EXPECT_TRUE(p.Truncada);
    // On a truncated page these two markers travel together: the key alone does not tell apart
    // several uploads of the same key.
    EXPECT_EQ(p.ProximaChave, QStringLiteral("p/b.zip"));
    EXPECT_EQ(p.ProximoId, QStringLiteral("2~y"));
    EXPECT_EQ(CampoXmlS3("<Error><Code>NoSuchBucket</Code></Error>", QStringLiteral("Code")),
              QStringLiteral("NoSuchBucket"));
}

// Rede, prazo e 5xx valem outra tentativa; recusas, certificado e endereço que não resolve, não.
TEST(RespostaS3, FalhasPassageiras)
{
    // With a result other than CURLE_OK there is no status to look at and the libcurl code
    // decides; with CURLE_OK the status and the S3 code do. Two rows go against their class: 400
    // BadDigest is worth another try, and 507 is not, although it is a 5xx.
    const struct
    {
        CURLcode resultado;
        long status;
        const char *codigo;
        bool passageira;
    } casos[] = {
        {CURLE_OPERATION_TIMEDOUT, 0, "", true},
        {CURLE_SEND_ERROR, 0, "", true},
        {CURLE_COULDNT_RESOLVE_HOST, 0, "", false},
        {CURLE_PEER_FAILED_VERIFICATION, 0, "", false},
        {CURLE_OK, 503, "SlowDown", true},
        {CURLE_OK, 500, "InternalError", true},
        {CURLE_OK, 400, "BadDigest", true},
        {CURLE_OK, 403, "SignatureDoesNotMatch", false},
        {CURLE_OK, 404, "NoSuchBucket", false},
        {CURLE_OK, 403, "QuotaExceeded", false},
        {CURLE_OK, 507, "", false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::to_string(c.status) + c.codigo);
        TzFalhaS3 f{QStringLiteral("e, bucket b"), c.resultado, c.status, QString::fromLatin1(c.codigo), {}};
        EXPECT_EQ(FalhaS3Passageira(f), c.passageira);
    }
}

} // namespace
