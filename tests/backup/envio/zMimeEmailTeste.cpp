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

// Todas as linhas em 7 bits, de até 78 caracteres, as seguintes começando por um branco.
void ConferirDobras(const QByteArray &_ACabecalho)
{
    SCOPED_TRACE(_ACabecalho.constData());
    const QByteArrayList linhas = _ACabecalho.split('\n');
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        QByteArray l = linhas.at(i);
        if (i + 1 < linhas.size()) {
            ASSERT_TRUE(l.endsWith('\r'));
            l.chop(1);
        }
        EXPECT_LE(l.size(), 78);
        EXPECT_FALSE(l.trimmed().isEmpty());
        if (i > 0) {
            EXPECT_EQ(' ', l.at(0));
        }
        for (const char b : l)
            EXPECT_TRUE(b >= 0x20 && b < 0x7f) << int(b);
    }
}

// O valor sem as dobras e sem "Nome: ".
QByteArray Desdobrar(const QByteArray &_ACabecalho)
{
    QByteArray r = _ACabecalho;
    r.replace("\r\n", "");
    return r.mid(r.indexOf(": ") + 2);
}

TEST(MimeEmail, CabecalhoDeEnderecos)
{
    EXPECT_EQ("To: a@x.com, Suporte <s@x.com>, \"Silva, J.\" <j@x.com>",
              CabecalhoEnderecos("To", {{"", "a@x.com"}, {"Suporte", "s@x.com"}, {"Silva, J.", "j@x.com"}}));
    const QByteArray c = CabecalhoEnderecos("From", {{QString::fromUtf8("João"), "j@x.com"}});
    EXPECT_TRUE(c.startsWith("From: =?UTF-8?B?")) << c.constData();
    EXPECT_TRUE(c.endsWith(" <j@x.com>"));
    EXPECT_EQ(QString::fromUtf8("João<j@x.com>"), Decodificar(Desdobrar(c)));

    // Muitos destinatários e um nome longo: dobrado entre as entradas e entre as palavras.
    QList<TzEnderecoEmail> muitos;
    for (int i = 0; i < 12; ++i)
        muitos.append({{}, QStringLiteral("destinatario%1@exemplo.com.br").arg(i)});
    muitos.append({QString::fromUtf8("Departamento de Tecnologia da Informação — Suporte às filiais do interior"),
                   "ti@exemplo.com"});
    const QByteArray d = CabecalhoEnderecos("Cc", muitos);
    ConferirDobras(d);
    EXPECT_GT(d.count('\n'), 5);
    EXPECT_TRUE(Desdobrar(d).startsWith("destinatario0@exemplo.com.br, destinatario1@exemplo.com.br, "));
}

TEST(MimeEmail, AssuntoDobradoEmLinhasCurtas)
{
    const QString longoAscii =
        QStringLiteral("zMalveroBackup ") + QString(250, QLatin1Char('x')) + QStringLiteral(".zip");
    const struct
    {
        QString texto;
        bool codificado;
    } casos[] = {
        {QStringLiteral("zMalveroBackup 2401011200.7z"), false},
        {QStringLiteral("zMalveroBackup backup diario das bases do ERP e das pastas de documentos da matriz e filiais"),
         false},
        {QString::fromUtf8("Cópia de março"), true},
        {QStringLiteral("=?UTF-8?B?eA==?="), true},
        {QString::fromUtf8("😀 € ç"), true},
        {QString::fromUtf8("Um assunto bem comprido com acentuação que não cabe numa palavra codificada só, nunca"),
         true},
        // Uma palavra ASCII que não cabe numa linha só se parte codificada.
        {longoAscii, true},
        {QStringLiteral("dois  brancos ") + QString(70, QLatin1Char('y')), true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        const QByteArray h = CabecalhoTexto("Subject", c.texto);
        ConferirDobras(h);
        EXPECT_EQ(Desdobrar(h).contains("=?UTF-8?B?"), c.codificado);
        if (c.codificado)
            EXPECT_EQ(c.texto, Decodificar(Desdobrar(h)));
        else
            EXPECT_EQ(c.texto.toLatin1(), QByteArray(h).replace("\r\n", "").mid(9));
    }
    // Uma quebra no texto não abre um cabeçalho novo.
    EXPECT_EQ("Subject: a  Bcc: x@y.com", CabecalhoTexto("Subject", "a\r\nBcc: x@y.com"));
}

TEST(MimeEmail, NomeDaMaquina)
{
    const struct
    {
        const char *curto, *canonico, *escolhido;
    } casos[] = {
        {"srv01", "srv01.empresa.local", "srv01.empresa.local"},
        {"srv01", "srv01", "srv01"},
        {"srv01", "", "srv01"},
        {"srv01.empresa.com.br", "", "srv01.empresa.com.br"},
        {"", "", "localhost"},
        {"ação>\r\n", "", "ao"},
        {"..", "", "localhost"},
        {"x", "x.dominio.", "x.dominio"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(EscolherNomeMaquina(c.curto, c.canonico), c.escolhido) << c.curto << " " << c.canonico;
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

TEST(MimeEmail, MessageIdUnicoComONomeDaMaquina)
{
    const QByteArray a = NovoMessageId("srv01.empresa.local"), b = NovoMessageId("srv01.empresa.local");
    EXPECT_NE(a, b);
    EXPECT_TRUE(a.startsWith('<') && a.endsWith("@srv01.empresa.local>") && a.count('@') == 1) << a.constData();
    EXPECT_FALSE(a.contains(' '));
}

} // namespace
