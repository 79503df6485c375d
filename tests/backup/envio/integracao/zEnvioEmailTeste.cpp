/*
 * Runs EnviarArquivosEmail against a local test SMTP server and checks both ends of the sending.
 * SetUp fills the part of the parameters that the tests share; each test then starts its own
 * server, writes its files to a temporary folder and completes p with host and recipients, so the
 * server has to exist before p.Host is set. The result is read from the returned error list, where
 * an empty list means success, from the messages the server kept and, where attachments may stay
 * behind, from the local folder.
 */
#include "backup/envio/zEnvioEmail.h"
#include "tests/backup/apoio/zDadosEnvioTeste.h"
#include "tests/backup/apoio/zServidorFTPTeste.h"
#include "tests/backup/apoio/zServidorSMTPTeste.h"
#include "tests/comum/zTesteUtil.h"

#include <QDir>
#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using zTesteUtil::Gravar;

namespace {

// The temporary folder belongs to the fixture, so it lasts for one test and is removed with it.
// Files left by one test can't reach the listing of another.
class EnvioEmail : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(local.isValid());
        // The trailing slash is needed because the tests join folder and name by plain
        // concatenation, as in dir + "a.7z".
        dir = local.path() + QLatin1Char('/');
        p.Programa = "zMalveroBackup";
        p.Corpo = "corpo";
    }
    // Sorted by name, so a whole list can be compared without depending on the order the file
    // system gives.
    QStringList ArquivosLocais() const { return QDir(local.path()).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir local;
    QString dir;
    TzParametrosEmail p;
};

TEST_F(EnvioEmail, DoisDestinatariosPorPontoEVirgulaRecebemDoPrimeiro)
{
    TzServidorSMTPTeste servidor;
    ASSERT_TRUE(servidor.NoAr());
    Gravar(dir + "2401011200.7z", "abc");
    Gravar(dir + "2401011200_docs.7z", "defg");
    p.Host = servidor.Host();
    p.Emails = "primeiro@exemplo.com;segundo@exemplo.com";
    QStringList status;

    const QStringList erros =
        EnviarArquivosEmail(p, dir, {"2401011200.7z", "2401011200_docs.7z"}, [&](const QString &s) { status << s; });

    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
    const QList<QJsonObject> m = servidor.Mensagens();
    ASSERT_EQ(2, m.size());
    for (const QJsonObject &msg : m) {
        // No sender is configured in p: the first recipient is expected both as the envelope
        // sender and in the From header, while both addresses receive the message.
        EXPECT_EQ("primeiro@exemplo.com", msg["remetente"].toString());
        EXPECT_EQ((QStringList{"primeiro@exemplo.com", "segundo@exemplo.com"}), Textos(msg["destinatarios"]));
        EXPECT_EQ("primeiro@exemplo.com", msg["cabecalhos"].toObject()["From"].toString());
    }
    EXPECT_EQ("zMalveroBackup 2401011200.7z", m[0]["assunto"].toString());
    EXPECT_EQ("zMalveroBackup 2401011200_docs.7z", m[1]["assunto"].toString());
    // One status opens the step, then one per file carries the full local path: three entries for
    // two files.
    EXPECT_EQ((QStringList{"Email", "Email: " + dir + "2401011200.7z", "Email: " + dir + "2401011200_docs.7z"}),
              status);
}

// Separados por ",", o texto até o ";" tem os dois endereços: o From leva só o primeiro.
TEST_F(EnvioEmail, DestinatariosPorVirgulaTemUmRemetenteSo)
{
    TzServidorSMTPTeste servidor;
    ASSERT_TRUE(servidor.NoAr());
    Gravar(dir + "a.7z", "abc");
    p.Host = servidor.Host();
    p.Emails = "primeiro@exemplo.com, segundo@exemplo.com";

    const QStringList erros = EnviarArquivosEmail(p, dir, {"a.7z"});

    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
    const QList<QJsonObject> m = servidor.Mensagens();
    ASSERT_EQ(1, m.size());
    EXPECT_EQ("primeiro@exemplo.com", m[0]["remetente"].toString());
    EXPECT_EQ((QStringList{"primeiro@exemplo.com", "segundo@exemplo.com"}), Textos(m[0]["destinatarios"]));
    EXPECT_EQ("primeiro@exemplo.com", m[0]["cabecalhos"].toObject()["From"].toString());
}

