#include "zUtilVersao.h"
#include "zTesteUtil.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(VersaoArquivo, FerramentasEClienteInstaladosDaoAMesmaVersao3)
{
    const QString gbak = VersaoArquivo(QStringLiteral("/usr/bin/gbak"));
    EXPECT_TRUE(gbak.startsWith(QStringLiteral("3.0."))) << gbak.toStdString();
    EXPECT_EQ(gbak.split(QLatin1Char('.')).size(), 4);
    EXPECT_EQ(VersaoArquivo(QStringLiteral("/usr/bin/gfix")), gbak);
    // O nome puro é a biblioteca que o carregador usaria; a marca InterBase 6.3 dela não conta.
    EXPECT_EQ(VersaoArquivo(QStringLiteral("libfbclient.so.2")), gbak);
}

TEST(VersaoArquivo, MarcaEntrePedacosDeLeituraESemMarca)
{
    QTemporaryDir dir;
    const QString comMarca = dir.filePath(QStringLiteral("gbak"));
    // A marca atravessa a fronteira de 64 KiB da leitura.
    QByteArray bytes(64 * 1024 - 7, '\0');
    bytes += "LI-V2.5.8.27089";
    bytes += QByteArray(1000, '\x7f');
    zTesteUtil::Gravar(comMarca, bytes);
    EXPECT_EQ(VersaoArquivo(comMarca), QStringLiteral("2.5.8.27089"));

    const QString texto = dir.filePath(QStringLiteral("leiame.txt"));
    zTesteUtil::Gravar(texto, "Firebird 3.0 - nada aqui\n");
    EXPECT_EQ(VersaoArquivo(texto), QString());
    EXPECT_EQ(VersaoArquivo(dir.filePath(QStringLiteral("nao-existe"))), QString());
    EXPECT_EQ(VersaoArquivo(QString()), QString());
}

struct CasoMsg
{
    unsigned char byte4;
    const char *versao;
};

TEST(VersaoArquivoMsg, DigitalDoByteQuatro)
{
    const CasoMsg casos[] = {
        {0xAC, "1.5"},   {0xD0, "2.0"},   {0x9C, "2.1.0"}, {0xD4, "2.1.2"}, {0xC8, "2.1.3"},
        {0xF4, "2.5.0"}, {0x3C, "2.5.1"}, {0x04, "2.5.2"}, {0xB0, "2.5.5"},
        // 0x53 e 0x01 não são 0x9C: a comparação é do caractere, não de partes dele.
        {0x53, ""},      {0x01, ""},      {0xE0, ""},      {0x00, ""},
    };
    QTemporaryDir dir;
    const QString msg = dir.filePath(QStringLiteral("firebird.msg"));
    for (const CasoMsg &c : casos) {
        QByteArray bytes("\x01\x01\x00\x04", 4);
        bytes += char(c.byte4);
        bytes += QByteArray(100, '\x55');
        zTesteUtil::Gravar(msg, bytes);
        EXPECT_EQ(VersaoArquivoMsg(msg), QString::fromLatin1(c.versao)) << int(c.byte4);
    }
}

TEST(VersaoArquivoMsg, CurtoOuAusenteDaVazio)
{
    QTemporaryDir dir;
    const QString msg = dir.filePath(QStringLiteral("firebird.msg"));
    zTesteUtil::Gravar(msg, QByteArray("\x01\x01\x00\x04", 4));
    EXPECT_EQ(VersaoArquivoMsg(msg), QString());
    zTesteUtil::Gravar(msg, QByteArray("\x01\x01\x00\x04\x04", 5));
    EXPECT_EQ(VersaoArquivoMsg(msg), QStringLiteral("2.5.2"));
    EXPECT_EQ(VersaoArquivoMsg(dir.filePath(QStringLiteral("outro.msg"))), QString());
}

} // namespace
