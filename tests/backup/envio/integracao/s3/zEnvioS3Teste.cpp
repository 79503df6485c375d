#include "backup/envio/zEnvioS3.h"
#include "backup/envio/zPendentesS3.h"
#include "platform/zConfiguracoes.h"
#include "tests/backup/apoio/zServidorFTPTeste.h"
#include "tests/backup/apoio/zServidorS3Teste.h"
#include "tests/comum/zTesteUtil.h"
#include "tests/comum/zVariavelAmbiente.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using zTesteUtil::Gravar;

namespace {

constexpr qint64 MiB = 1024 * 1024;

QByteArray Aleatorio(qint64 _ATamanho)
{
    QList<quint32> b((_ATamanho + 3) / 4);
    QRandomGenerator g{quint32(_ATamanho)};
    g.fillRange(b.data(), b.size());
    return QByteArray(reinterpret_cast<const char *>(b.constData()), _ATamanho);
}

class EnvioS3 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!s3.NoAr())
            GTEST_SKIP() << s3.Motivo().toStdString();
        ASSERT_TRUE(local.isValid());
        dir = local.path() + u'/';
        bucket = s3.NovoBucket();
        ASSERT_FALSE(bucket.isEmpty());
        p = s3.Parametros(bucket + QStringLiteral("/clienteX"), local.path());
    }

    QString Arquivo(const QString &_ANome, qint64 _ATamanho)
    {
        Gravar(dir + _ANome, Aleatorio(_ATamanho));
        return _ANome;
    }

    QStringList Enviar(const QStringList &_ANomes, QList<TzEnviadoS3> *_AEnviados = nullptr)
    {
        TzEventosS3 e;
        e.Enviado = [_AEnviados](const TzEnviadoS3 &_AE) {
            if (_AEnviados)
                _AEnviados->append(_AE);
        };
        return EnviarArquivosS3(p, dir, _ANomes, e);
    }

    TzVariavelAmbiente tentativas{zConfiguracoes::AmbienteTentativasEnvio, "2"};
    TzVariavelAmbiente espera{zConfiguracoes::AmbienteEsperaTentativas, "0"};
    TzServidorS3Teste s3;
    QTemporaryDir local;
    QString dir;
    QString bucket;
    TzParametrosS3 p;
};

// Um arquivo até o tamanho da parte vai num PUT; um maior, em partes (a última menor); cada
// objeto baixado depois é igual byte a byte, e nenhum envio em partes fica aberto.
TEST_F(EnvioS3, UmPedidoEPartesChegamIguaisEConferidos)
{
    const QStringList nomes{Arquivo(QStringLiteral("pequeno.zip"), 300 * 1024),
                            Arquivo(QStringLiteral("grande com espaço ç.zip"), 11 * MiB + 123),
                            Arquivo(QStringLiteral("exato.7z"), 5 * MiB)};
    QList<TzEnviadoS3> enviados;
    EXPECT_EQ(Enviar(nomes, &enviados), QStringList());
    ASSERT_EQ(enviados.size(), 3);
    for (const TzEnviadoS3 &e : enviados) {
        EXPECT_EQ(e.Chave, QStringLiteral("clienteX/") + e.Nome);
        EXPECT_TRUE(s3.Baixar(bucket, e.Chave) == zTesteUtil::Ler(dir + e.Nome)) << e.Chave.toStdString();
    }
    EXPECT_FALSE(enviados[0].ETag.contains(u'-'));
    EXPECT_TRUE(enviados[1].ETag.endsWith(QStringLiteral("-3"))) << enviados[1].ETag.toStdString();
    EXPECT_FALSE(enviados[2].ETag.contains(u'-'));
    EXPECT_EQ(s3.Uploads(bucket), QStringList());
    EXPECT_TRUE(LerPendentesS3(p.ArquivoPendentes).Pendentes.isEmpty());
}

// Um arquivo que falta não para os outros; a linha diz qual.
TEST_F(EnvioS3, ArquivoQueFaltaNaoParaOsOutros)
{
    const QStringList erros = Enviar({QStringLiteral("sumiu.zip"), Arquivo(QStringLiteral("b.zip"), 1000)});
    ASSERT_EQ(erros.size(), 1);
    EXPECT_TRUE(erros[0].startsWith(QStringLiteral("S3: sumiu.zip "))) << erros[0].toStdString();
    EXPECT_EQ(s3.Baixar(bucket, QStringLiteral("clienteX/b.zip")), zTesteUtil::Ler(dir + QStringLiteral("b.zip")));
}

