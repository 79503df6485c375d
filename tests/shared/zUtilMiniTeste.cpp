/*
 * Checks small text, timing, message and file helpers by running tables of inputs against exact
 * expected results. The stopwatch tests go from raw nanosecond counts through MicrossegundosEntre
 * to the text of FormatarMicrossegundos, so an error in either shows up in the elapsed time. The
 * list and token helpers work on the caller's string or position by reference, so those tests
 * check the argument as well as the return value. The message test runs against a scripted dialog,
 * and the stream tests use a file in a temporary folder made anew for each test.
 */
#include "shared/zUtilMini.h"
#include "shared/zExcecao.h"
#include "tests/comum/DialogosRoteiro.h"
#include "tests/comum/zTesteUtil.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

struct CasoTempo
{
    int64_t micro;
    const char *texto;
};

// The number of masked characters grows with the magnitude at 0.8, 2.4, 5.6, 10.4, 16.8, 24.8,
// 34.4 and 45.6 seconds, and the pairs around those limits pin each side. Masking overwrites
// characters from the right and does not round: 2399999 keeps 399.99# instead of becoming 400.
// From the fourth character on the dot is masked too, and at the eighth the comma. A negative time
// is masked by its magnitude, so -1500000 hides one digit.
TEST(FormatarMicrossegundos, OcultaMaisCasasQuantoMaiorOTempo)
{
    const std::vector<CasoTempo> casos = {
        {0, "00:00:00,000.000"},
        {1, "00:00:00,000.001"},
        {512345, "00:00:00,512.345"},
        {799999, "00:00:00,799.999"},
        {800000, "00:00:00,800.00#"},
        {1000000, "00:00:01,000.00#"},
        {2399999, "00:00:02,399.99#"},
        {2400000, "00:00:02,400.0##"},
        {2500000, "00:00:02,500.0##"},
        {5599999, "00:00:05,599.9##"},
        {5600000, "00:00:05,600.###"},
        {8000000, "00:00:08,000.###"},
        {10400000, "00:00:10,400####"},
        {12000000, "00:00:12,000####"},
        {16800000, "00:00:16,80#####"},
        {20000000, "00:00:20,00#####"},
        {24800000, "00:00:24,8######"},
        {30000000, "00:00:30,0######"},
        {34400000, "00:00:34,#######"},
        {40000000, "00:00:40,#######"},
        {45599999, "00:00:45,#######"},
        {45600000, "00:00:45########"},
        {60000000, "00:01:00########"},
        {3723004005LL, "01:02:03########"},
        {360000000000LL, "100:00:00########"},
        {-1500000, "-00:00:01,500.00#"},
        {-1, "-00:00:00,000.001"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(FormatarMicrossegundos(c.micro), QString::fromUtf8(c.texto)) << c.micro;
}

// The magnitude of the minimum does not fit in int64_t, so plain negation would overflow. The
// maximum is one microsecond smaller, a difference that falls in the masked part.
TEST(FormatarMicrossegundos, ExtremosDoInteiroNaoEstouram)
{
    // 2^63 µs = 2562047788:00:54,775.808, com as oito últimas ocultas.
    EXPECT_EQ(FormatarMicrossegundos(std::numeric_limits<int64_t>::min()), QStringLiteral("-2562047788:00:54########"));
    EXPECT_EQ(FormatarMicrossegundos(std::numeric_limits<int64_t>::max()), QStringLiteral("2562047788:00:54########"));
}

// Rounding applies to the difference, not to each end: 100 to 599 is 499 ns and gives 0, while 100
// to 600 is 500 ns and gives 1. An end before the start gives a negative result.
TEST(Cronometro, ArredondaOsNanossegundosAoMicrossegundoMaisProximo)
{
    struct Caso
    {
        int64_t inicio, fim, micro;
    };
    const std::vector<Caso> casos = {
        {0, 0, 0},
        {100, 599, 0},
        {100, 600, 1},
        {0, 1499, 1},
        {0, 1500, 2},
        {5000, 2000, -3},
        {0, 7200000000000LL, 7200000000LL},
    };
    for (const auto &c : casos)
        EXPECT_EQ(MicrossegundosEntre(c.inicio, c.fim), c.micro) << c.inicio << ".." << c.fim;
    // A billion counts per second means that one count is one nanosecond, the unit the table above
    // assumes.
    EXPECT_EQ(FrequenciaContador(), 1000000000);
}

TEST(Cronometro, PararGuardaOFimEODecorridoDesdeOInicio)
{
    TCronometro c;
    IniciarCronometro(c);
    const int64_t inicio = c.Inicio;
    // TempoDecorrido also stops the stopwatch: it fills Fim and Microssegundos in the structure
    // and leaves Inicio alone, so it can be called again for a later reading.
    const QString texto = TempoDecorrido(c);
    EXPECT_EQ(c.Inicio, inicio);
    EXPECT_GE(c.Fim, c.Inicio);
    EXPECT_EQ(c.Microssegundos, MicrossegundosEntre(c.Inicio, c.Fim));
    EXPECT_EQ(texto, FormatarMicrossegundos(c.Microssegundos));
    // Contador monotônico: uma segunda parada nunca volta atrás.
    const int64_t fim = c.Fim;
    PararCronometro(c);
    EXPECT_GE(c.Fim, fim);
}

TEST(AdicionarItemLista, UnicoIgnoraCaixaEComparaItensInteiros)
{
    struct Caso
    {
        const char *lista, *item, *sep;
        bool unico;
        const char *resultado;
    };
    // An empty list gets no leading separator, but an empty item is still added and leaves "x;".
    // With unico set, the comparison ignores case beyond ASCII too, so "ÇÃO" matches "ção" and the
    // list stays as it was.
    const std::vector<Caso> casos = {
        {"A;B;C", "b", ";", true, "A;B;C"},
        {"A;B;C", "b", ";", false, "A;B;C;b"},
        {"A;B;C", "a", ";", true, "A;B;C"},
        {"A;B;C", "c", ";", true, "A;B;C"},
        {"AB;C", "b", ";", true, "AB;C;b"}, // parte de um item não conta
        {"", "x", ";", false, "x"},
        {"", "x", ";", true, "x"},
        {"erro 1", "erro 2", "\r\n", false, "erro 1\r\nerro 2"},
        {"3.0", "11", ".", false, "3.0.11"},
        {"cpu0", "cpu1", ", ", false, "cpu0, cpu1"},
        {"x", "", ";", false, "x;"},
        {"ção;b", "ÇÃO", ";", true, "ção;b"},
    };
    for (const auto &c : casos) {
        // A fresh copy for each case, because the call changes the list in place.
        QString lista = QString::fromUtf8(c.lista);
        AdicionarItemLista(lista, QString::fromUtf8(c.item), QString::fromUtf8(c.sep), c.unico);
        EXPECT_EQ(lista, QString::fromUtf8(c.resultado)) << c.lista << " + " << c.item;
    }
}

TEST(SepararTexto, SeparadorNoFimNaoFazTokenVazio)
{
    struct Caso
    {
        const char *texto, *sep;
        QStringList tokens;
    };
    // A separator closes the token before it, so "a;b;" has two tokens and "a;b;;" has a third,
    // empty one. Empty text gives no token, while a lone ";" gives one empty token. An empty
    // separator splits nothing.
    const std::vector<Caso> casos = {
        {"", ";", {}},
        {";a", ";", {"", "a"}},
        {"a;;b", ";", {"a", "", "b"}},
        {"a;b;", ";", {"a", "b"}},
        {"a;b;;", ";", {"a", "b", ""}},
        {";", ";", {""}},
        {"abc", ";", {"abc"}},
        {"a::b::c", "::", {"a", "b", "c"}},
        {"a;b", "", {"a;b"}},
    };
    for (const auto &c : casos)
        EXPECT_EQ(SepararTexto(QString::fromUtf8(c.texto), QString::fromUtf8(c.sep)), c.tokens) << c.texto;
}

// Positions count from 1. In "ab;cd" the first call returns "ab" and moves from 1 to 4, past the
// separator at 3; the next returns "cd" and stops at 6, the length plus one. Starting on the
// separator gives an empty token but still advances, so a loop makes progress. A position already
// past the end stays put.
TEST(ExtrairToken, AvancaAPosicaoAlemDoSeparadorInteiro)
{
    struct Caso
    {
        const char *texto;
        int pos;
        const char *sep;
        const char *token;
        int depois;
    };
    const std::vector<Caso> casos = {
        {"ab;cd", 1, ";", "ab", 4},    {"ab;cd", 4, ";", "cd", 6},        {"ab;cd", 6, ";", "", 6},
        {"ab;cd", 3, ";", "", 4},      {"ab<->cd<->", 1, "<->", "ab", 6}, {"ab<->cd<->", 6, "<->", "cd", 11},
        {"ab<->cd", 2, "<->", "b", 6}, {"ab;cd", 1, "", "ab;cd", 6},      {"", 1, ";", "", 1},
        {"abc", 9, ";", "", 9},
    };
    for (const auto &c : casos) {
        int p = c.pos;
        EXPECT_EQ(ExtrairToken(QString::fromUtf8(c.texto), p, QString::fromUtf8(c.sep)), QString::fromUtf8(c.token))
            << c.texto << " @" << c.pos;
        EXPECT_EQ(p, c.depois) << c.texto << " @" << c.pos;
    }
}

TEST(PrimeiroToken, CortaOTextoSoQuandoPedido)
{
    QString texto = QStringLiteral("um, dois, tres");
    EXPECT_EQ(PegarPrimeiroToken(texto, QStringLiteral(", ")), QStringLiteral("um"));
    EXPECT_EQ(texto, QStringLiteral("um, dois, tres"));
    // Unlike the call above, this one removes the token together with its separator, so repeated
    // calls consume the text; the last token has no separator and leaves the text empty.
    EXPECT_EQ(PrimeiroToken(texto, QStringLiteral(", ")), QStringLiteral("um"));
    EXPECT_EQ(texto, QStringLiteral("dois, tres"));
    EXPECT_EQ(PrimeiroToken(texto, QStringLiteral(", ")), QStringLiteral("dois"));
    EXPECT_EQ(PrimeiroToken(texto, QStringLiteral(", ")), QStringLiteral("tres"));
    EXPECT_TRUE(texto.isEmpty());
}

TEST(EnvolverTexto, ValorVazioDaTextoVazio)
{
    EXPECT_EQ(EnvolverTexto(QStringLiteral("("), QStringLiteral("x"), QStringLiteral(")")), QStringLiteral("(x)"));
    EXPECT_EQ(EnvolverTexto(QString(), QStringLiteral("x"), QString()), QStringLiteral("x"));
    // The prefix and suffix vanish along with an empty value, so an option without a value adds
    // nothing to a command line.
    EXPECT_TRUE(EnvolverTexto(QStringLiteral(" -USER "), QString(), QStringLiteral(" ")).isEmpty());
}

class Mensagem : public ComDialogos
{
};

TEST_F(Mensagem, CaixaSimplesSoComOkETituloDaAplicacao)
{
    Roteiro().EsperarMensagem(QStringLiteral("Impossível copiar"));
    MostrarMensagem(QStringLiteral("Impossível copiar o arquivo"));
    // ASSERT stops the test here, before the list is indexed below.
    ASSERT_EQ(Roteiro().mensagens.size(), 1);
    // The qualified name is needed: inside this test, plain Mensagem is the fixture class.
    const zDialogos::Mensagem &m = Roteiro().mensagens[0];
    EXPECT_EQ(m.tipo, zDialogos::Tipo::Simples);
    EXPECT_EQ(m.botoes, QList<zDialogos::Botao>{zDialogos::Botao::Ok});
    EXPECT_TRUE(m.titulo.isEmpty()); // vazio: o título da aplicação
    EXPECT_EQ(m.pai, nullptr);       // centrada na tela
}

class ArquivoNaoUnicode : public ::testing::Test
{
protected:
    // Must be declared before caminho, whose initializer uses it; members are initialized in
    // declaration order.
    QTemporaryDir pasta;
    QString caminho = pasta.filePath(QStringLiteral("firebird.msg"));
};

TEST_F(ArquivoNaoUnicode, CadaByteViraUmCaractereWindows1252)
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes.append(static_cast<char>(b));
    zTesteUtil::Gravar(caminho, bytes);

    TzFileStreamNotUnicodeMini s(caminho);
    // Larger than the file and filled with a marker, to show both the short count and that the
    // tail is untouched. Byte b lands at index b, which is why the checks below index by byte
    // value.
    std::vector<char16_t> buf(300, u'!');
    ASSERT_EQ(s.Read(buf.data(), 300), 256);
    EXPECT_EQ(buf[0], u'\0');
    EXPECT_EQ(buf['A'], u'A');
    EXPECT_EQ(buf[0x80], u'\u20AC');
    EXPECT_EQ(buf[0x81], u'\u0081'); // indefinido fica como o controle
    EXPECT_EQ(buf[0x9C], u'\u0153');
    EXPECT_EQ(buf[0xE7], u'\u00E7');
    EXPECT_EQ(buf[0xFF], u'\u00FF');
    EXPECT_EQ(buf[256], u'!'); // além do lido não é tocado
    EXPECT_EQ(s.Read(buf.data(), 10), 0);
}

TEST_F(ArquivoNaoUnicode, LeAPartirDaPosicaoEDevolveOsBytesLidos)
{
    zTesteUtil::Gravar(caminho, QByteArray("\x01\x02\x03\x04\x9C\x05", 6));
    TzFileStreamNotUnicodeMini s(caminho);
    EXPECT_EQ(s.Tamanho(), 6);
    // The offset counts bytes from zero, so 4 lands on 0x9C. One byte makes one character, so
    // reading one moves the position to 5.
    ASSERT_TRUE(s.Seek(4));
    char16_t c[4] = {};
    EXPECT_EQ(s.Read(c, 1), 1);
    EXPECT_EQ(c[0], u'\u0153');
    EXPECT_EQ(s.Posicao(), 5);
    EXPECT_EQ(s.Read(c, 4), 1);
    EXPECT_EQ(c[0], u'\x05');
    EXPECT_EQ(s.Read(c, 0), 0);
}

TEST_F(ArquivoNaoUnicode, GravaOsBytesComoEstao)
{
    {
        TzFileStreamNotUnicodeMini s(caminho, QIODevice::WriteOnly);
        EXPECT_EQ(s.Write("\x9C\x41", 2), 2);
    }
    EXPECT_EQ(zTesteUtil::Ler(caminho), QByteArray("\x9C\x41"));
}

TEST_F(ArquivoNaoUnicode, ArquivoInexistenteEhErroComOCaminho)
{
    try {
        // The constructor itself must throw; FAIL would return from the test if it did not.
        TzFileStreamNotUnicodeMini s(caminho);
        FAIL() << "abriu um arquivo inexistente";
    } catch (const EzErro &e) {
        EXPECT_TRUE(e.Mensagem().contains(caminho)) << e.Mensagem().toStdString();
    }
}

} // namespace
