/*
 * Runs the FTP and e-mail stages against a local port that refuses connections, and checks what
 * they leave in the failure list and the status lines. The fixture builds one stage context and a
 * small file list; each test copies that context into its own, adds host and credentials, and runs
 * the stage. The copies still point to the fixture's failure list and running flag, so the results
 * are read from there.
 */
#include "backup/envio/zEtapaEnvio.h"

#include <QTcpServer>
#include <gtest/gtest.h>
#include <memory>

// As etapas de envio sem janela e sem servidor: uma porta que recusa a conexão.
namespace {

// Lets googletest print a QString in its failure messages.
std::string S(const QString &_ATexto) { return _ATexto.toStdString(); }

class EtapaEnvio : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Listening without a port number makes the system pick a free one. The number has to be
        // read before close(), and after it nobody answers there, so the connection is refused at
        // once instead of timing out.
        QTcpServer s;
        ASSERT_TRUE(s.listen(QHostAddress::LocalHost));
        FHost = QStringLiteral("127.0.0.1:%1").arg(s.serverPort());
        s.close();
        FEtapa.DirDestino = QStringLiteral("/destino/");
        // An entry from before shows that the stages append to the list and do not clear it.
        FFalhas.Adicionar(TzEtapaFalha::Execucao, QStringLiteral("de antes"));
        FEtapa.Erros = &FFalhas;
        FEtapa.EmCurso = &FEmCurso;
        FEtapa.Status = [this](const QString &_ATexto) { FStatus << _ATexto; };
        // The first backup has two files and the second one, so the tests can tell "per file" from
        // "per backup".
        for (const QStringList &nomes : {QStringList{"1.7z", "1.7z.parte2"}, QStringList{"1_docs.7z"}}) {
            auto a = std::make_unique<TBackupFile>();
            a->FileBackup = nomes;
            FArquivos.push_back(std::move(a));
        }
    }

    // Gives one item per line of the joined failure text.
    QStringList Erros() const { return FFalhas.Texto().split(QStringLiteral("\r\n")); }

    QString FHost;
    TzContextoEtapa FEtapa;
    TBackupFileLista FArquivos;
    TzFalhasExecucao FFalhas;
    QStringList FStatus;
    bool FEmCurso = false;
};

TEST_F(EtapaEnvio, NomesNaOrdemDosArquivos)
{
    EXPECT_EQ(NomesDosArquivos(FArquivos), QStringList({"1.7z", "1.7z.parte2", "1_docs.7z"}));
    EXPECT_TRUE(NomesDosArquivos({}).isEmpty());
}

// Sem conexão, uma entrada de erro para o envio todo, depois das que já havia; a senha não aparece.
TEST_F(EtapaEnvio, FTPRecusadoViraUmErro)
{
    TzContextoFTP c;
    c.Etapa = FEtapa;
    c.Parametros.Host = FHost;
    c.Parametros.Usuario = QStringLiteral("backup");
    c.Parametros.Senha = QStringLiteral("senha-ftp-xyz");

    ExecutarEtapaFTP(c, FArquivos);

    EXPECT_TRUE(FFalhas.Texto().startsWith(QStringLiteral("de antes\r\nFTP: "))) << S(FFalhas.Texto());
    EXPECT_EQ(FFalhas.Texto().count(QStringLiteral("FTP: ")), 1) << S(FFalhas.Texto());
    EXPECT_FALSE(FFalhas.Texto().contains(QStringLiteral("senha-ftp-xyz")));
    // The flag has to be down again after a failed send too.
    EXPECT_FALSE(FEmCurso);
}

// Cada arquivo é uma mensagem: uma entrada de erro e uma linha de situação por arquivo.
TEST_F(EtapaEnvio, EmailRecusadoViraUmErroPorArquivo)
{
    TzContextoEmail c;
    c.Etapa = FEtapa;
    c.Parametros.Host = FHost;
    c.Parametros.Emails = QStringLiteral("suporte@exemplo.com");
    c.Parametros.Senha = QStringLiteral("senha-smtp-xyz");

    ExecutarEtapaEmail(c, FArquivos);

    const QStringList erros = Erros();
    EXPECT_EQ(erros.first(), QStringLiteral("de antes"));
    // The blank after the name matters: without it "Email: 1.7z" would also match the entry of
    // 1.7z.parte2 and the count would be 2.
    for (const char *nome : {"1.7z", "1.7z.parte2", "1_docs.7z"})
        EXPECT_EQ(erros.filter(QStringLiteral("Email: ") + nome + QLatin1Char(' ')).size(), 1) << S(nome);
    EXPECT_FALSE(FFalhas.Texto().contains(QStringLiteral("senha-smtp-xyz")));
    // The stage announces itself first, then each file with DirDestino in front of its name, even
    // though every send fails.
    EXPECT_EQ(FStatus, QStringList({"Email", "Email: /destino/1.7z", "Email: /destino/1.7z.parte2",
                                    "Email: /destino/1_docs.7z"}));
}

} // namespace
