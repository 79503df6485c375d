#include "backup/envio/zRetencaoS3.h"
#include "platform/zConfiguracoes.h"
#include "tests/backup/apoio/zServidorS3Teste.h"
#include "tests/comum/zTesteUtil.h"
#include "tests/comum/zVariavelAmbiente.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class RetencaoS3 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!s3.NoAr())
            GTEST_SKIP() << s3.Motivo().toStdString();
        ASSERT_TRUE(local.isValid());
        dir = local.path() + u'/';
        p = s3.Parametros({}, local.path());
    }

    // Envia e devolve o que o registro guardaria de cada um.
    QList<TzObjetoS3Guardado> Enviar(const QStringList &_ANomes)
    {
        QList<TzObjetoS3Guardado> r;
        TzEventosS3 e;
        e.Enviado = [&r](const TzEnviadoS3 &_AE) { r.append({_AE.Nome, _AE.Versao, _AE.ETag, _AE.Tamanho}); };
        for (const QString &n : _ANomes)
            zTesteUtil::Gravar(dir + n, n.toUtf8().repeated(1000));
        EXPECT_EQ(EnviarArquivosS3(p, dir, _ANomes, e), QStringList());
        return r;
    }

    TzVariavelAmbiente espera{zConfiguracoes::AmbienteEsperaTentativas, "0"};
    TzServidorS3Teste s3;
    QTemporaryDir local;
    QString dir;
    TzParametrosS3 p;
};

// Sai só a versão registrada que ainda é a enviada; outro objeto com a chave fica, o que já
// saiu não é falha, e o de fora do registro nem é olhado.
TEST_F(RetencaoS3, ApagaSoOQueOJobEnviouEAindaEhOMesmo)
{
    const QString bucket = s3.NovoBucket();
    p.BucketPrefixo = bucket + QStringLiteral("/job");
    QList<TzObjetoS3Guardado> objetos = Enviar({QStringLiteral("velho.zip"), QStringLiteral("trocado.zip"),
                                                QStringLiteral("sumiu.zip"), QStringLiteral("alheio.zip")});
    ASSERT_EQ(objetos.size(), 4);
    objetos.removeLast();
    ASSERT_EQ(s3.Pedir(QStringLiteral("PUT"), u'/' + bucket + QStringLiteral("/job/trocado.zip"),
                       {QStringLiteral("Content-Length: 0")})
                  .Status,
              200);
    ASSERT_EQ(s3.Pedir(QStringLiteral("DELETE"), u'/' + bucket + QStringLiteral("/job/sumiu.zip")).Status, 204);

    const QList<TzApagadoS3> r = ApagarNoS3(p, objetos);
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0].Situacao, TzApagamentoS3::Apagado);
    EXPECT_EQ(r[1].Situacao, TzApagamentoS3::Trocado);
    EXPECT_EQ(r[2].Situacao, TzApagamentoS3::Ausente);
    EXPECT_TRUE(s3.Baixar(bucket, QStringLiteral("job/velho.zip")).startsWith("(HTTP 404)"));
    EXPECT_EQ(s3.Baixar(bucket, QStringLiteral("job/trocado.zip")), QByteArray());
    EXPECT_EQ(s3.Baixar(bucket, QStringLiteral("job/alheio.zip")), QByteArray("alheio.zip").repeated(1000));
}

// Um objeto sob Object Lock nunca sai: fica para depois da data, e a versão continua lá.
TEST_F(RetencaoS3, ObjetoTravadoFica)
{
    const QString bucket = s3.NovoBucket(true);
    p.BucketPrefixo = bucket + QStringLiteral("/job");
    p.ImutavelDias = 1;
    const QList<TzObjetoS3Guardado> objetos = Enviar({QStringLiteral("travado.zip")});
    ASSERT_EQ(objetos.size(), 1);
    const QList<TzApagadoS3> r = ApagarNoS3(p, objetos);
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].Situacao, TzApagamentoS3::Travado);
    EXPECT_TRUE(r[0].Motivo.startsWith(QStringLiteral("imutável (Object Lock) até "))) << r[0].Motivo.toStdString();
    EXPECT_TRUE(s3.Versoes(bucket, QStringLiteral("job/travado.zip")).contains(objetos[0].Versao));
    EXPECT_EQ(s3.Baixar(bucket, QStringLiteral("job/travado.zip")), QByteArray("travado.zip").repeated(1000));
}

// Um segredo errado não apaga nada e diz por quê para cada nome.
TEST_F(RetencaoS3, DestinoRecusadoValeParaTodos)
{
    const QString bucket = s3.NovoBucket();
    p.BucketPrefixo = bucket;
    const QList<TzObjetoS3Guardado> objetos = Enviar({QStringLiteral("a.zip"), QStringLiteral("b.zip")});
    p.Segredo += u'x';
    const QList<TzApagadoS3> r = ApagarNoS3(p, objetos);
    ASSERT_EQ(r.size(), 2);
    for (const TzApagadoS3 &a : r) {
        EXPECT_EQ(a.Situacao, TzApagamentoS3::Falha);
        EXPECT_FALSE(a.Motivo.isEmpty());
    }
    EXPECT_EQ(s3.Baixar(bucket, QStringLiteral("a.zip")), QByteArray("a.zip").repeated(1000));
}

} // namespace
