#include "backup/envio/zMimeEmail.h"

#include "shared/zExcecao.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// Decodifica as palavras "=?UTF-8?B?...?=" de um cabeçalho dobrado.
QString Decodificar(const QByteArray &_ACabecalho)
{
    QByteArray r;
    for (QByteArray linha : _ACabecalho.split('\n')) {
        linha = linha.trimmed();
        for (const QByteArray &palavra : linha.split(' ')) {
            if (palavra.startsWith("=?UTF-8?B?") && palavra.endsWith("?="))
                r += QByteArray::fromBase64(palavra.mid(10, palavra.size() - 12));
            else
                r += palavra;
        }
    }
    return QString::fromUtf8(r);
}

TEST(MimeEmail, ListaDeEnderecosComVirgulaEPontoEVirgula)
{
    using L = QList<TzEnderecoEmail>;
    const struct
    {
        const char *texto;
        L enderecos;
    } casos[] = {
        {"", {}},
        {" ; , ", {}},
        {"a@x.com", {{"", "a@x.com"}}},
        {"a@x.com;b@x.com", {{"", "a@x.com"}, {"", "b@x.com"}}},
        {"a@x.com, b@x.com ;c@x.com;", {{"", "a@x.com"}, {"", "b@x.com"}, {"", "c@x.com"}}},
        {"Suporte <s@x.com>; \"Silva, João\" <j@x.com>", {{"Suporte", "s@x.com"}, {"Silva, João", "j@x.com"}}},
        {"<só@x.com>", {{"", "só@x.com"}}},
        {"\"a;b\\\"c\" <q@x.com>", {{"a;b\"c", "q@x.com"}}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(c.enderecos, ListaEnderecosEmail(QString::fromUtf8(c.texto)));
    }
}

TEST(MimeEmail, EnderecoComQuebraDeLinhaERecusado)
{
    for (const char *t : {"a@x.com\r\nRCPT TO:<b@y.com>", "a@x.com>\nBcc: z@y.com", "a\t@x.com"}) {
        SCOPED_TRACE(t);
        EXPECT_THROW(ListaEnderecosEmail(t), EzErro);
    }
}

TEST(MimeEmail, CabecalhoDeEnderecos)
{
    EXPECT_EQ("a@x.com, Suporte <s@x.com>, \"Silva, J.\" <j@x.com>",
              CabecalhoEnderecos({{"", "a@x.com"}, {"Suporte", "s@x.com"}, {"Silva, J.", "j@x.com"}}));
    const QByteArray c = CabecalhoEnderecos({{QString::fromUtf8("João"), "j@x.com"}});
    EXPECT_TRUE(c.startsWith("=?UTF-8?B?")) << c.constData();
    EXPECT_TRUE(c.endsWith(" <j@x.com>"));
    EXPECT_EQ(QString::fromUtf8("João<j@x.com>"), Decodificar(c));
}

TEST(MimeEmail, TextoDeCabecalhoCodificadoSoQuandoPrecisa)
{
    EXPECT_EQ("zMalveroBackup 2401011200.7z", TextoCabecalho("zMalveroBackup 2401011200.7z"));
    // Uma quebra no texto não abre um cabeçalho novo.
    EXPECT_EQ("a  Bcc: x@y.com", TextoCabecalho("a\r\nBcc: x@y.com"));
    for (const char *t :
         {"Cópia de março", "=?UTF-8?B?eA==?=", "😀 € ç",
          "Um assunto bem comprido com acentuação que não cabe numa palavra codificada só, de jeito nenhum"}) {
        SCOPED_TRACE(t);
        const QByteArray c = TextoCabecalho(QString::fromUtf8(t));
        EXPECT_EQ(QString::fromUtf8(t).remove(' '), Decodificar(c).remove(' '));
        for (const QByteArray &linha : c.split('\n')) {
            EXPECT_LE(linha.trimmed().size(), 75);
            for (const char b : linha)
                EXPECT_EQ(0, uchar(b) & 0x80);
        }
    }
}

TEST(MimeEmail, DataNoFormatoDoEmail)
{
    const QDateTime d(QDate(2024, 3, 5), QTime(9, 7, 3), QTimeZone(-3 * 3600));
    EXPECT_EQ("Tue, 05 Mar 2024 09:07:03 -0300", DataEmail(d));
    const QDateTime e(QDate(2023, 12, 31), QTime(23, 59, 59), QTimeZone(5 * 3600 + 1800));
    EXPECT_EQ("Sun, 31 Dec 2023 23:59:59 +0530", DataEmail(e));
    EXPECT_EQ("Mon, 01 Jan 2024 00:00:00 +0000",
              DataEmail(QDateTime(QDate(2024, 1, 1), QTime(0, 0), QTimeZone::utc())));
}

TEST(MimeEmail, MessageIdUnico)
{
    const QByteArray a = NovoMessageId(), b = NovoMessageId();
    EXPECT_NE(a, b);
    EXPECT_TRUE(a.startsWith('<') && a.endsWith('>') && a.count('@') == 1) << a.constData();
    EXPECT_FALSE(a.contains(' '));
}

TEST(MimeEmail, NomeDoAnexo)
{
    EXPECT_EQ("name=\"a.7z.001\"", ParametroNomeTipo("a.7z.001"));
    EXPECT_EQ("filename=\"a.7z.001\"", ParametroNomeArquivo("a.7z.001"));
    EXPECT_EQ("filename=\"x\\\"y\"", ParametroNomeArquivo("x\"y"));
    const QByteArray f = ParametroNomeArquivo(QString::fromUtf8("coça 1.zip"));
    EXPECT_TRUE(f.endsWith("; filename*=UTF-8''co%C3%A7a%201.zip")) << f.constData();
    EXPECT_TRUE(f.startsWith("filename=\"=?UTF-8?B?")) << f.constData();
    EXPECT_TRUE(ParametroNomeTipo(QString::fromUtf8("coça.zip")).startsWith("name=\"=?UTF-8?B?"));
}

} // namespace
