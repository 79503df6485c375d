/*
 * Checks how e-mail attachments are cut into pieces, grouped into messages and summed up in the
 * body. The grouping and text tests work on values in memory. The cutting test uses real files in
 * a temporary folder, and its last steps rely on the pieces written by the earlier ones.
 */
#include "backup/envio/zAnexosEmail.h"
#include "tests/comum/zTesteUtil.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Path and cut flag stay fixed because the grouping cases differ only in size; -1 is the size
// MontarAnexos gives a file it does not find.
QList<TzAnexoEmail> Tamanhos(std::initializer_list<int64_t> _ATamanhos)
{
    QList<TzAnexoEmail> r;
    for (const int64_t t : _ATamanhos)
        r.append({QString(), t, false});
    return r;
}

TEST(AnexosEmail, DistribuicaoPelaPeca)
{
    using G = QList<QList<qsizetype>>;
    const struct
    {
        const char *caso;
        QList<TzAnexoEmail> anexos;
        int64_t peca;
        // Each inner list is one message, holding indexes into anexos. With a piece of 1000, sizes
        // 300, 600, 500, 400 give {0, 1} at 900, since 500 more would pass the limit, then {2, 3}
        // at 900.
        G grupos;
    } casos[] = {
        {"sem anexos: uma mensagem sem nada", {}, 0, {{}}},
        {"sem peça: todos juntos", Tamanhos({10, 20, 30}), 0, {{0, 1, 2}}},
        {"peça negativa: todos juntos", Tamanhos({10, 20}), -1, {{0, 1}}},
        {"peças do corte: uma por mensagem", Tamanhos({1000, 1000, 500}), 1000, {{0}, {1}, {2}}},
        {"os seguintes enquanto cabem", Tamanhos({300, 600, 500, 400}), 1000, {{0, 1}, {2, 3}}},
        {"soma exata cabe", Tamanhos({400, 600, 1}), 1000, {{0, 1}, {2}}},
        {"maior que a peça vai sozinho", Tamanhos({10, 5000, 10}), 1000, {{0}, {1}, {2}}},
        {"o que falta conta 1", Tamanhos({999, -1, -1}), 1000, {{0, 1}, {2}}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        EXPECT_EQ(c.grupos, DistribuirAnexos(c.anexos, c.peca));
    }
}

TEST(AnexosEmail, MilharECorpo)
{
    const struct
    {
        int64_t valor;
        const char *sep;
        const char *texto;
    } casos[] = {{0, ".", "0"},
                 {999, ".", "999"},
                 {1000, ".", "1.000"},
                 {2500000, ".", "2.500.000"},
                 {123456789012LL, ",", "123,456,789,012"},
                 {100000, "", "100000"},
                 {-1234, ".", "-1.234"}};
    for (const auto &c : casos)
        EXPECT_EQ(c.texto, FormatarMilhar(c.valor, c.sep));

    // A lone \n becomes \r\n, an existing \r\n is not doubled, and two more \r\n come before the
    // summary, even when the text is empty.
    EXPECT_EQ("a\r\nb\r\n\r\n\r\nQuant de anexos: 3 Tamanho Total: 2.500 b", CorpoComAnexos("a\nb\r\n", 3, 2500, "."));
    EXPECT_EQ("a\r\n\r\n\r\n\r\nQuant de anexos: 1 Tamanho Total: 1 b", CorpoComAnexos("a\r\n\r\n", 1, 1, "."));
    EXPECT_EQ("\r\n\r\nQuant de anexos: 1 Tamanho Total: 0 b", CorpoComAnexos("", 1, 0, "."));
}

TEST(AnexosEmail, MontagemCortaSoOQuePassaDaPeca)
{
    QTemporaryDir d;
    const QString a = d.filePath("a.7z"), b = d.filePath("b.7z"), falta = d.filePath("falta.7z");
    zTesteUtil::Gravar(a, QByteArray(3000, 'a'));
    zTesteUtil::Gravar(b, QByteArray(1000, 'b'));

    EXPECT_EQ((QList<TzAnexoEmail>{{a, 3000, false}, {b, 1000, false}, {falta, -1, false}}),
              MontarAnexos(a + ";" + b + ";;" + falta, 0));
    // Piece 0 cuts nothing, so no new file appears.
    EXPECT_EQ((QStringList{"a.7z", "b.7z"}), QDir(d.path()).entryList(QDir::Files, QDir::Name));

    // Múltiplo exato da peça: só peças cheias; o que cabe na peça vai inteiro.
    EXPECT_EQ((QList<TzAnexoEmail>{{a + ".001", 1000, true},
                                   {a + ".002", 1000, true},
                                   {a + ".003", 1000, true},
                                   {b, 1000, false},
                                   {falta, -1, false}}),
              MontarAnexos(a + ";" + b + ";" + falta, 1000));
    // The two originals stay beside the three pieces.
    EXPECT_EQ(5, QDir(d.path()).entryList(QDir::Files).size());
    // Repeated paths count each time: four times b plus one piece of a is 5 x 1000.
    EXPECT_EQ(5000, TamanhoTotalAnexos(MontarAnexos(b + ";" + b + ";" + a + ".001;" + b + ";" + b, 0)));
}

} // namespace
