/*
 * Checks the arithmetic that proposes Firebird memory settings from the text typed in the form:
 * memory in MB, percentage, page size, users and server mode. CalcularValores parses the texts and
 * returns either a full proposal or nothing; LinhasProposta turns a proposal into configuration
 * lines, and FaltasProposta explains why there is none. The parameterised table covers the modes
 * and sizes beyond 64-bit intermediate products. The remaining tests cover the pieces below it:
 * number parsing, rounding, the memory label and the choice of CPUs.
 */
#include "dbmender/zFirebirdConfCalculo.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

constexpr auto Super = TzModoServidor::Super;
constexpr auto SuperClassic = TzModoServidor::SuperClassic;
constexpr auto Classic = TzModoServidor::Classic;

// One row of the table: the form's inputs as text, as the user types them, then the expected
// results. The results need 64 bits, since some rows go up to 16 TiB.
struct CasoCalculo
{
    // Becomes part of the test's name, so it must be unique and use letters, digits and
    // underscores alone.
    const char *nome;
    const char *memoria;
    const char *perc;
    const char *pagina;
    const char *usuarios;
    TzModoServidor modo;
    // Cache pages, rounded down. In "exemplo", half of 8192 MB is 4294967296 bytes; a ninth of
    // that is about 477218588, and divided by 8192 it gives 58254.2, hence 58254. Classic and
    // SuperClassic first divide by the 20 users, giving 2912.
    int64_t paginas;
    // Limit for temporary space, eight ninths of the memory: 4294967296 * 8 / 9 = 3817748707.6,
    // rounded to 3817748708. Classic divides it by the users, while SuperClassic keeps it for the
    // whole process.
    int64_t limite;
    // Depends on the users and not on the mode in these rows: 1 MiB for 0 or 5 users, 3 MiB for 20
    // and 11 MiB for 100.
    int64_t lock;
    // Total of cache and temporary space, without the lock memory. Super: 58254 * 8192 +
    // 3817748708 = 4294965476. Classic multiplies both parts by the users: (2912 * 8192 +
    // 190887435) * 20 = 4294850780. SuperClassic multiplies the cache alone: 2912 * 8192 * 20 +
    // 3817748708 = 4294850788.
    int64_t maxima;
};

// Os valores esperados vêm de contas com frações exatas, fora deste código.
const CasoCalculo Casos[] = {
    {"exemplo", "8192", "50", "8192", "20", Super, 58254, 3817748708, 3145728, 4294965476},
    {"exemplo_classic", "8192", "50", "8192", "20", Classic, 2912, 190887435, 3145728, 4294850780},
    // SuperClassic: cache por conexão, espaço temporário do processo inteiro
    {"exemplo_superclassic", "8192", "50", "8192", "20", SuperClassic, 2912, 3817748708, 3145728, 4294850788},
    {"fatia_16TiB_superclassic", "16777216", "100", "16384", "100", SuperClassic, 1193046, 15637498706148, 11534336,
     17592185272548},
    // 128 GiB e mais: M × 67108864 já não cabe em 64 bits
    {"fatia_128GiB", "262144", "50", "8192", "20", Super, 1864135, 122167958642, 3145728, 137438952562},
    {"fatia_256GiB", "262144", "100", "8192", "20", Super, 3728270, 244335917284, 3145728, 274877905124},
    {"fatia_16TiB_classic", "16777216", "100", "16384", "100", Classic, 1193046, 156374987061, 11534336,
     17592185272500},
    {"percentual_decimal", "1000", "33,3", "4096", "5", Super, 9472, 310378496, 1048576, 349175808},
    {"percentual_com_ponto", "1000", "33.3", "4096", "5", Super, 9472, 310378496, 1048576, 349175808},
    {"sem_usuarios_nao_classic", "3", "0,5", "4096", "0", Super, 0, 13981, 1048576, 13981},
};

class Calculo : public ::testing::TestWithParam<CasoCalculo>
{
};

TEST_P(Calculo, ReproduzAsContas)
{
    const CasoCalculo &c = GetParam();
    const auto v = CalcularValores(QString::fromUtf8(c.memoria), QString::fromUtf8(c.perc), QString::fromUtf8(c.pagina),
                                   QString::fromUtf8(c.usuarios), c.modo);
    // Stops the case here, because the lines below dereference the optional.
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->DefaultDbCachePages, c.paginas);
    EXPECT_EQ(v->SortMemUpperLimit, c.limite);
    // The block size and the cache threshold are the same in every row, so they are not columns of
    // the table.
    EXPECT_EQ(v->SortMemBlockSize, 1048576);
    EXPECT_EQ(v->LockMemSize, c.lock);
    EXPECT_EQ(v->FileSystemCacheThreshold, 2147483647);
    EXPECT_EQ(v->MemoriaMaxima, c.maxima);
}

// Names the cases after their nome field, so a failure shows the scenario instead of an index.
INSTANTIATE_TEST_SUITE_P(Tabela, Calculo, ::testing::ValuesIn(Casos),
                         [](const auto &_AInfo) { return std::string(_AInfo.param.nome); });

