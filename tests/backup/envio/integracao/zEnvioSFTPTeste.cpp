/*
 * Runs the SFTP send and the retention against a local test server and checks the result in the
 * server's own folders, not only in the returned errors. The fixture brings the server up, points
 * the known hosts variable at that server's file and fills p with its login. Each test then
 * adjusts p, the local files or the environment for its scenario. EnviarArquivosFTP and
 * ApagarNoFTP take the same p, so a test can send a file and then delete it.
 */
#include "backup/envio/zChaveServidorSSH.h"
#include "backup/envio/zEnvioFTP.h"
#include "backup/envio/zRetencaoFTP.h"
#include "platform/zConfiguracoes.h"
#include "tests/backup/apoio/zDadosEnvioTeste.h"
#include "tests/backup/apoio/zServidorSFTPTeste.h"
#include "tests/comum/zTesteUtil.h"
#include "tests/comum/zVariavelAmbiente.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

using zTesteUtil::Gravar;
using zTesteUtil::Ler;

namespace {

// A impressão digital como o ssh-keygen a mostra ("256 SHA256:... comentário (ED25519)").
QString ImpressaoDoSshKeygen(const QString &_APublica)
{
    // If ssh-keygen does not start, the result is empty, so the caller checks the "SHA256:" prefix
    // before relying on it.
    QProcess p;
    p.start(QStringLiteral("ssh-keygen"), {QStringLiteral("-lf"), _APublica});
    p.waitForFinished(-1);
    return QString::fromUtf8(p.readAllStandardOutput()).section(QLatin1Char(' '), 1, 1);
}

class EnvioSFTP : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT here makes GoogleTest skip the test body, so the tests use the server
        // and the folder without checking again.
        ASSERT_TRUE(servidor.NoAr()) << "scripts/sftp-teste.sh falhou";
        ASSERT_TRUE(local.isValid());
        dir = local.path() + "/";
        hosts.emplace(zConfiguracoes::AmbienteHostsConhecidos, servidor.HostsConhecidos().toUtf8());
        p.Protocolo = TzProtocoloEnvio::SFTP;
        p.Host = servidor.Host();
        p.Usuario = servidor.Usuario();
        p.Senha = servidor.Senha();
    }

    // Os nomes da pasta do servidor (os temporários ".zmtmp-" também).
    QStringList NoServidor(const QString &_APasta) const
    {
        // Hidden brings in the names that start with a dot, and the sort lets a caller compare the
        // whole list. A folder that does not exist also gives an empty list.
        return QDir(servidor.Arquivo(_APasta)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    TzServidorSFTPTeste servidor;
    QTemporaryDir local;
    QString dir;
    std::optional<TzVariavelAmbiente> hosts;
    TzParametrosFTP p;
};

// ComFrase both picks the key file and sets the passphrase variable, so it only makes sense
// together with ComChave.
struct TzCasoLogin
{
    const char *Nome;
    bool ComSenha;
    bool ComChave;
    bool ComFrase;
};

// Pela senha do job ou por uma chave (com frase, do ambiente); as pastas criadas 0700, os
// arquivos 0600, nenhum temporário deixado.
TEST_F(EnvioSFTP, SenhaOuChaveCriaPastasEEnviaInteiro)
{
    const QByteArray a = Conteudo(300000, 1), b = Conteudo(10, 2);
    Gravar(dir + "a.7z", a);
    Gravar(dir + "b.7z", b);
    const TzCasoLogin casos[] = {
        {"senha", true, false, false}, {"chave", false, true, false}, {"chave com frase", false, true, true}};
    for (const TzCasoLogin &c : casos) {
        SCOPED_TRACE(c.Nome);
        std::optional<TzVariavelAmbiente> chave, frase;
        if (c.ComChave)
            chave.emplace(zConfiguracoes::AmbienteChaveSSH,
                          (c.ComFrase ? servidor.ChaveClienteComFrase() : servidor.ChaveCliente()).toUtf8());
        if (c.ComFrase)
            frase.emplace(zConfiguracoes::AmbienteSenhaChaveSSH, servidor.Frase().toUtf8());
        // Cleared in the key cases, so that a login there cannot succeed through the password.
        p.Senha = c.ComSenha ? servidor.Senha() : QString();
        // The backslash makes the send convert the separator: "chave com frase" gives
        // backup\chave_com_frase here and must be shown as backup/chave_com_frase.
        p.Pasta = QStringLiteral("backup\\%1").arg(c.Nome).replace(' ', '_');
        QString pastaMostrada;
        TzEventosFTP e;
        e.PastaComBarras = [&](const QString &_APasta) { pastaMostrada = _APasta; };

        const QStringList erros = EnviarArquivosFTP(p, dir, {"a.7z", "b.7z"}, e);

        ASSERT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
        EXPECT_EQ(pastaMostrada, QString(p.Pasta).replace('\\', '/'));
        const QString pasta = QString(p.Pasta).replace('\\', '/');
        EXPECT_EQ(a, Ler(servidor.Arquivo(pasta + "/a.7z")));
        EXPECT_EQ(b, Ler(servidor.Arquivo(pasta + "/b.7z")));
        EXPECT_EQ(NoServidor(pasta), QStringList({"a.7z", "b.7z"}));
        // Qt keeps these permissions in hexadecimal digits: owner 0x7000, user 0x0700, group
        // 0x0070, others 0x0007. The mask drops the owner digit, and 0x0700 leaves read, write and
        // execute for the user alone.
        EXPECT_EQ(QFileInfo(servidor.Arquivo(pasta)).permissions() & 0x0777, QFileDevice::Permissions(0x0700));
        EXPECT_EQ(QFileInfo(servidor.Arquivo(pasta + "/a.7z")).permissions() & 0x0777,
                  QFileDevice::Permissions(0x0600));
    }
    // Mandado de novo, o arquivo é substituído.
    const QByteArray novo = Conteudo(5000, 3);
    // Shorter than the file it replaces, 5000 bytes against 300000, so a leftover tail of the old
    // one would fail the comparison.
    Gravar(dir + "a.7z", novo);
    p.Pasta = "backup/senha";
    // The last case of the table left p.Senha empty, and its key is out of scope by now.
    p.Senha = servidor.Senha();
    const QStringList erros = EnviarArquivosFTP(p, dir, {"a.7z"});
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
    EXPECT_EQ(novo, Ler(servidor.Arquivo("backup/senha/a.7z")));
}

// Chave desconhecida ou trocada: nada sai (nem o login), e o erro diz host, porta, a impressão
// digital que o ssh-keygen mostra e como aceitá-la.
TEST_F(EnvioSFTP, ChaveDoServidorDesconhecidaOuTrocadaRecusada)
{
    Gravar(dir + "a.7z", "dados");
    const QString impressao = ImpressaoDoSshKeygen(servidor.ChaveServidorPublica());
    ASSERT_TRUE(impressao.startsWith("SHA256:")) << impressao.toStdString();
    const QString conhecidos = local.filePath("known_hosts");
    // The cases are an empty file, the right key under another host, and the right host with the
    // client's key in place of the server's. In the last one mid(0, 2) keeps the key type and the
    // key and drops the trailing comment. Texto tells an unknown key from a changed one.
    struct Caso
    {
        const char *Nome;
        QByteArray Conteudo;
        const char *Texto;
    } casos[] = {
        {"vazio", {}, "não está em"},
        {"outro host", "[10.0.0.1]:22 " + Ler(servidor.ChaveServidorPublica()).trimmed() + "\n", "não está em"},
        {"trocada",
         QStringLiteral("[127.0.0.1]:%1 ").arg(servidor.Porta()).toUtf8()
             + Ler(servidor.ChaveCliente() + ".pub").trimmed().split(' ').mid(0, 2).join(' ') + "\n",
         "mudou"},
    };
    // Replaces the server's own file set in SetUp. The path stays the same, and the loop rewrites
    // the content before each send.
    const TzVariavelAmbiente arquivo(zConfiguracoes::AmbienteHostsConhecidos, conhecidos.toUtf8());
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.Nome);
        Gravar(conhecidos, c.Conteudo);
        p.Pasta = "k";

        const QStringList erros = EnviarArquivosFTP(p, dir, {"a.7z"});

        ASSERT_EQ(1, erros.size()) << erros.join('\n').toStdString();
        const QString &e = erros[0];
        EXPECT_TRUE(e.startsWith("SFTP: A chave do servidor SFTP 127.0.0.1 porta " + QString::number(servidor.Porta())))
            << e.toStdString();
        EXPECT_TRUE(e.contains(QString::fromUtf8(c.Texto))) << e.toStdString();
        EXPECT_TRUE(e.contains("ssh-ed25519 " + impressao)) << e.toStdString();
        EXPECT_TRUE(e.contains(
            QStringLiteral("ssh-keyscan -p %1 -t ssh-ed25519 127.0.0.1 >> '%2'").arg(servidor.Porta()).arg(conhecidos)))
            << e.toStdString();
        EXPECT_FALSE(e.contains(p.Senha));
        EXPECT_FALSE(QDir(servidor.Arquivo("k")).exists());
    }
    // sshd logs "Accepted password" or "Accepted publickey", so the first word covers both
    // methods, and one check after the loop covers the three cases.
    EXPECT_FALSE(servidor.LogSSHD().contains("Accepted ")) << servidor.LogSSHD().toStdString();
}

