/*
 * Checks the help text, the version line and the troff manual page built from one sample program
 * description. The same sample feeds each test, and the help and manual checks also walk the table
 * of settings, so a setting added there must show up in both outputs. The last test covers the
 * arguments that the help and version handling must leave to the program.
 */
#include "shared/zUsoPrograma.h"

#include "platform/zConfiguracoes.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// The "-AUTO" and the paragraph that begins with a dot are there for the manual test, where both
// need escaping.
TzUsoPrograma exemplo()
{
    return {QStringLiteral("zExemplo"),
            QStringLiteral("programa de exemplo"),
            QStringLiteral("[arquivo.zbk] [/auto]"),
            {{QStringLiteral("arquivo.zbk"), QStringLiteral("o job")},
             {QStringLiteral("/auto"), QStringLiteral("roda sem ninguém; vale -AUTO também")}},
            QStringLiteral("Primeiro parágrafo.\n\n.Segundo parágrafo começa com ponto.")};
}

TEST(UsoPrograma, AjudaTemUsoArgumentosOpcoesEConfiguracoes)
{
    const QString t = TextoAjuda(exemplo());
    EXPECT_TRUE(t.startsWith(QStringLiteral("Uso: zExemplo [arquivo.zbk] [/auto]\n       zExemplo --help | "
                                            "--version\n\nPrograma de exemplo.\n")))
        << t.toStdString();
    for (const char *parte : {"  arquivo.zbk\n      o job\n", "  /auto\n", "  --help\n", "  --version\n"})
        EXPECT_TRUE(t.contains(QLatin1String(parte))) << parte;
    // Collapsing the white space joins wrapped lines again, so a phrase is found even where the
    // help text broke it in two.
    const QString corrido = t.simplified();
    for (const zConfiguracoes::TzDefinicao &d : zConfiguracoes::Definicoes()) {
        // A setting whose default is null or empty must be shown with the word "vazio".
        const QString padrao = d.Padrao && *d.Padrao ? QString::fromUtf8(d.Padrao) : QStringLiteral("vazio");
        for (const QString &parte : {QStringLiteral("%1 (%2)").arg(QLatin1String(d.Chave), QLatin1String(d.Ambiente)),
                                     QStringLiteral("Padrão: %1.").arg(padrao)})
            EXPECT_TRUE(corrido.contains(parte)) << parte.toStdString();
    }
    for (const QString &l : t.split(QLatin1Char('\n')))
        EXPECT_LE(l.size(), 79) << l.toStdString();
}

TEST(UsoPrograma, VersaoEhNomeEVersaoDoProjeto)
{
    EXPECT_EQ(TextoVersao(exemplo()), QStringLiteral("zExemplo ") + VersaoZMalvero() + QLatin1Char('\n'));
    // At least two numeric parts are required: "1.2" and "1.2.3" match, "1" and "1.2-beta" do not.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+(\\.\\d+)*$")).match(VersaoZMalvero()).hasMatch());
}

// Hífens e barras viram escapes do troff e nenhuma linha de texto vira um comando.
TEST(UsoPrograma, ManualEscapaOTexto)
{
    const QString m = PaginaManual(exemplo());
    EXPECT_TRUE(m.startsWith(QStringLiteral(".TH ZEXEMPLO 1 ")));
    EXPECT_TRUE(m.contains(QStringLiteral(".SH NOME\nzExemplo \\- programa de exemplo\n")));
    EXPECT_TRUE(m.contains(QStringLiteral("vale \\-AUTO também")));
    // Troff takes a line that starts with a dot as a command; the zero-width \& in front keeps it
    // as text.
    EXPECT_TRUE(m.contains(QStringLiteral("\\&.Segundo parágrafo")));
    for (const char *secao : {".SH SINOPSE", ".SH DESCRIÇÃO", ".SH ARGUMENTOS", ".SH OPÇÕES", ".SH CONFIGURAÇÕES"})
        EXPECT_TRUE(m.contains(QString::fromUtf8(secao))) << secao;
    for (const zConfiguracoes::TzDefinicao &d : zConfiguracoes::Definicoes())
        EXPECT_TRUE(m.contains(QString::fromLatin1(d.Ambiente).replace(QLatin1Char('-'), QLatin1String("\\-"))));
    for (const QString &l : m.split(QLatin1Char('\n'))) {
        // A line that starts with a dot or an apostrophe must be one of these macros, otherwise
        // some text slipped through as a command.
        static const QRegularExpression comando(QStringLiteral("^\\.(TH|SH|TP|B|PP|br)( |$)"));
        if (l.startsWith(QLatin1Char('.')) || l.startsWith(QLatin1Char('\''))) {
            EXPECT_TRUE(comando.match(l).hasMatch()) << l.toStdString();
        }
        // Matches a hyphen at the start of the line or after anything but a backslash, that is,
        // one left unescaped.
        EXPECT_FALSE(l.contains(QRegularExpression(QStringLiteral("(^|[^\\\\])-")))) << l.toStdString();
    }
}

TEST(UsoPrograma, SoHelpEVersionNoPrimeiroArgumentoSaoTratados)
{
    struct Caso
    {
        std::vector<const char *> argv;
    };
    // Os outros argumentos são do programa: o job, /auto, o banco.
    const Caso casos[] = {
        {{"zExemplo"}},          {{"zExemplo", "job.zbk", "--help"}},
        {{"zExemplo", "/auto"}}, {{"zExemplo", "--helpx"}},
        {{"zExemplo", "-help"}}, {{"zExemplo", "--Version"}},
    };
    // An empty result tells the program to carry on; "--help" counts in the first position, so
    // after "job.zbk" it is left alone.
    for (const Caso &c : casos)
        EXPECT_EQ(TratarAjudaVersao(int(c.argv.size()), c.argv.data(), exemplo()), std::nullopt) << c.argv.back();
}

} // namespace
