// Os anexos e os cabeçalhos lidos de volta por leitores que ninguém aqui escreveu: munpack,
// ripmime e o parser de e-mail do Python (no servidor aiosmtpd de teste), com nomes longos e
// acentuados cortados em peças.
#include "backup/envio/zMimeEmail.h"
#include "backup/envio/zUtilEnviarEmailDireto.h"
#include "tests/backup/apoio/zDadosEnvioTeste.h"
#include "tests/backup/apoio/zServidorSMTPTeste.h"
#include "tests/comum/zTesteUtil.h"

#include <QDir>
#include <QJsonArray>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using zTesteUtil::Gravar;
using zTesteUtil::Ler;

namespace {

// Um nome de 250 bytes em UTF-8: com ".001" ainda cabe num nome de arquivo (255).
QString NomeAcentuadoLongo()
{
    QString n = QStringLiteral("zMalveroBackup ");
    while (n.toUtf8().size() < 209)
        n += QString::fromUtf8("Relatório de ação çãõ ");
    while (n.toUtf8().size() < 237)
        n += QLatin1Char('x');
    return n + QStringLiteral("2401011200.7z");
}

// Nenhuma linha acima de 78 (o corpo em base64 tem 76). A exceção é a linha do tipo
// multipart que o curl escreve com o separador dele (80): fica abaixo do limite de 998.
void ConferirLinhas(const QByteArray &_ABruta)
{
    for (const QByteArray &bruta : _ABruta.split('\n')) {
        const QByteArray l = bruta.endsWith('\r') ? bruta.chopped(1) : bruta;
        ASSERT_LE(l.size(), l.startsWith("Content-Type: multipart/mixed; boundary=") ? 998 : 78) << l.constData();
    }
    for (const char c : _ABruta)
        ASSERT_EQ(0, uchar(c) & 0x80);
}

// O que um leitor extraiu: nome do arquivo -> conteúdo.
using Extraidos = QMap<QString, QByteArray>;

Extraidos LerPasta(const QString &_APasta)
{
    Extraidos r;
    for (const QString &n : QDir(_APasta).entryList(QDir::Files | QDir::Hidden))
        r.insert(n, Ler(_APasta + QLatin1Char('/') + n));
    return r;
}

// O munpack não conhece RFC 2231 (nem as continuações) nem RFC 2047: um nome que não é só de
// letras, dígitos, ".", "-" e "_", ou que não cabe num "filename=" de uma linha, ele não tem
// como dar, e salva a parte como "part1" (o texto da mensagem vai para um ".desc"). O que se
// confere é que sai um arquivo só, com os bytes certos, e nunca um nome feito dos pedaços
// codificados.
QString NomeNoMunpack(const QString &_ANome)
{
    static const QRegularExpression seguro(QStringLiteral("^[A-Za-z0-9._-]{1,63}$"));
    return seguro.match(_ANome).hasMatch() ? _ANome : QStringLiteral("part1");
}

// O ripmime guarda no máximo 128 bytes do nome, qualquer que seja a codificação.
QString NomeNoRipmime(const QString &_ANome) { return QString::fromUtf8(_ANome.toUtf8().left(128)); }

Extraidos SemDescricao(Extraidos _AExtraidos)
{
    for (auto i = _AExtraidos.begin(); i != _AExtraidos.end();)
        i = i.key().endsWith(QStringLiteral(".desc")) ? _AExtraidos.erase(i) : std::next(i);
    return _AExtraidos;
}

class LeitoresEmail : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FPasta.isValid());
        for (const char *p : {"munpack", "ripmime"})
            ASSERT_FALSE(QStandardPaths::findExecutable(QLatin1String(p)).isEmpty())
                << p << " não está instalado (scripts/setup.sh)";
        QDir().mkpath(FPasta.filePath(QStringLiteral("local")));
    }
    QString Local(const QString &_ANome) const { return FPasta.filePath(QStringLiteral("local/") + _ANome); }

    // A mensagem gravada num arquivo e aberta pelo leitor numa pasta só dela.
    Extraidos Extrair(const char *_ALeitor, const QByteArray &_ABruta)
    {
        const QString base = FPasta.filePath(QStringLiteral("%1-%2").arg(QLatin1String(_ALeitor)).arg(++FN));
        const QString eml = base + QStringLiteral(".eml");
        QDir().mkpath(base);
        Gravar(eml, _ABruta);
        const QStringList args =
            qstrcmp(_ALeitor, "munpack") == 0
                ? QStringList{QStringLiteral("-q"), QStringLiteral("-C"), base, eml}
                : QStringList{QStringLiteral("-i"), eml, QStringLiteral("-d"), base, QStringLiteral("--no-nameless")};
        const auto s = zTesteUtil::RodarPrograma(QLatin1String(_ALeitor), args);
        EXPECT_EQ(s.Codigo, 0) << _ALeitor << ": " << s.Texto.toStdString();
        return LerPasta(base);
    }
    Extraidos Munpack(const QByteArray &_ABruta) { return SemDescricao(Extrair("munpack", _ABruta)); }
    Extraidos Ripmime(const QByteArray &_ABruta) { return Extrair("ripmime", _ABruta); }

    int FN = 0;
    QTemporaryDir FPasta;
};

