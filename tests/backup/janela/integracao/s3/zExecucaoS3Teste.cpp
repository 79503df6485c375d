// O programa de verdade (zMalveroBackup job /auto) com o protocolo S3 contra o radosgw dos testes.
#include "backup/execucao/zRegistroExecucao.h"
#include "backup/retencao/zGuardadosJob.h"
#include "platform/zConfiguracoes.h"
#include "tests/backup/apoio/zJobProgramaTeste.h"
#include "tests/backup/apoio/zServidorS3Teste.h"
#include "tests/comum/zTesteUtil.h"
#include "tests/comum/zVariavelAmbiente.h"

#include <QComboBox>
#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

using zTesteUtil::Ler;

class ExecucaoS3 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!s3.NoAr())
            GTEST_SKIP() << s3.Motivo().toStdString();
        ASSERT_TRUE(p.Pasta.isValid());
    }

    // O job do usuário 1 no bucket, pela janela; _AAjustar muda o resto antes da gravação.
    void GravarJob(const QString &_ABucketPrefixo, const QString &_AMascara,
                   const std::function<void(TzfrmBackup &)> &_AAjustar = {})
    {
        GravarJobTeste(p.Job, p.Origem, p.Destino, [&](TzfrmBackup &_AJ) {
            _AJ.EditMascara->setText(_AMascara);
            _AJ.CheckBoxCopiarServidor->setChecked(true);
            _AJ.ComboProtocolo->setCurrentText(QStringLiteral("S3"));
            _AJ.EditHost->setText(s3.Endpoint());
            _AJ.EditDiretorio->setText(_ABucketPrefixo);
            _AJ.EditUsuario->setText(s3.Chave());
            _AJ.EditSenhaServidor->setText(s3.Segredo());
            if (_AAjustar)
                _AAjustar(_AJ);
        });
    }

    zTesteUtil::TzSaidaPrograma Rodar() const
    {
        zTesteUtil::TzOpcoesPrograma o;
        o.Ambiente = zTesteUtil::AmbienteSemTela();
        return zTesteUtil::RodarPrograma(QCoreApplication::applicationDirPath() + QStringLiteral("/zMalveroBackup"),
                                         {p.Job, QStringLiteral("/auto")}, o);
    }

    // A primeira execução fica com a data de _ADias atrás no registro da retenção.
    void Envelhecer(int _ADias) const
    {
        const TzIdentidadeJob job = IdentidadeDoJob(p.Job);
        TzLeituraGuardados lidos = LerGuardados(job);
        ASSERT_TRUE(lidos.Erro.isEmpty()) << lidos.Erro.toStdString();
        for (TzGuardado &g : lidos.Guardados)
            g.Data = g.Data.addDays(-_ADias);
        GravarGuardados(job, lidos.Guardados);
    }

    TzVariavelAmbiente espera{zConfiguracoes::AmbienteEsperaTentativas, "0"};
    TzServidorS3Teste s3;
    TzPastasJobTeste p;
};

