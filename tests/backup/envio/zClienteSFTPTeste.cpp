#include "backup/envio/zClienteSFTP.h"
#include "backup/envio/zChaveServidorSSH.h"
#include "backup/envio/zEnvioFTP.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

namespace {

// A pasta do job no endereço ("/~/" é a casa) e nos comandos (relativa à casa, que eles não
// expandem); "/" no começo é a raiz.
TEST(ClienteSFTP, PastaNoEnderecoENosComandos)
{
    struct Caso
    {
        QStringList Niveis;
        const char *Url;
        const char *Comandos;
    } casos[] = {
        {{}, "/~/", ""},
        {{"backup", "diario"}, "/~/backup/diario/", "backup/diario/"},
        {{"", "srv", "copias"}, "/srv/copias/", "/srv/copias/"},
        {{"a", "", "b"}, "/~/a/b/", "a/b/"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.Niveis.join('|').toStdString());
        EXPECT_EQ(PastaSFTP(c.Niveis), QString::fromUtf8(c.Url));
        EXPECT_EQ(PastaComandosSFTP(c.Niveis), QString::fromUtf8(c.Comandos));
    }
}

// Um nome com brancos, aspas ou barra invertida continua um argumento só do comando.
TEST(ClienteSFTP, CaminhoDoComandoEntreAspas)
{
    EXPECT_EQ(CaminhoComandoSFTP("backup/a b.7z"), "\"backup/a b.7z\"");
    EXPECT_EQ(CaminhoComandoSFTP("x\"y'z\\w"), "\"x\\\"y\\'z\\\\w\"");
}

// O tamanho sai da linha do arquivo comum com o nome inteiro, não de uma pasta nem de um nome
// que só termina igual.
TEST(ClienteSFTP, TamanhoNaListagemLonga)
{
    const QList<QByteArray> linhas = {
        "drwx------    2 u        g            4096 Jan  2 17:48 a.7z",
        "-rw-------    1 u        g          300000 Jan  2 17:48 xa.7z",
        "-rw-------    1 u        g         1048576 Jan  2 17:48 com espaço a.7z",
        "-rw-------    1 u        g             123 Jan  2 17:48 a.7z",
    };
    EXPECT_EQ(TamanhoNaListagem(linhas, "a.7z"), std::optional<int64_t>(123));
    EXPECT_EQ(TamanhoNaListagem(linhas, "com espaço a.7z"), std::optional<int64_t>(1048576));
    EXPECT_EQ(TamanhoNaListagem(linhas, "b.7z"), std::nullopt);
}

// Como o ssh-keygen -l: SHA-256 do blob em base64 sem "=".
TEST(ClienteSFTP, ImpressaoDigitalComoOOpenSSH)
{
    const QByteArray blob =
        QByteArray::fromBase64("AAAAC3NzaC1lZDI1NTE5AAAAIOMqqnkVzrm0SdG6UOoqKLsabgH5C9okWi0dh2l9GKJl");
    EXPECT_EQ(
        ImpressaoDigitalSSH(blob),
        QStringLiteral("SHA256:")
            + QString::fromLatin1(
                QCryptographicHash::hash(blob, QCryptographicHash::Sha256).toBase64(QByteArray::OmitTrailingEquals)));
    EXPECT_FALSE(ImpressaoDigitalSSH(blob).endsWith('='));
}

TEST(ClienteSFTP, ProtocoloDoJob)
{
    EXPECT_EQ(ProtocoloDoTexto("SFTP"), TzProtocoloEnvio::SFTP);
    EXPECT_EQ(ProtocoloDoTexto(" sftp "), TzProtocoloEnvio::SFTP);
    for (const char *t : {"", "FTP", "SCP", "SFTPX"})
        EXPECT_EQ(ProtocoloDoTexto(t), TzProtocoloEnvio::FTP) << t;
}

} // namespace