// Disco cheio e pasta recusada no servidor: a falha do arquivo diz o servidor, o nome final não
// aparece e o temporário não fica.
TEST_F(EnvioSFTP, DiscoCheioEPastaRecusadaNoServidor)
{
    // These 409600 bytes must exceed the room in "cheio", while the 10 of b.7z must fit. As b.7z
    // goes second, finding it there shows that the failure of a.7z did not stop the send.
    Gravar(dir + "a.7z", Conteudo(400 * 1024, 4));
    Gravar(dir + "b.7z", Conteudo(10, 5));
    const QString servidorPorta = QStringLiteral("127.0.0.1 porta %1").arg(servidor.Porta());
    for (const char *pasta : {"cheio", "proibida"}) {
        SCOPED_TRACE(pasta);
        p.Pasta = pasta;

        const QStringList erros = EnviarArquivosFTP(p, dir, {"a.7z", "b.7z"});

        // The count is left open because the folders differ: b.7z gets into "cheio", but nothing
        // gets into "proibida".
        ASSERT_FALSE(erros.isEmpty());
        EXPECT_TRUE(erros[0].startsWith("SFTP: a.7z ")) << erros.join('\n').toStdString();
        EXPECT_TRUE(erros[0].contains(servidorPorta)) << erros[0].toStdString();
        EXPECT_FALSE(erros.join('\n').contains(p.Senha));
        EXPECT_FALSE(NoServidor(pasta).contains("a.7z"));
        for (const QString &n : NoServidor(pasta))
            EXPECT_FALSE(n.startsWith(".zmtmp-")) << n.toStdString();
    }
    // No disco cheio o pequeno ainda cabe; na pasta recusada nada entra.
    EXPECT_TRUE(NoServidor("cheio").contains("b.7z"));
    EXPECT_TRUE(NoServidor("proibida").isEmpty());
}

// A retenção apaga no SFTP como no FTP: o que está lá sai, o que já não está não é falha.
TEST_F(EnvioSFTP, RetencaoApagaNaPastaDoServidor)
{
    Gravar(dir + "velho.7z", "v");
    p.Pasta = "ret";
    ASSERT_TRUE(EnviarArquivosFTP(p, dir, {"velho.7z"}).isEmpty());

    const QList<TzApagadoFTP> r = ApagarNoFTP(p, "ret", {"velho.7z", "sumido.7z"});

    ASSERT_EQ(2, r.size());
    EXPECT_TRUE(r[0].Apagado) << r[0].Erro.toStdString();
    // Apagado false with an empty Erro means the file was already gone, so a failure has to be
    // recognised by Erro, not by Apagado.
    EXPECT_FALSE(r[1].Apagado);
    EXPECT_TRUE(r[1].Erro.isEmpty()) << r[1].Erro.toStdString();
    EXPECT_TRUE(NoServidor("ret").isEmpty());
}

} // namespace
