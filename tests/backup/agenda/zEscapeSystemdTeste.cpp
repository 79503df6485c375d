/*
 * Checks the escaping of text for systemd unit names, command words and key values. Names and
 * values are also unescaped again and compared with the original, since a task is read back from
 * its unit files.
 */
#include "backup/agenda/zEscapeSystemd.h"

#include <gtest/gtest.h>

using namespace zEscapeSystemd;

namespace {

// Saídas conferidas com o systemd-escape 252 (o teste de integração compara com a ferramenta).
struct CasoNome
{
    const char *nome;
    const char *escapado;
};
// Used in both directions. "/" becomes "-", so a real hyphen has to become \x2d or the two could
// not be told apart; a dot is escaped only at the start.
const CasoNome CasosNome[] = {
    {"diario", "diario"},       {"backup.v2", "backup.v2"}, {"backup diário", "backup\\x20di\\xc3\\xa1rio"},
    {".oculto", "\\x2eoculto"}, {"a-b", "a\\x2db"},         {"a/b", "a-b"},
    {"c:\\x", "c:\\x5cx"},      {"100%$", "100\\x25\\x24"}, {"", ""},
};

} // namespace

TEST(EscapeSystemd, NomesDeUnidadeComoOSystemdEscape)
{
    for (const auto &c : CasosNome) {
        const QString nome = QString::fromUtf8(c.nome);
        EXPECT_EQ(EscaparNomeUnidade(nome), QString::fromUtf8(c.escapado)) << c.nome;
        EXPECT_EQ(DesescaparNomeUnidade(QString::fromUtf8(c.escapado)), nome) << c.nome;
    }
    // Um \x sem dois dígitos hexadecimais fica como está.
    EXPECT_EQ(DesescaparNomeUnidade(QStringLiteral("a\\x2")), QStringLiteral("a\\x2"));
    EXPECT_EQ(DesescaparNomeUnidade(QStringLiteral("a\\xzz")), QStringLiteral("a\\xzz"));
}

TEST(EscapeSystemd, PalavrasExec)
{
    // The word is put in quotes even when empty, which keeps an empty argument. % and $ are
    // doubled so that systemd expands neither specifiers nor variables.
    const struct
    {
        const char *argumento;
        const char *palavra;
    } casos[] = {
        {"/auto", "\"/auto\""},
        {"", "\"\""},
        {"a b", "\"a b\""},
        {"q\"q", "\"q\\\"q\""},
        {"c:\\dados\\", "\"c:\\\\dados\\\\\""},
        {"100%", "\"100%%\""},
        {"$HOME ${X}", "\"$$HOME $${X}\""},
        {"linha\nnova", "\"linha\\x0anova\""},
        {"só", "\"só\""},
    };
    for (const auto &c : casos)
        EXPECT_EQ(PalavraExec(QString::fromUtf8(c.argumento)), QString::fromUtf8(c.palavra)) << c.argumento;
}

TEST(EscapeSystemd, ValoresDasChavesVoltamIguais)
{
    const char *valores[] = {
        "backup malvero",
        "",
        " começa com branco",
        "termina com branco ",
        "\t",
        "termina com barra\\",
        "\\x41 não é escape",
        "dois\\\\",
        "linha\r\nquebrada",
        "%h $HOME",
    };
    for (const char *v : valores) {
        const QString valor = QString::fromUtf8(v);
        const QString e = EscaparValor(valor);
        EXPECT_EQ(DesescaparValor(e), valor) << v;
        EXPECT_EQ(e.trimmed(), e) << "o systemd aparia as pontas: " << v;
        // A value may end in a backslash only when another stands before it.
        EXPECT_FALSE(e.endsWith(QLatin1Char('\\')) && !e.endsWith(QLatin1String("\\\\"))) << "emendaria a linha: " << v;
        // No control character may be left: a raw line break, for one, would end the value early.
        for (const QChar ch : e)
            EXPECT_GE(ch.unicode(), 0x20) << v;
    }
    EXPECT_EQ(EscaparValor(QStringLiteral("a b")), QStringLiteral("a b")) << "brancos no meio ficam";
}

TEST(EscapeSystemd, Especificadores)
{
    EXPECT_EQ(EscaparEspecificadores(QStringLiteral("100% %h")), QStringLiteral("100%% %%h"));
    EXPECT_EQ(EscaparEspecificadores(QStringLiteral("/opt/z m/")), QStringLiteral("/opt/z m/"));
}
