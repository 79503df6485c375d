#include "backup/execucao/zMascaraDataHora.h"
#include "backup/execucao/zLocalBackup.h"

#include <gtest/gtest.h>

namespace {

// Quinta-feira, 28 de março de 2024, 14:35:07,089; sexta, 5 de janeiro, 09:04:03,007; meia-noite.
const QDateTime Tarde(QDate(2024, 3, 28), QTime(14, 35, 7, 89));
const QDateTime Manha(QDate(2024, 1, 5), QTime(9, 4, 3, 7));
const QDateTime MeiaNoite(QDate(2024, 3, 28), QTime(0, 30, 0));
const QDateTime MeiaNoiteExata(QDate(2024, 3, 28), QTime(0, 0, 0, 500));

const TzFormatoLocal &PtBr()
{
    static const TzFormatoLocal f = FormatoDoLocal(LocalDoBackup());
    return f;
}

struct CasoMascara
{
    const char *mascara;
    const QDateTime *momento;
    const char *esperado;
};

std::ostream &operator<<(std::ostream &_AS, const CasoMascara &_AC) { return _AS << '"' << _AC.mascara << '"'; }

class Mascara : public ::testing::TestWithParam<CasoMascara>
{
};

TEST_P(Mascara, FormataComoOFormatDateTime)
{
    const CasoMascara c = GetParam();
    EXPECT_EQ(FormatarDataHora(QString::fromUtf8(c.mascara), *c.momento, PtBr()), QString::fromUtf8(c.esperado));
}

const CasoMascara CasosMascara[] = {
    // Padrão e variações de caixa.
    {"YYMMDDHHNN", &Tarde, "2403281435"},
    {"yymmddhhnn", &Tarde, "2403281435"},
    {"YYYY-MM-DD_HHNN", &Tarde, "2024-03-28_1435"},
    // Ano.
    {"y", &Tarde, "24"},
    {"yyy", &Tarde, "2024"},
    {"yyyyyy", &Tarde, "2024"},
    // Mês: número, nomes do local.
    {"m", &Manha, "1"},
    {"mm", &Manha, "01"},
    {"mmm", &Tarde, "mar."},
    {"mmmm", &Tarde, "março"},
    {"mmmmmm", &Tarde, "março"},
    // "m" depois de uma hora são os minutos, também com algo que não é letra no meio;
    // outra letra no meio devolve o mês.
    {"hh:mm", &Tarde, "14:35"},
    {"mm-hh-mm", &Tarde, "03-14-35"},
    {"hhddmm", &Tarde, "142803"},
    // Dia e dia da semana.
    {"d", &Manha, "5"},
    {"dd", &Manha, "05"},
    {"ddd", &Tarde, "qui."},
    {"dddd", &Tarde, "quinta-feira"},
    {"ddddd", &Tarde, "28/03/2024"},
    {"dddddd", &Tarde, "quinta-feira, 28 de março de 2024"},
    {"aaa", &Manha, "sex."},
    {"aaaa", &Manha, "sexta-feira"},
    // Horas, minutos, segundos, milissegundos.
    {"h", &Manha, "9"},
    {"hh", &Manha, "09"},
    {"hhhh", &Tarde, "14"},
    {"n", &Manha, "4"},
    {"nnn", &Manha, "04"},
    {"s", &Manha, "3"},
    {"ss", &Manha, "03"},
    {"z", &Manha, "7"},
    {"zz", &Manha, "07"},
    {"zzz", &Manha, "007"},
    {"zzzzz", &Tarde, "089"},
    // Formatos de hora do local e "c".
    {"t", &Tarde, "14:35"},
    {"tt", &Tarde, "14:35:07"},
    {"c", &Tarde, "28/03/2024 14:35:07"},
    {"c", &MeiaNoiteExata, "28/03/2024"},
    {"", &Tarde, "28/03/2024 14:35:07"},
    // Era.
    {"e", &Tarde, "2024"},
    {"gg", &Tarde, "d.C."},
    // Manhã e tarde: relógio de 12 horas quando vêm depois da hora.
    {"hh AM/PM", &Tarde, "02 PM"},
    {"hh am/pm", &Tarde, "02 pm"},
    {"h a/p", &Manha, "9 a"},
    {"h A/P", &Tarde, "2 P"},
    {"hh AMPM", &Tarde, "02 PM"},
    {"hh AMPM", &Manha, "09 AM"},
    {"hh AM/PM", &MeiaNoite, "12 AM"},
    {"AMPM hh", &Tarde, "PM 02"},
    // Outra hora antes da marca: esta fica em 24 horas.
    {"hh hh AM/PM", &Tarde, "14 02 PM"},
    // A marca entre aspas não conta.
    {"hh 'AM/PM'", &Tarde, "14 AM/PM"},
    // Separadores do local.
    {"dd/mm", &Tarde, "28/03"},
    {"hh:nn:ss", &Tarde, "14:35:07"},
    // Texto entre aspas; sem a aspa que fecha, o resto é texto.
    {"'dia' dd", &Tarde, "dia 28"},
    {"\"hoje\"_yy", &Tarde, "hoje_24"},
    {"yy'mm", &Tarde, "24mm"},
    // O que não é especificador é copiado.
    {"XyyX-#1", &Tarde, "X24X-#1"},
    {"a", &Tarde, "a"},
};

INSTANTIATE_TEST_SUITE_P(Tabela, Mascara, ::testing::ValuesIn(CasosMascara));

TEST(Mascara, SeparadorDeOutroLocalEntraNoNome)
{
    // Com o ponto como separador de datas, "/" serve para um nome de arquivo.
    const TzFormatoLocal alemao = FormatoDoLocal(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(alemao.SeparadorData, QStringLiteral("."));
    EXPECT_EQ(CarimboPorMascara(QStringLiteral("dd/mm/yy"), Tarde, alemao), QStringLiteral("28.03.24"));
}

struct CasoCarimbo
{
    const char *mascara;
    const char *esperado; // nullptr: recusada
};

std::ostream &operator<<(std::ostream &_AS, const CasoCarimbo &_AC) { return _AS << '"' << _AC.mascara << '"'; }

class Carimbo : public ::testing::TestWithParam<CasoCarimbo>
{
};

TEST_P(Carimbo, RecusaOQueNaoServeDeNomeDeArquivo)
{
    const CasoCarimbo c = GetParam();
    const std::optional<QString> r = CarimboPorMascara(QString::fromUtf8(c.mascara), Tarde, PtBr());
    if (c.esperado)
        EXPECT_EQ(r, QString::fromUtf8(c.esperado));
    else
        EXPECT_EQ(r, std::nullopt) << r->toStdString();
}

const CasoCarimbo CasosCarimbo[] = {
    {"YYMMDDHHNN", "2403281435"},
    {"YYYY-MM-DD_HHNN", "2024-03-28_1435"},
    {"tt", "14:35:07"},
    {"''", ""},
    // "/" muda a pasta do arquivo: a máscara é recusada.
    {"dd/mm/yyyy", nullptr},
    {"ddddd", nullptr},
    {"c", nullptr},
    {"", nullptr},
    {"yy'/'", nullptr},
    {"'../'yy", nullptr},
    {"yy\tmm", nullptr},
};

INSTANTIATE_TEST_SUITE_P(Tabela, Carimbo, ::testing::ValuesIn(CasosCarimbo));

struct CasoFormatoQt
{
    const char *qt;
    const char *mascara;
};

std::ostream &operator<<(std::ostream &_AS, const CasoFormatoQt &_AC) { return _AS << _AC.qt; }

class FormatoQt : public ::testing::TestWithParam<CasoFormatoQt>
{
};

TEST_P(FormatoQt, TraduzParaAGramaticaDaMascara)
{
    EXPECT_EQ(FormatoQtParaMascara(QString::fromUtf8(GetParam().qt)), QString::fromUtf8(GetParam().mascara));
}

const CasoFormatoQt CasosFormatoQt[] = {
    {"dd/MM/yyyy", "dd/mm/yyyy"},
    {"dddd, d 'de' MMMM 'de' yyyy", "dddd, d \"de\" mmmm \"de\" yyyy"},
    {"HH:mm", "hh:nn"},
    {"HH:mm:ss t", "hh:nn:ss"},
    {"h:mm:ss AP t", "h:nn:ss ampm"},
    {"'o''clock' h", "\"o'clock\" h"},
    {"yyyy\"x", "yyyy'\"'\"x\""},
};

INSTANTIATE_TEST_SUITE_P(Tabela, FormatoQt, ::testing::ValuesIn(CasosFormatoQt));

} // namespace