// O arquivo e o .sha256 chegam ao bucket com os bytes da primeira pasta de destino, baixados
// pelo curl; o registro da execução nomeia o endpoint e os dois.
TEST_F(ExecucaoS3, ArquivoESha256ChegamComOsMesmosBytes)
{
    const QString bucket = s3.NovoBucket();
    ASSERT_FALSE(bucket.isEmpty());
    GravarJob(bucket + QStringLiteral("/loja 1"), QStringLiteral("'bk'"));
    const auto r = Rodar();
    ASSERT_EQ(r.Codigo, 0) << r.Texto.toStdString();
    for (const QString &nome : {QStringLiteral("bk.zip"), QStringLiteral("bk.zip.sha256")}) {
        SCOPED_TRACE(nome.toStdString());
        const QByteArray local = Ler(p.Destino + nome);
        ASSERT_FALSE(local.isEmpty());
        EXPECT_EQ(s3.Baixar(bucket, QStringLiteral("loja 1/") + nome), local);
    }
    const QString log = QString::fromUtf8(Ler(p.Destino + NomeRegistroExecucao));
    EXPECT_TRUE(log.contains(QStringLiteral("FTP: 2 de 2 enviados ao S3"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Enviado S3: bk.zip.sha256"))) << log.toStdString();
    EXPECT_TRUE(s3.Uploads(bucket).isEmpty());
}

// Um segredo errado é falha da execução: saída 1 e o texto em português com endpoint e bucket,
// nunca o segredo; nada entra no registro da retenção como enviado.
TEST_F(ExecucaoS3, SegredoErradoFalhaComSaida1)
{
    const QString bucket = s3.NovoBucket();
    ASSERT_FALSE(bucket.isEmpty());
    const QString segredo = QStringLiteral("segredo-que-nao-e-este");
    GravarJob(bucket, QStringLiteral("'bk'"), [&](TzfrmBackup &_AJ) { _AJ.EditSenhaServidor->setText(segredo); });
    const auto r = Rodar();
    EXPECT_EQ(r.Codigo, 1) << r.Texto.toStdString();
    const QString log = QString::fromUtf8(Ler(p.Destino + NomeRegistroExecucao));
    for (const QString &texto : {r.Texto, log}) {
        EXPECT_TRUE(texto.contains(QStringLiteral("a chave secreta está errada"))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(bucket)) << texto.toStdString();
        EXPECT_FALSE(texto.contains(segredo)) << texto.toStdString();
    }
    EXPECT_FALSE(log.contains(QStringLiteral("Enviado S3:"))) << log.toStdString();
    for (const TzGuardado &g : LerGuardados(IdentidadeDoJob(p.Job)).Guardados)
        EXPECT_FALSE(g.Local.startsWith(QLatin1String("s3:"))) << g.Local.toStdString();
}

// A segunda execução com retenção apaga no bucket o que a primeira enviou (registro velho), e
// deixa o que ela acabou de enviar.
TEST_F(ExecucaoS3, RetencaoApagaOsObjetosDaExecucaoVelha)
{
    const QString bucket = s3.NovoBucket();
    ASSERT_FALSE(bucket.isEmpty());
    GravarJob(bucket + QStringLiteral("/diario"), QStringLiteral("'um'"));
    ASSERT_EQ(Rodar().Codigo, 0);
    ASSERT_EQ(s3.Pedir(QStringLiteral("GET"), u'/' + bucket + QStringLiteral("/diario/um.zip")).Status, 200);
    Envelhecer(10);
    GravarJob(bucket + QStringLiteral("/diario"), QStringLiteral("'dois'"),
              [](TzfrmBackup &_AJ) { _AJ.EditManterDias->setText(QStringLiteral("5")); });
    const auto r = Rodar();
    ASSERT_EQ(r.Codigo, 0) << r.Texto.toStdString();
    for (const char *velho : {"um.zip", "um.zip.sha256"})
        EXPECT_EQ(
            s3.Pedir(QStringLiteral("GET"), u'/' + bucket + QStringLiteral("/diario/") + QLatin1String(velho)).Status,
            404)
            << velho;
    for (const char *novo : {"dois.zip", "dois.zip.sha256"})
        EXPECT_EQ(
            s3.Pedir(QStringLiteral("GET"), u'/' + bucket + QStringLiteral("/diario/") + QLatin1String(novo)).Status,
            200)
            << novo;
    const QString log = QString::fromUtf8(Ler(p.Destino + NomeRegistroExecucao));
    EXPECT_TRUE(log.contains(QStringLiteral("Apagado do S3: "))) << log.toStdString();
    // Os apagados saem do registro; os de hoje ficam.
    QStringList noS3;
    for (const TzGuardado &g : LerGuardados(IdentidadeDoJob(p.Job)).Guardados)
        if (g.Local.startsWith(QLatin1String("s3:")))
            noS3 << g.Nome;
    noS3.sort();
    EXPECT_EQ(noS3, (QStringList{QStringLiteral("dois.zip"), QStringLiteral("dois.zip.sha256")}));
}

// Um objeto ainda travado pelo Object Lock não sai: a versão fica no bucket e no registro, para
// uma execução depois da data, e a execução não é falha.
TEST_F(ExecucaoS3, RetencaoNaoApagaOTravado)
{
    const QString bucket = s3.NovoBucket(true);
    ASSERT_FALSE(bucket.isEmpty());
    GravarJob(bucket, QStringLiteral("'um'"),
              [](TzfrmBackup &_AJ) { _AJ.EditImutavelDias->setText(QStringLiteral("30")); });
    const auto primeira = Rodar();
    ASSERT_EQ(primeira.Codigo, 0) << primeira.Texto.toStdString();
    Envelhecer(10);
    GravarJob(bucket, QStringLiteral("'dois'"), [](TzfrmBackup &_AJ) {
        _AJ.EditImutavelDias->setText(QStringLiteral("30"));
        _AJ.EditManterDias->setText(QStringLiteral("5"));
    });
    const auto r = Rodar();
    EXPECT_EQ(r.Codigo, 0) << r.Texto.toStdString();
    const QString log = QString::fromUtf8(Ler(p.Destino + NomeRegistroExecucao));
    EXPECT_TRUE(log.contains(QStringLiteral("Mantido no S3 (imutável): "))) << log.toStdString();
    QString versao;
    for (const TzGuardado &g : LerGuardados(IdentidadeDoJob(p.Job)).Guardados)
        if (g.Nome == QLatin1String("um.zip"))
            versao = g.Versao;
    ASSERT_FALSE(versao.isEmpty());
    EXPECT_TRUE(s3.Versoes(bucket, QStringLiteral("um.zip")).contains(versao));
}

} // namespace