// Falhas do bucket inteiro: uma linha só, com o endpoint e o bucket, e o motivo em português.
TEST_F(EnvioS3, FalhasDoBucketDizemOMotivoComEndpointEBucket)
{
    const QString outro = s3.NovoBucket();
    struct Caso
    {
        const char *nome;
        std::function<void(TzParametrosS3 &)> mudar;
        QString trecho;
        QString bucket;
    };
    const QList<Caso> casos{
        {"segredo errado", [](TzParametrosS3 &_AP) { _AP.Segredo += u'x'; },
         QStringLiteral("SignatureDoesNotMatch): a chave secreta está errada, ou o relógio desta máquina"), bucket},
        {"chave desconhecida", [](TzParametrosS3 &_AP) { _AP.ChaveAcesso = QStringLiteral("NAOEXISTE"); },
         QStringLiteral("InvalidAccessKeyId"), bucket},
        {"bucket que não existe", [](TzParametrosS3 &_AP) { _AP.BucketPrefixo = QStringLiteral("zm-nao-existe/x"); },
         QStringLiteral("O bucket não existe no servidor S3"), QStringLiteral("zm-nao-existe")},
        {"bucket de outro usuário",
         [this](TzParametrosS3 &_AP) {
             _AP.ChaveAcesso = s3.Chave(2);
             _AP.Segredo = s3.Segredo(2);
         },
         QStringLiteral("negou o acesso"), bucket},
        {"ninguém na porta",
         [](TzParametrosS3 &_AP) { _AP.Endpoint = QStringLiteral("http://127.0.0.1:%1").arg(PortaSemServidor()); },
         QStringLiteral("Não foi possível conectar ao servidor S3"), bucket},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TzParametrosS3 antes = p;
        c.mudar(p);
        const QStringList erros =
            Enviar({Arquivo(QStringLiteral("a.zip"), 1000), Arquivo(QStringLiteral("b.zip"), 1000)});
        ASSERT_EQ(erros.size(), 1) << erros.join(u'\n').toStdString();
        EXPECT_TRUE(erros[0].contains(c.trecho)) << erros[0].toStdString();
        EXPECT_TRUE(erros[0].contains(p.Endpoint + QStringLiteral(", bucket ") + c.bucket)) << erros[0].toStdString();
        EXPECT_FALSE(erros[0].contains(s3.Segredo()));
        p = antes;
    }
    EXPECT_TRUE(s3.Baixar(bucket, QStringLiteral("clienteX/a.zip")).startsWith("(HTTP 404)"));
}

// A cota do bucket esgotada é dita como cota, e o arquivo não fica lá pela metade.
TEST_F(EnvioS3, CotaEsgotada)
{
    ASSERT_TRUE(s3.LimitarBucket(bucket, 4096));
    const QStringList erros = Enviar({Arquivo(QStringLiteral("a.zip"), 100 * 1024)});
    ASSERT_EQ(erros.size(), 1);
    EXPECT_TRUE(erros[0].contains(QStringLiteral("Cota esgotada no servidor S3"))) << erros[0].toStdString();
    EXPECT_TRUE(s3.Baixar(bucket, QStringLiteral("clienteX/a.zip")).startsWith("(HTTP 404)"));
}

// Uma execução morta no meio de um envio em partes deixa o envio aberto e registrado; a
// seguinte o aborta (só o deste job: o de outro job no mesmo prefixo fica) e envia de novo.
TEST_F(EnvioS3, ExecucaoMortaNoMeioDasPartesEhLimpaPelaSeguinte)
{
    const QString nome = Arquivo(QStringLiteral("grande.zip"), 16 * MiB);
    // O envio de outro job no mesmo bucket e prefixo, que esta execução não registrou.
    const auto alheio =
        s3.Pedir(QStringLiteral("POST"), u'/' + bucket + QStringLiteral("/clienteX/alheio.zip?uploads="));
    ASSERT_EQ(alheio.Status, 200);

    const pid_t filho = ::fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
        // Devagar, para morrer no meio das partes.
        qputenv(zConfiguracoes::AmbienteLimiteEnvio, "1024");
        EnviarArquivosS3(p, dir, {nome});
        ::_exit(0);
    }
    const bool registrou = zTesteUtil::Esperar([&] { return !LerPendentesS3(p.ArquivoPendentes).Pendentes.isEmpty(); });
    ::kill(filho, SIGKILL);
    int estado = 0;
    ::waitpid(filho, &estado, 0);
    ASSERT_TRUE(registrou);
    ASSERT_TRUE(s3.Uploads(bucket).contains(QStringLiteral("clienteX/grande.zip")));

    EXPECT_EQ(Enviar({nome}), QStringList());
    EXPECT_EQ(s3.Uploads(bucket), QStringList{QStringLiteral("clienteX/alheio.zip")});
    EXPECT_TRUE(LerPendentesS3(p.ArquivoPendentes).Pendentes.isEmpty());
    EXPECT_TRUE(s3.Baixar(bucket, QStringLiteral("clienteX/grande.zip")) == zTesteUtil::Ler(dir + nome));
}

// Imutável: sem Object Lock no bucket é um erro claro e nada vai; com ele, o objeto leva a trava
// e a versão gravada não se apaga.
TEST_F(EnvioS3, ImutavelPedeObjectLockEATravaRecusaApagar)
{
    p.ImutavelDias = 2;
    const QStringList semTrava = Enviar({Arquivo(QStringLiteral("a.zip"), 1000)});
    ASSERT_EQ(semTrava.size(), 1);
    EXPECT_TRUE(semTrava[0].contains(QStringLiteral("O bucket não tem Object Lock (") + p.Endpoint))
        << semTrava[0].toStdString();
    EXPECT_TRUE(s3.Baixar(bucket, QStringLiteral("clienteX/a.zip")).startsWith("(HTTP 404)"));

    const QString travado = s3.NovoBucket(true);
    ASSERT_FALSE(travado.isEmpty());
    p.BucketPrefixo = travado + QStringLiteral("/clienteX");
    QList<TzEnviadoS3> enviados;
    EXPECT_EQ(Enviar({QStringLiteral("a.zip"), Arquivo(QStringLiteral("b.zip"), 6 * MiB)}, &enviados), QStringList());
    ASSERT_EQ(enviados.size(), 2);
    for (const TzEnviadoS3 &e : enviados) {
        SCOPED_TRACE(e.Chave.toStdString());
        ASSERT_FALSE(e.Versao.isEmpty());
        EXPECT_TRUE(s3.Baixar(travado, e.Chave) == zTesteUtil::Ler(dir + e.Nome));
        const auto apagar = s3.Pedir(QStringLiteral("DELETE"),
                                     u'/' + travado + u'/' + e.Chave + QStringLiteral("?versionId=") + e.Versao);
        EXPECT_EQ(apagar.Status, 403) << apagar.Corpo.constData();
        EXPECT_TRUE(s3.Versoes(travado, e.Chave).contains(e.Versao));
    }
}

} // namespace