TEST(CalculoConf, LinhasDoExemplo)
{
    const auto v = CalcularValores(QStringLiteral("8192"), QStringLiteral("50"), QStringLiteral("8192"),
                                   QStringLiteral("20"), Super);
    ASSERT_TRUE(v.has_value());
    // The fields come out under the names of the configuration keys: SortMemBlockSize as
    // TempBlockSize and SortMemUpperLimit as TempCacheLimit. The last line is a comment for the
    // reader; its MB figure is cut, not rounded, since 4294965476 / 1048576 is 4095.998 and shows
    // as 4095.
    EXPECT_EQ(LinhasProposta(*v),
              (QStringList{QStringLiteral("DefaultDbCachePages = 58254"), QStringLiteral("TempBlockSize = 1048576"),
                           QStringLiteral("TempCacheLimit = 3817748708"), QStringLiteral("LockMemSize = 3145728"),
                           QStringLiteral("FileSystemCacheThreshold = 2147483647"),
                           QStringLiteral("#Memoria Maxima: 4294965476 4095 MB")}));
}

TEST(CalculoConf, FalhasNaoDaoProposta)
{
    // One bad input is enough to give no proposal. Zero users fails for Classic and SuperClassic,
    // which divide by that number, but is accepted for Super, as "sem_usuarios_nao_classic" shows.
    // The largest 64-bit memory value parses well and fails later, when the result does not fit.
    const struct
    {
        const char *memoria, *perc, *pagina, *usuarios;
        TzModoServidor modo;
    } casos[] = {
        {"", "50", "8192", "20", Super},           {"8192", "", "8192", "20", Super},
        {"8192", "50", "Não sei", "20", Super},    {"8192", "50", "", "20", Super},
        {"8192", "50", "8192", "", Super},         {"8192", "50", "8192", "0", Classic},
        {"8192", "50", "8192", "0", SuperClassic}, {"8192", "cinquenta", "8192", "20", Super},
        {"8 192", "50", "8192", "20", Super},      {"-8192", "50", "8192", "20", Super},
        {"8192", "-50", "8192", "20", Super},      {"8192", "50", "8192", "-20", Super},
        {"8192", "50", "0", "20", Super},          {"9223372036854775807", "100", "8192", "20", Super},
        {"8192", "50,5,1", "8192", "20", Super},
    };
    for (const auto &c : casos)
        EXPECT_FALSE(CalcularValores(QString::fromUtf8(c.memoria), QString::fromUtf8(c.perc),
                                     QString::fromUtf8(c.pagina), QString::fromUtf8(c.usuarios), c.modo)
                         .has_value())
            << c.memoria << " / " << c.perc << " / " << c.pagina << " / " << c.usuarios;
}

// An exact half goes to the even neighbour: 5 / 2 = 2.5 gives 2, and 7 / 2 = 3.5 gives 4, with the
// same rule for negatives. A zero divisor or a result that does not fit gives nullopt. The product
// itself may exceed 64 bits: the maximum times 3 over 3 must return the maximum.
TEST(CalculoConf, ArredondamentoMetadeParaOPar)
{
    constexpr int64_t maximo = std::numeric_limits<int64_t>::max();
    const struct
    {
        int64_t valor, num, den;
        std::optional<int64_t> esperado;
    } casos[] = {
        {5, 1, 2, 2},
        {7, 1, 2, 4},
        {-5, 1, 2, -2},
        {-7, 1, 2, -4},
        {1, 1, 3, 0},
        {2, 1, 3, 1},
        {5, 1, -2, -2},
        {1, 1, 0, std::nullopt},
        {maximo, 2, 1, std::nullopt},
        {maximo, 3, 3, maximo},
        {maximo, 8388608, 75497472, 1024819115206086201},
    };
    for (const auto &c : casos)
        EXPECT_EQ(MultDivArredondado(c.valor, c.num, c.den), c.esperado) << c.valor << "*" << c.num << "/" << c.den;
}

TEST(CalculoConf, MemoriaParaOFirebird)
{
    // 1001 MB at 50% is 500.5 and shows as 500. This label takes whole percentages, so "50,5"
    // leaves it empty although CalcularValores accepts decimals; a product that overflows leaves
    // it empty too.
    EXPECT_EQ(TextoMemoriaFirebird(QStringLiteral("8192"), QStringLiteral("50")), QStringLiteral("4096 MB"));
    EXPECT_EQ(TextoMemoriaFirebird(QStringLiteral("1001"), QStringLiteral("50")), QStringLiteral("500 MB"));
    EXPECT_EQ(TextoMemoriaFirebird(QStringLiteral("8192"), QStringLiteral("50,5")), QString());
    EXPECT_EQ(TextoMemoriaFirebird(QString(), QStringLiteral("50")), QString());
    EXPECT_EQ(TextoMemoriaFirebird(QStringLiteral("9223372036854775807"), QStringLiteral("50")), QString());
}

