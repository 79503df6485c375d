/*
 * Feeds sample 7-Zip console output to two parsing functions. One takes raw pipe chunks together
 * with a remainder carried between calls, and each chunk is checked for the percentage it yields.
 * The other takes a whole line and is checked for the text left once the backspace redraws are
 * removed.
 */
#include "backup/compactacao/zProgresso7Zip.h"

#include <gtest/gtest.h>

namespace {

// Os pedaços como o 7-Zip os escreve num pipe, partidos em qualquer ponto.
TEST(Progresso7Zip, UltimoPercentualDeCadaPedacoMesmoPartido)
{
    const struct
    {
        std::vector<const char *> pedacos;
        std::vector<std::optional<int>> esperados;
    } casos[] = {
        {{"  0%\b\b\b\b    \b\b\b\b  8% + a.bin\b\b\b\b\b\b\b\b\b\b\b\b\b"}, {8}},
        {{"Scanning the drive:\n", "1 file, 30000000 bytes (29 MiB)\n"}, {std::nullopt, std::nullopt}},
        {{" 5", "2% + a.bin", "\b\b\b 10", "0%"}, {std::nullopt, 52, std::nullopt, 100}},
        {{" 20% + a", " 43% + a\b\b 55% + a"}, {20, 55}},
        // Um número que não é percentual (nome de arquivo, 250%) não move a barra.
        {{" 7% + relatorio_250%.txt"}, {7}},
    };
    for (const auto &c : casos) {
        // The chunks of a case share this remainder and each case starts with an empty one: " 5"
        // alone gives nothing, then "2% + a.bin" completes it to 52.
        QByteArray resto;
        for (size_t i = 0; i < c.pedacos.size(); ++i)
            EXPECT_EQ(Percentual7Zip(QByteArray(c.pedacos[i]), resto), c.esperados[i]) << c.pedacos[i];
    }
}

TEST(Progresso7Zip, LinhaSemOQueOProgressoRedesenhou)
{
    EXPECT_EQ(LinhaSemProgresso7Zip(QStringLiteral("Everything is Ok")), QStringLiteral("Everything is Ok"));
    EXPECT_EQ(LinhaSemProgresso7Zip(QString()), QString());
    EXPECT_EQ(LinhaSemProgresso7Zip(QStringLiteral("  0M Scan /tmp/\b\b\b\b\b\b\b\b          \b\b\b1 file, 3 bytes")),
              QStringLiteral("1 file, 3 bytes"));
    // Nothing follows the last backspaces here, so the result is nullopt, whereas an empty input
    // line comes back as an empty line.
    EXPECT_EQ(LinhaSemProgresso7Zip(QStringLiteral("  8% + a.bin\b\b\b\b    \b\b\b\b")), std::nullopt);
}

} // namespace
