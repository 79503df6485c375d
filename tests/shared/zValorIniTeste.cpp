/*
 * Table-driven checks of the helpers that turn CR LF pairs into a {#13#10} mark and back, bring
 * mixed line breaks to one form, and parse integers strictly. Each row pairs an input with its
 * exact result, and a failure prints the input.
 */
#include "shared/zValorIni.h"

#include <gtest/gtest.h>

namespace {

TEST(ValorIni, QuebrasEInteiros)
{
    struct Quebra
    {
        const char *texto, *codificado;
    };
    const Quebra quebras[] = {
        {"a\r\nb", "a{#13#10}b"}, {"\r\n\r\n", "{#13#10}{#13#10}"}, {"a\nb\rc", "a\nb\rc"}, {"\n\r", "\n\r"}, {"", ""},
    };
    for (const Quebra &q : quebras)
        EXPECT_EQ(CodificarQuebras(q.texto), QString(q.codificado)) << q.texto;
    EXPECT_EQ(DecodificarQuebras("x{#13#10}{#13#10}y{#13#1}"), "x\r\n\r\ny{#13#1}");
    EXPECT_EQ(DecodificarQuebras("{#13#10}"), "\r\n");
    // Toda quebra numa forma só: a do arquivo (CR LF) e a dos memos (LF).
    const Quebra formas[] = {
        {"a\nb\rc\r\n", "a\r\nb\r\nc\r\n"}, {"\n\r", "\r\n\r\n"}, {"\r\r\n", "\r\n\r\n"}, {"a", "a"}};
    for (const Quebra &q : formas) {
        EXPECT_EQ(QuebrasCrLf(q.texto), QString(q.codificado)) << q.texto;
        // The table holds just the CR LF form, and the LF one is derived from it: "a\nb\rc\r\n"
        // must give "a\nb\nc\n".
        EXPECT_EQ(QuebrasLf(q.texto), QString(q.codificado).replace("\r\n", "\n")) << q.texto;
    }

    struct Inteiro
    {
        const char *texto;
        std::optional<int> valor;
    };
    // An empty optional means the text is refused. Hex fills 32 bits, so 0xFFFFFFFF reads as -1
    // and 0x100000000 is refused.
    const Inteiro inteiros[] = {
        {"0", 0},
        {"12", 12},
        {"-1", -1},
        {"+7", 7},
        {"0x1F", 31},
        {"0X1f", 31},
        {"0x", {}},
        {"0xFFFFFFFF", -1},
        {"0x100000000", {}},
        {"2147483647", 2147483647},
        {"2147483648", {}},
        {"-2147483648", -2147483647 - 1},
        {"", {}},
        {"1a", {}},
        {" 1", {}},
        {"1.0", {}},
        {"--1", {}},
        {"-0x1", {}},
        {"0x-1", {}},
        {"\xD9\xA1", {}},
        {"$10", {}},
        {"0xG", {}},
    };
    for (const Inteiro &i : inteiros)
        EXPECT_EQ(LerInteiro(QString::fromUtf8(i.texto)), i.valor) << i.texto;
}

} // namespace
