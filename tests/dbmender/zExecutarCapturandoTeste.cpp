#include "dbmender/zExecutarCapturando.h"
#include "shared/zExcecao.h"

#include <gtest/gtest.h>

TEST(ExecutarCapturando, TratamentoDeTerminal)
{
    const struct
    {
        const char *entrada;
        const char *esperado;
    } casos[] = {
        {"ab\r\n", "ab\r\n"},
        {"50%\r100%\n", "100%\r\n"},
        {"100%\r50%\n", "50%\r\n"},
        {"linha\nfim\r", "linha\r\n"}, // a última linha com CR solto se perde
        {"a\n", "a\r\n"},
        {"a\n\nb", "a\r\n\r\nb"}, // linha vazia fica; o resto sem fim de linha também
        {"abc\r\n\r\n", "abc\r\n\r\n"},
        {"abc\r\r\n", "abc\r\n"},
        {"100000%\r5%\nx\n", "5%\r\nx\r\n"}, // restos da linha redesenhada não vazam para a seguinte
        {"abcdef\rxy", "xy"},
        {"\r\r", ""},
        {"", ""},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TratarSaidaTerminal(QString::fromUtf8(c.entrada)), QString::fromUtf8(c.esperado))
            << QByteArray(c.entrada).toPercentEncoding().toStdString();
}

namespace {
TzLinhaFerramenta sh(const QString &_AScript)
{
    TzLinhaFerramenta l(QStringLiteral("/bin/sh"));
    l.Chaves(QStringLiteral("-c")).Valor(_AScript);
    return l;
}
} // namespace

TEST(ExecutarCapturando, SaidaEErroDeUmFilhoReal)
{
    // Saída e erro no mesmo texto; o progresso com CR chega só no último estado; bytes que não
    // são UTF-8 (Windows-1252) viram texto legível.
    EXPECT_EQ(ExecutarCapturando(sh(QStringLiteral("printf 'a\\r\\n'; printf 'erro\\n' >&2; printf '10%%\\r90%%\\n'; "
                                                   "printf 'a\\347\\343o\\n'"))),
              QStringLiteral("a\r\nerro\r\n90%\r\nação\r\n"));
}

TEST(ExecutarCapturando, SenhaSoNoAmbienteEEntradaFechada)
{
    TzLinhaFerramenta l = sh(QStringLiteral("read x; echo \"[$ISC_PASSWORD][$x][$#]\""));
    l.Senha(QStringLiteral("-password"), QStringLiteral("p w"));
    // "read" encontra o fim da entrada logo: nada espera por uma resposta.
    EXPECT_EQ(ExecutarCapturando(l), QStringLiteral("[p w][][0]\r\n"));
}

TEST(ExecutarCapturando, CadaValorEhUmArgumento)
{
    // Um nome com aspas e brancos chega inteiro ao filho, sem virar chaves a mais.
    TzLinhaFerramenta l(QStringLiteral("printf"));
    l.Valor(QStringLiteral("[%s]\\n")).Valor(QStringLiteral("/d/a\" -z \"b.fdb")).Valor(QStringLiteral("c d"));
    EXPECT_EQ(ExecutarCapturando(l), QStringLiteral("[/d/a\" -z \"b.fdb]\r\n[c d]\r\n"));
}

TEST(ExecutarCapturando, ProgramaQueNaoIniciaEhErro)
{
    TzLinhaFerramenta l(QStringLiteral("/nao/existe/gfix"));
    l.Chaves(QStringLiteral("-v"));
    try {
        ExecutarCapturando(l);
        FAIL() << "esperava EzErro";
    } catch (const EzErro &e) {
        EXPECT_TRUE(e.Mensagem().startsWith(QStringLiteral("Não foi possível executar /nao/existe/gfix")))
            << e.Mensagem().toStdString();
    }
}
