/*
 * Exercises the decisions taken around a restore as plain functions over values, with no server
 * and no database file. The comparison, warning and verdict functions answer with text, where an
 * empty one means no objection and anything else is the reason to show. The header and connection
 * functions work together by number: the header gives the last connection number, and the gaps
 * between known numbers tell how many connections came and went unseen.
 */
#include "backup/firebird/zConferenciaRestore.h"
#include "backup/firebird/zCabecalhoFirebird.h"
#include "backup/firebird/zVigiaConexoes.h"

#include <QtEndian>
#include <gtest/gtest.h>

// O que decide a troca da base pela restaurada, sem servidor.
namespace {

// Turns both sides into std::string so gtest prints readable text on a mismatch.
std::string S(const QString &_ATexto) { return _ATexto.toStdString(); }

TEST(ConferenciaRestore, DiferencasDeContagem)
{
    // Order does not matter, and a table with 0 records may be missing from the restore. A missing
    // table with records is a difference in either direction.
    const struct
    {
        const char *nome;
        TzContagens backup;
        TzContagens restore;
        const char *esperado;
    } casos[] = {
        {"iguais", {{"A", 25000}, {"B", 3}}, {{"B", 3}, {"A", 25000}}, ""},
        // O restore não lista uma tabela vazia.
        {"vazia ausente", {{"A", 0}, {"B", 3}}, {{"B", 3}}, ""},
        {"menos no restore", {{"ITENS", 8000}}, {{"ITENS", 7785}}, "ITENS: 8000 no backup, 7785 no restore"},
        {"só no backup", {{"A", 5}}, {}, "A: 5 no backup, ausente no restore"},
        {"só no restore", {}, {{"B", 2}}, "B: ausente no backup, 2 no restore"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        const QString r = DiferencasContagem(c.backup, c.restore);
        // Without a difference the heading must be absent too, so this case is settled before the
        // heading is added to the expected text.
        if (*c.esperado == '\0') {
            EXPECT_EQ(S(r), "");
            continue;
        }
        EXPECT_EQ(S(r), S(QStringLiteral("A contagem de registros do restore difere da do backup:\r\n")
                          + QString::fromUtf8(c.esperado)));
    }
}

TEST(ConferenciaRestore, AvisosDoGbak)
{
    // A table called WARNING must not count as a warning, so finding the word anywhere in a line
    // is not enough.
    EXPECT_EQ(S(AvisosGbak(QStringLiteral("restore"), QStringLiteral("gbak:restoring data for table WARNING\n"
                                                                     "gbak:   10 records restored\n"))),
              "");
    EXPECT_EQ(S(AvisosGbak(QStringLiteral("restore"),
                           QStringLiteral("gbak:finishing\ngbak: WARNING:function X is not defined  \ngbak:fim\n"))),
              "O gbak avisou no restore:\r\ngbak: WARNING:function X is not defined");
}

TEST(ConferenciaRestore, VereditoDoGfix)
{
    EXPECT_EQ(S(VereditoGfix(QStringLiteral("base restaurada"), 0, QStringLiteral("\n  \n"))), "");
    // Exit code 0 is not enough to pass: any text that is not blank counts as an error found.
    EXPECT_EQ(S(VereditoGfix(QStringLiteral("base restaurada"), 0, QStringLiteral("Summary of validation errors\n"))),
              S(QStringLiteral("A validação (gfix -v -full -n) encontrou erros na base restaurada:\r\n"
                               "Summary of validation errors")));
    // A non-zero code means the validation itself did not happen, which is worded differently from
    // errors found; with no output the text ends at the code.
    EXPECT_EQ(S(VereditoGfix(QStringLiteral("base viva"), 1, QString())),
              S(QStringLiteral("Não foi possível validar a base viva (gfix -v -full -n, código 1)")));
}

// Builds a zeroed page with just the fields the reader looks at, in little-endian order whatever
// the host.
QByteArray Cabecalho(quint8 _ATipo, quint16 _AOds, quint32 _AConexao, quint32 _AAlta)
{
    QByteArray b(4096, '\0');
    b[0] = char(_ATipo);
    qToLittleEndian<quint16>(_AOds, b.data() + 18);
    qToLittleEndian<quint32>(_AConexao, b.data() + 52);
    qToLittleEndian<quint32>(_AAlta, b.data() + 120);
    return b;
}

TEST(CabecalhoFirebird, UltimaConexaoDaOds12e13)
{
    // The top bit of the ODS field is masked off: 0x800C gives 12. The plain 13 further down is
    // accepted as well.
    const auto c = CabecalhoFirebird(Cabecalho(1, 0x800C, 25, 0));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->Ods, 12u);
    EXPECT_EQ(c->UltimaConexao, 25u);
    // The number has two halves: high 2 and low 7 give 2 * 4294967296 + 7 = 8589934599.
    EXPECT_EQ(CabecalhoFirebird(Cabecalho(1, 13, 7, 2))->UltimaConexao, (quint64(2) << 32) | 7);
    // Outra página, outra ODS ou um começo curto: não se adivinha.
    EXPECT_FALSE(CabecalhoFirebird(Cabecalho(5, 0x800C, 25, 0)));
    EXPECT_FALSE(CabecalhoFirebird(Cabecalho(1, 0x8011, 25, 0)));
    // 100 bytes end before the high half at offset 120.
    EXPECT_FALSE(CabecalhoFirebird(Cabecalho(1, 0x800C, 25, 0).left(100)));
}

TEST(VigiaConexoes, ConexoesQueVieramESairam)
{
    // Only numbers strictly between the two limits count, less those still alive: from 18 to 23
    // there are four (19 to 22), minus 21 and 22, leaving 2.
    const QList<TzConexaoViva> vivas = {{21, true, {}}, {22, true, {}}, {23, false, QStringLiteral("SYSDBA isql")}};
    // Desde a 20 do cabeçalho: as duas internas e a vigia (23).
    EXPECT_EQ(ConexoesQueSairam(20, 23, vivas), 0u);
    // A 19 e a 20 saíram antes da vigia.
    EXPECT_EQ(ConexoesQueSairam(18, 23, vivas), 2u);
    // Entre a vigia (23) e a prova (26): o gbak e mais uma.
    EXPECT_EQ(ConexoesQueSairam(23, 26, vivas), 2u);
    EXPECT_EQ(ConexoesQueSairam(23, 24, vivas), 0u);
    // Internal connections are never reported; the set names those to ignore. With {26} instead of
    // {23}, number 23 is reported.
    EXPECT_EQ(S(OutrasConexoesVivas(vivas, {23})), "");
    EXPECT_TRUE(
        OutrasConexoesVivas(vivas, {26}).startsWith(QStringLiteral("Há outra conexão à base: 23 (SYSDBA isql)")));
}

} // namespace