TEST(CalculoConf, CPUsMarcadas)
{
    // Oito CPUs numa máquina que faz outras coisas, sem Classic: a primeira fica livre.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(CPUMarcada(i, 8, false, false), i > 0) << i;
    // Either flag alone is enough to mark all eight, the first one included.
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(CPUMarcada(i, 8, false, true)) << i;
        EXPECT_TRUE(CPUMarcada(i, 8, true, false)) << i;
    }
    // With a single CPU there is none to spare, so it stays marked; otherwise no CPU would be left
    // to use.
    EXPECT_TRUE(CPUMarcada(0, 1, false, false));
}

TEST(CalculoConf, LeituraDasCaixas)
{
    // Surrounding blanks and a plus sign are accepted. Decimals, a lone sign and numbers beyond 64
    // bits give no value, not zero.
    EXPECT_EQ(LerInteiro(QStringLiteral(" 42 ")), 42);
    EXPECT_EQ(LerInteiro(QStringLiteral("+7")), 7);
    EXPECT_FALSE(LerInteiro(QStringLiteral("4,2")).has_value());
    EXPECT_FALSE(LerInteiro(QStringLiteral("99999999999999999999")).has_value());
    EXPECT_FALSE(LerInteiro(QStringLiteral("-")).has_value());
    // A decimal is kept as an integer and a count of places, so no binary rounding enters the
    // sums: "12,50" is 1250 with 2 places, trailing zero included.
    const auto d = LerDecimal(QStringLiteral("12,50"));
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->Numerador, 1250);
    EXPECT_EQ(d->Casas, 2);
    // Digits may be absent on one side of the comma, but not on both; exponents are refused.
    EXPECT_TRUE(LerDecimal(QStringLiteral(",5")).has_value());
    EXPECT_TRUE(LerDecimal(QStringLiteral("5,")).has_value());
    EXPECT_FALSE(LerDecimal(QStringLiteral(",")).has_value());
    EXPECT_FALSE(LerDecimal(QStringLiteral("1e3")).has_value());
}

TEST(CalculoConf, FaltasDaProposta)
{
    // These texts must match the messages word for word, as the lists are compared as strings.
    const QString mem = QStringLiteral("\"Memória Total (MB)\"");
    const QString perc = QStringLiteral("\"% para firebird\"");
    const QString cpu = QStringLiteral("uma CPU marcada em \"Quant usar\"");
    const QString usu = QStringLiteral("\"Quant Usuário\"");
    const QString pag = QStringLiteral("\"Tamanho página\" (escolha um, ou informe um banco que possa ser lido)");
    const struct
    {
        const char *memoria, *perc, *pagina, *usuarios;
        TzModoServidor modo;
        bool cpu;
        // Expected messages in the order they are shown: memory, percentage, CPU, users, page. The
        // order is part of the comparison.
        QStringList faltas;
    } casos[] = {
        {"8192", "50", "8192", "20", Super, true, {}},
        {"", "", "", "", Super, false, {mem, perc, cpu, usu, pag}},
        {"8192", "50", "Não sei", "20", Super, true, {pag}},
        {"-1", "50", "8192", "20", Super, true, {mem}},
        {"8192", "50", "8192", "0", Super, true, {}},
        {"8192",
         "50",
         "8192",
         "0",
         Classic,
         true,
         {QStringLiteral("\"Quant Usuário\" maior que zero (o Classic divide a memória pelos usuários)")}},
        {"8192",
         "50",
         "8192",
         "0",
         SuperClassic,
         true,
         {QStringLiteral("\"Quant Usuário\" maior que zero (o SuperClassic divide o cache pelos usuários)")}},
        {"8192", "50", "8192", "20", Super, false, {cpu}},
        {"9223372036854775807",
         "50",
         "8192",
         "20",
         Super,
         true,
         {QStringLiteral("valores que caibam na conta (os informados são grandes demais)")}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(::testing::Message()
                     << c.memoria << " " << c.pagina << " " << c.usuarios << " " << static_cast<int>(c.modo));
        // The result of the sums is passed on to FaltasProposta, which needs it to notice the case
        // where each field is valid by itself but the numbers together are too large.
        const auto valores = CalcularValores(QString::fromUtf8(c.memoria), QString::fromUtf8(c.perc),
                                             QString::fromUtf8(c.pagina), QString::fromUtf8(c.usuarios), c.modo);
        const QStringList faltas =
            FaltasProposta(QString::fromUtf8(c.memoria), QString::fromUtf8(c.perc), QString::fromUtf8(c.pagina),
                           QString::fromUtf8(c.usuarios), c.modo, c.cpu, valores);
        EXPECT_EQ(faltas, c.faltas);
        // Falta algo exatamente quando a conta não dá proposta.
        EXPECT_EQ(faltas.isEmpty(), c.cpu && valores.has_value());
    }
    // With nothing missing the hint is empty, without the "Sem proposta" heading.
    EXPECT_EQ(DicaSemProposta({}), QString());
    EXPECT_EQ(DicaSemProposta({mem, pag}),
              QStringLiteral("Sem proposta. Falta:\n- ") + mem + QStringLiteral("\n- ") + pag);
}

} // namespace