TEST_F(EnvioEmail, DestinatarioRecusadoDaAEntradaEGuardaAsPecas)
{
    TzServidorSMTPTeste::Opcoes o;
    o.Recusar = {"ruim@exemplo.com"};
    TzServidorSMTPTeste servidor(o);
    ASSERT_TRUE(servidor.NoAr());
    Gravar(dir + "a.7z", QByteArray(2500, 'x'));
    p.Host = servidor.Host();
    p.Emails = "bom@exemplo.com; ruim@exemplo.com";
    // With 2500 bytes and a limit of 1000 the file is cut in three, 1000 + 1000 + 500, which gives
    // the suffixes .001 to .003 checked below.
    p.DividirAnexo = "1000";

    const QStringList erros = EnviarArquivosEmail(p, dir, {"a.7z"});

    ASSERT_EQ(1, erros.size());
    EXPECT_TRUE(erros[0].startsWith("Email: a.7z 550")) << erros[0].toStdString();
    EXPECT_TRUE(servidor.Mensagens().isEmpty());
    // After the refusal the pieces are still there beside the untouched original. One bad address
    // out of two is enough for no message to be accepted.
    EXPECT_EQ((QStringList{"a.7z", "a.7z.001", "a.7z.002", "a.7z.003"}), ArquivosLocais());
}

// Um arquivo que falta é a falha dele; o seguinte vai assim mesmo.
TEST_F(EnvioEmail, ArquivoQueFaltaNaoImpedeOSeguinte)
{
    TzServidorSMTPTeste servidor;
    ASSERT_TRUE(servidor.NoAr());
    Gravar(dir + "b.7z", "b");
    p.Host = servidor.Host();
    p.Emails = "a@exemplo.com";

    const QStringList erros = EnviarArquivosEmail(p, dir, {"a.7z", "b.7z"});

    ASSERT_EQ(1, erros.size());
    EXPECT_TRUE(erros[0].startsWith("Email: a.7z ")) << erros[0].toStdString();
    ASSERT_EQ(1, servidor.Mensagens().size());
    EXPECT_EQ("zMalveroBackup b.7z", servidor.Mensagens()[0]["assunto"].toString());
}

TEST_F(EnvioEmail, FalhasDeLoginEDeRedeNaoMostramASenha)
{
    TzServidorSMTPTeste::Opcoes o;
    o.Usuario = "joao";
    o.Senha = "certa";
    TzServidorSMTPTeste servidor(o);
    ASSERT_TRUE(servidor.NoAr());
    Gravar(dir + "a.7z", "a");
    p.Emails = "a@exemplo.com";
    p.Usuario = "joao";
    p.Senha = "Senha-Errada-9";

    // Two failures with the same password: the first host answers and rejects the login, the
    // second is a port where nobody listens. The error text comes from different stages, so each
    // one is checked for the password, ignoring case.
    for (const QString &host : {servidor.Host(), QStringLiteral("127.0.0.1:%1").arg(PortaSemServidor())}) {
        SCOPED_TRACE(host.toStdString());
        p.Host = host;
        const QStringList erros = EnviarArquivosEmail(p, dir, {"a.7z"});
        ASSERT_EQ(1, erros.size());
        EXPECT_TRUE(erros[0].startsWith("Email: a.7z ")) << erros[0].toStdString();
        EXPECT_FALSE(erros[0].contains(p.Senha, Qt::CaseInsensitive));
    }
    EXPECT_TRUE(servidor.Mensagens().isEmpty());
    EXPECT_EQ(QStringList{"a.7z"}, ArquivosLocais());
}

// p.Emails stays empty here. That counts as nothing to do, not as a failure, so the error list is
// empty even though the file was not sent.
TEST_F(EnvioEmail, SemDestinatarioNadaEnviadoENadaAnotado)
{
    TzServidorSMTPTeste servidor;
    ASSERT_TRUE(servidor.NoAr());
    Gravar(dir + "a.7z", "a");
    p.Host = servidor.Host();
    EXPECT_TRUE(EnviarArquivosEmail(p, dir, {"a.7z"}).isEmpty());
    EXPECT_TRUE(servidor.Mensagens().isEmpty());
}

} // namespace
