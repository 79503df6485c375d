#include "backup/envio/zEnvioFTP.h"
#include "platform/zConfiguracoes.h"
#include "tests/backup/apoio/zCertificadosTeste.h"
#include "tests/backup/apoio/zDadosEnvioTeste.h"
#include "tests/backup/apoio/zServidorFTPTeste.h"
#include "tests/comum/zTesteUtil.h"
#include "tests/comum/zVariavelAmbiente.h"

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

using zTesteUtil::Gravar;
using zTesteUtil::Ler;

namespace {

QString Sha256(const QByteArray &_ADados)
{
    return QString::fromLatin1(QCryptographicHash::hash(_ADados, QCryptographicHash::Sha256).toHex());
}

// Um ProFTPD que dá o SHA-256 do que recebeu (HASH e XSHA256), em texto puro ou com TLS.
class EnvioFTPHash : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        TzServidorFTPTeste::Opcoes o;
        o.ComHash = true;
        if (GetParam()) {
            ASSERT_TRUE(certificados.Prontos());
            autoridades.emplace(zConfiguracoes::AmbienteAutoridadesTLS, certificados.Autoridade().toUtf8());
            o.Certificado = certificados.Certificado();
            o.Chave = certificados.Chave();
        }
        servidor = std::make_unique<TzServidorFTPTeste>(o);
        ASSERT_TRUE(servidor->NoAr()) << "proftpd de teste não subiu (scripts/proftpd-teste.sh)";
        ASSERT_TRUE(local.isValid());
        dir = local.path() + QLatin1Char('/');
        p.Host = servidor->Host();
        p.Passivo = true;
        p.Usuario = servidor->Usuario();
        p.Senha = servidor->Senha();
    }

    // Os arquivos da pasta do login no servidor.
    QStringList Remotos() const { return QDir(servidor->Raiz()).entryList(QDir::Files | QDir::Hidden); }

    TzCertificadosTeste certificados;
    std::optional<TzVariavelAmbiente> autoridades;
    std::unique_ptr<TzServidorFTPTeste> servidor;
    QTemporaryDir local;
    QString dir;
    TzParametrosFTP p;
    const TzVariavelAmbiente semEspera{zConfiguracoes::AmbienteEsperaTentativas, "0"};
};

INSTANTIATE_TEST_SUITE_P(Servidor, EnvioFTPHash, ::testing::Values(false, true),
                         [](const auto &i) { return i.param ? "ComTLS" : "TextoPuro"; });

// O hash que o servidor calcula confere com o do arquivo: chega com o nome final, e o servidor
// foi mesmo perguntado (o FEAT uma vez, o hash uma vez por arquivo).
TEST_P(EnvioFTPHash, HashDoServidorConfereEOArquivoChega)
{
    const QByteArray a = Conteudo(300 * 1024 + 7, 1), b = Conteudo(10, 2);
    Gravar(dir + "a.zip", a);
    Gravar(dir + "a.zip.sha256", b);
    p.Sha256.insert("a.zip", Sha256(a));

    const QStringList erros = EnviarArquivosFTP(p, dir, {"a.zip", "a.zip.sha256"});

    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
    EXPECT_EQ(Remotos(), (QStringList{"a.zip", "a.zip.sha256"}));
    EXPECT_TRUE(Ler(servidor->Raiz() + "/a.zip") == a);
    const QString log = servidor->Log();
    EXPECT_EQ(log.count(QRegularExpression("^FEAT ", QRegularExpression::MultilineOption)), 1) << log.toStdString();
    EXPECT_EQ(log.count(" -> 213 SHA-256 0-" + QString::number(a.size()) + ' ' + Sha256(a)), 1) << log.toStdString();
    EXPECT_EQ(log.count(" -> 213 SHA-256 0-10 " + Sha256(b)), 1) << "sem hash da execução, lido do arquivo";
}

// Os bytes que chegam são outros, do mesmo tamanho (o SIZE confere): é uma falha do envio que
// nomeia os dois hashes, o arquivo não ganha o nome final e o temporário sai do servidor.
// A tentativa seguinte envia do começo, e não continua do que estava errado.
TEST_P(EnvioFTPHash, HashDiferenteEFalhaEATentativaSeguinteVaiDoComeco)
{
    const TzVariavelAmbiente duas(zConfiguracoes::AmbienteTentativasEnvio, "2");
    const QByteArray a = Conteudo(200 * 1024, 3);
    Gravar(dir + "a.zip", a);
    p.Sha256.insert("a.zip", Sha256(a));
    // Antes de cada conferência, um byte do que chegou é trocado no disco do servidor.
    TzEventosFTP ev;
    QString trocado;
    ev.Status = [&](const QString &_ATexto) {
        if (!_ATexto.endsWith(" (conferindo)"))
            return;
        const QStringList r = Remotos();
        ASSERT_EQ(r.size(), 1);
        QByteArray b = Ler(servidor->Raiz() + '/' + r[0]);
        b[1000] = char(b[1000] ^ 0x20);
        Gravar(servidor->Raiz() + '/' + r[0], b);
        trocado = Sha256(b);
    };

    const QStringList erros = EnviarArquivosFTP(p, dir, {"a.zip"}, ev);

    ASSERT_EQ(erros.size(), 1);
    EXPECT_EQ(erros[0], "FTP: a.zip chegou ao servidor com SHA-256 " + trocado + ", e não " + Sha256(a));
    EXPECT_TRUE(Remotos().isEmpty()) << Remotos().join(' ').toStdString();
    const QString log = servidor->Log();
    EXPECT_EQ(log.count(QRegularExpression("^STOR ", QRegularExpression::MultilineOption)), 2) << log.toStdString();
    EXPECT_FALSE(log.contains("APPE ")) << log.toStdString();
    EXPECT_FALSE(log.contains("RNTO ")) << log.toStdString();
}

// O arquivo local mudou depois que a execução gravou seu hash: o servidor recebe os bytes de
// agora, que não são os do backup, e o envio falha em vez de dar por enviado outro arquivo.
TEST_P(EnvioFTPHash, ArquivoQueMudouDepoisDaExecucaoNaoPassa)
{
    const TzVariavelAmbiente uma(zConfiguracoes::AmbienteTentativasEnvio, "1");
    QByteArray a = Conteudo(5000, 4);
    p.Sha256.insert("a.zip", Sha256(a));
    a[10] = char(a[10] ^ 1);
    Gravar(dir + "a.zip", a);

    const QStringList erros = EnviarArquivosFTP(p, dir, {"a.zip"});

    ASSERT_EQ(erros.size(), 1);
    EXPECT_TRUE(erros[0].contains("SHA-256 " + Sha256(a) + ", e não " + p.Sha256.value("a.zip")))
        << erros[0].toStdString();
    EXPECT_TRUE(Remotos().isEmpty());
}

} // namespace
