/*
 * Checks how file names become MIME header parameters: quoted when simple, percent-coded in UTF-8
 * when not, and split into numbered continuations when long. ParametroMime returns the pieces and
 * CabecalhoComParametros folds them into a header. For long names the tests do not fix the exact
 * cuts: Juntar puts the pieces back together and the result must equal the original name.
 */
#include "backup/envio/zMimeEmailParametros.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// O valor de volta dos pedaços, como o RFC 2231 manda juntar: em ordem, %XX decodificados
// nos pedaços com "*" no fim da chave, a língua e o conjunto tirados do primeiro.
QString Juntar(const QByteArrayList &_APedacos, const QByteArray &_AChave)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < _APedacos.size(); ++i) {
        const QByteArray &p = _APedacos.at(i);
        // Only the first "=" separates key and value; a quoted value may hold others.
        const qsizetype igual = p.indexOf('=');
        const QByteArray chave = p.left(igual);
        QByteArray valor = p.mid(igual + 1);
        // A lone piece carries no number: filename or filename*. With several, the keys run
        // filename*0, filename*1 and so on, each with a further "*" if its value is coded.
        const bool numerado = _APedacos.size() > 1;
        const QByteArray esperada = _AChave + (numerado ? '*' + QByteArray::number(i) : QByteArray());
        // EXPECT and not ASSERT, because ASSERT can be used only in functions that return void.
        EXPECT_TRUE(chave == esperada || chave == esperada + '*') << p.constData();
        if (chave.endsWith('*')) {
            if (i == 0) {
                EXPECT_TRUE(valor.startsWith("UTF-8''")) << p.constData();
                // Seven is the length of "UTF-8''", which only the first piece carries.
                valor = valor.mid(7);
            }
            // Cada pedaço é UTF-8 inteiro: nenhum caractere partido entre dois.
            const QByteArray decodificado = QByteArray::fromPercentEncoding(valor);
            // A character cut in half would decode to a replacement character and come back as
            // different bytes.
            EXPECT_EQ(QString::fromUtf8(decodificado).toUtf8(), decodificado) << p.constData();
            EXPECT_FALSE(
                QRegularExpression(QStringLiteral("%(?![0-9A-F]{2})")).match(QString::fromLatin1(valor)).hasMatch());
            bytes += decodificado;
        } else {
            EXPECT_TRUE(valor.startsWith('"') && valor.endsWith('"')) << p.constData();
            valor = valor.mid(1, valor.size() - 2);
            valor.replace("\\\"", "\"").replace("\\\\", "\\");
            bytes += valor;
        }
    }
    return QString::fromUtf8(bytes);
}

TEST(MimeEmailParametros, FormaDoParametroPeloNome)
{
    // "%", "*" and "'" stay plain between quotes, but are coded once another character forces the
    // extended form. CR and LF become one blank each, so a name cannot start a new header line.
    const struct
    {
        const char *valor;
        QByteArrayList pedacos;
    } casos[] = {
        {"a.7z.001", {"filename=\"a.7z.001\""}},
        // Aspas e barra em %XX: o escape entre aspas é lido errado por leitores comuns.
        {"x\"y\\z", {"filename*=UTF-8''x%22y%5Cz"}},
        {"coça 1.zip", {"filename*=UTF-8''co%C3%A7a%201.zip"}},
        {"a;b=c(d).zip", {"filename=\"a;b=c(d).zip\""}},
        {"50%*'.zip", {"filename=\"50%*'.zip\""}},
        {"50%*' ç.zip", {"filename*=UTF-8''50%25%2A%27%20%C3%A7.zip"}},
        {"a\r\nb", {"filename=\"a  b\""}},
    };
    for (const auto &c : casos)
        EXPECT_EQ(ParametroMime("filename", QString::fromUtf8(c.valor)), c.pedacos) << c.valor;
}

TEST(MimeEmailParametros, NomesLongosViramContinuacoes)
{
    QString acentuado;
    // The text mixes characters of one to four UTF-8 bytes, so that cuts fall near characters of
    // every width.
    while (acentuado.toUtf8().size() < 246)
        acentuado += QString::fromUtf8("Relatório ação €😀 ");
    // The coded length counts, not the number of characters: 60 times "ç" is 120 bytes, or 360
    // characters as %C3%A7.
    const QString nomes[] = {
        acentuado + QStringLiteral(".zip"),
        QString(250, QLatin1Char('a')) + QStringLiteral(".7z.001"),
        QStringLiteral("relatorio \"mensal\" ") + QString(100, QLatin1Char('\\')),
        QString(60, QChar(0x00e7)),
    };
    for (const QString &nome : nomes) {
        SCOPED_TRACE(nome.toStdString());
        for (const char *chave : {"filename", "name"}) {
            const QByteArrayList p = ParametroMime(chave, nome);
            // Stops here with a single piece, since Juntar would then expect keys without numbers.
            ASSERT_GT(p.size(), 1);
            EXPECT_EQ(Juntar(p, chave), nome);
            for (const QByteArray &pedaco : p) {
                // With the blank before it and the ";" after it, a piece of 74 makes a line of 76,
                // within the 78 advised for headers.
                EXPECT_LE(pedaco.size(), 74);
                // "=?" opens an encoded word in RFC 2047, and a reader could try to decode it.
                EXPECT_FALSE(pedaco.contains("=?")) << pedaco.constData();
            }
        }
    }
}

TEST(MimeEmailParametros, CabecalhoInteiroEmLinhasCurtas)
{
    QString nome;
    while (nome.toUtf8().size() < 250)
        nome += QString::fromUtf8("çã");
    // The loop stops at 252 bytes, which take 756 characters in %XX; at 74 or fewer per piece,
    // that needs at least 11 lines.
    const QByteArray h = CabecalhoComParametros("Content-Disposition", "attachment", {{"filename", nome}});
    EXPECT_TRUE(h.startsWith("Content-Disposition: attachment;\r\n filename*0*=UTF-8''%C3%A7%C3%A3")) << h.constData();
    const QByteArrayList linhas = h.split('\n');
    EXPECT_GT(linhas.size(), 7);
    for (const QByteArray &l : linhas) {
        EXPECT_LE(l.size(), 79) << l.constData(); // 78 e o CR
        for (const char b : l)
            EXPECT_EQ(0, uchar(b) & 0x80);
    }
    // A header that fits in one line is not folded.
    EXPECT_EQ("Content-Type: application/octet-stream; name=\"a.zip\"",
              CabecalhoComParametros("Content-Type", "application/octet-stream", {{"name", "a.zip"}}));
}

} // namespace