TEST_F(LeitoresEmail, PecasDeNomeLongoAcentuadoVoltamComONomeEOConteudo)
{
    TzServidorSMTPTeste servidor;
    ASSERT_TRUE(servidor.NoAr());
    const QString nome = NomeAcentuadoLongo();
    ASSERT_EQ(nome.toUtf8().size(), 250);
    const int64_t peca = 3000;
    const QByteArray dados = Conteudo(peca * 5 / 2, 7);
    Gravar(Local(nome), dados);
    const QString assunto = QStringLiteral("zMalveroBackup ") + nome;

    EnviarEmailDireto(servidor.Host(), {}, {}, QString::fromUtf8("Suporte Técnico <backup@exemplo.com>"),
                      "destino@exemplo.com; copia.de.seguranca@exemplo.com.br", {}, {}, {}, assunto,
                      QString::fromUtf8("Conexão: çã"), Local(nome), "text/plain", peca);

    const QList<QJsonObject> m = servidor.Mensagens();
    ASSERT_EQ(3, m.size());
    QByteArray junto;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QString pecaNome = nome + QStringLiteral(".%1").arg(i + 1, 3, 10, QLatin1Char('0'));
        const QByteArray bruta = servidor.Bruta(i + 1);
        ConferirLinhas(bruta);
        // Palavras RFC 2047 não entram num parâmetro entre aspas.
        EXPECT_FALSE(bruta.contains("=\"=?")) << bruta.left(3000).constData();

        // O parser do Python (policy default) no servidor.
        const QJsonArray anexos = m[i]["anexos"].toArray();
        ASSERT_EQ(1, anexos.size());
        EXPECT_EQ(pecaNome, anexos[0].toObject()["nome"].toString());
        EXPECT_TRUE(m[i]["defeitos"].toArray().isEmpty()) << Textos(m[i]["defeitos"]).join('\n').toStdString();
        EXPECT_EQ(assunto, m[i]["assunto"].toString());
        const QByteArray conteudo = Ler(anexos[0].toObject()["arquivo"].toString());
        junto += conteudo;

        // munpack e ripmime: um arquivo só, com o nome da peça e os bytes dela.
        EXPECT_EQ((Extraidos{{NomeNoMunpack(pecaNome), conteudo}}), Munpack(bruta));
        EXPECT_EQ((Extraidos{{NomeNoRipmime(pecaNome), conteudo}}), Ripmime(bruta));
    }
    EXPECT_EQ(dados, junto);
}

TEST_F(LeitoresEmail, NomesCurtosEAsciiLongoNosTresLeitores)
{
    const QString nomes[] = {
        QStringLiteral("2401011200.zip"),
        QString::fromUtf8("coça 1.zip"),
        QStringLiteral("a.7z.001"),
        QStringLiteral("relatorio_") + QString(110, QLatin1Char('x')) + QStringLiteral(".zip"),
        QStringLiteral("relatorio \"mensal\" ") + QString(180, QLatin1Char('x')) + QStringLiteral(".zip"),
    };
    for (const QString &nome : nomes) {
        SCOPED_TRACE(nome.toStdString());
        TzServidorSMTPTeste servidor;
        ASSERT_TRUE(servidor.NoAr());
        const QByteArray dados = Conteudo(5000, 3);
        Gravar(Local(nome), dados);
        EnviarEmailDireto(servidor.Host(), {}, {}, "backup@exemplo.com", "destino@exemplo.com", {}, {}, {},
                          QStringLiteral("zMalveroBackup ") + nome, "corpo", Local(nome), "text/plain", 0);
        const QList<QJsonObject> m = servidor.Mensagens();
        ASSERT_EQ(1, m.size());
        EXPECT_EQ(nome, m[0]["anexos"].toArray()[0].toObject()["nome"].toString());
        EXPECT_TRUE(m[0]["defeitos"].toArray().isEmpty());
        const QByteArray bruta = servidor.Bruta(1);
        ConferirLinhas(bruta);
        EXPECT_EQ((Extraidos{{NomeNoMunpack(nome), dados}}), Munpack(bruta));
        EXPECT_EQ((Extraidos{{NomeNoRipmime(nome), dados}}), Ripmime(bruta));
        QFile::remove(Local(nome));
    }
}

// EHLO e Message-ID com o nome completo da máquina, o mesmo que "hostname -f" dá.
TEST_F(LeitoresEmail, EhloEMessageIdComONomeDaMaquina)
{
    TzServidorSMTPTeste servidor;
    ASSERT_TRUE(servidor.NoAr());
    EnviarEmailDireto(servidor.Host(), {}, {}, "backup@exemplo.com", "destino@exemplo.com", {}, {}, {}, "x", "y", {},
                      "text/plain", 0);
    const QList<QJsonObject> m = servidor.Mensagens();
    ASSERT_EQ(1, m.size());
    const QByteArray maquina = NomeMaquinaEmail();
    EXPECT_EQ(QString::fromLatin1(maquina), m[0]["ehlo"].toString());
    EXPECT_NE(QStringLiteral("localhost"), m[0]["ehlo"].toString()) << "o padrão do curl, não o da máquina";
    EXPECT_TRUE(m[0]["cabecalhos"].toObject()["Message-ID"].toString().endsWith(
        QLatin1Char('@') + QString::fromLatin1(maquina) + QLatin1Char('>')));
    const auto f = zTesteUtil::RodarPrograma(QStringLiteral("hostname"), {QStringLiteral("-f")});
    if (f.Codigo == 0) {
        EXPECT_EQ(f.Texto.trimmed(), QString::fromLatin1(maquina));
    }
}

} // namespace
