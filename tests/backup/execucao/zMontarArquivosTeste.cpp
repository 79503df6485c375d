/*
 * Checks how a job's lines are split into the archives to be made and how each archive gets its
 * name. A line starting with an underscore closes the current archive and gives it its mark; the
 * other lines become items of the archive open at that moment. The table runs whole jobs through
 * MontarArquivos with a fixed stamp, and the last test checks the small helpers for lines, marks
 * and extensions alone.
 */
#include "backup/execucao/zMontarArquivos.h"

#include <gtest/gtest.h>

namespace {

// Um arquivo esperado: a marca, os nomes e os itens (FileName de cada um).
struct Esperado
{
    QString marca;
    QStringList nomes;
    QStringList itens;
};

struct CasoMontagem
{
    const char *descricao;
    QStringList firebird; // itens que a execução põe no primeiro arquivo
    QStringList linhas;
    QString extensao;
    QList<Esperado> esperados;
};

std::ostream &operator<<(std::ostream &_AS, const CasoMontagem &_AC) { return _AS << _AC.descricao; }

class Montagem : public ::testing::TestWithParam<CasoMontagem>
{
};

TEST_P(Montagem, DivideEDaNome)
{
    // A reference is enough: gtest keeps the row alive while its test runs.
    const CasoMontagem &c = GetParam();
    // MontarArquivos receives a list that already holds its first archive, with the Firebird
    // backups in it. They therefore come before the job's own lines, as in Fbk followed by /A/.
    TBackupFileLista lista;
    lista.push_back(std::make_unique<TBackupFile>());
    for (const QString &f : c.firebird)
        lista.front()->BackupItems.append(TBackupItem(f));

    MontarArquivos(lista, c.linhas, QStringLiteral("2403281435"), c.extensao);

    // Fatal on purpose: the loop below indexes the list by the expected count, so a shorter list
    // must stop the test here.
    ASSERT_EQ(lista.size(), size_t(c.esperados.size()));
    for (qsizetype i = 0; i < c.esperados.size(); ++i) {
        SCOPED_TRACE(i);
        const TBackupFile &a = *lista.at(size_t(i));
        EXPECT_EQ(a.Prefix, c.esperados.at(i).marca);
        // The name is stamp, mark and extension joined: 2403281435, _clientes and .7z give
        // 2403281435_clientes.7z.
        EXPECT_EQ(a.FileBackup, c.esperados.at(i).nomes);
        QStringList itens;
        for (const TBackupItem &item : a.BackupItems)
            itens << item.FileName;
        EXPECT_EQ(itens, c.esperados.at(i).itens);
    }
}

const QString Fbk = QStringLiteral("/bk/Firebird/localhost_3050__dados_base.FBK");

const CasoMontagem CasosMontagem[] = {
    {"tres grupos com um banco",
     {Fbk},
     {"/A/", "_clientes", "/B/", "_sistema", "/C/"},
     ".7z",
     {{"_clientes", {"2403281435_clientes.7z"}, {Fbk, "/A/"}},
      {"_sistema", {"2403281435_sistema.7z"}, {"/B/"}},
      {"", {"2403281435.7z"}, {"/C/"}}}},
    {"sem 7-Zip os nomes terminam em .zip",
     {},
     {"/A/", "/B/*.fdb"},
     ".zip",
     {{"", {"2403281435.zip"}, {"/A/", "/B/*.fdb"}}}},
    {"o texto depois do ; fica fora da marca",
     {},
     {"/fotos/", "_fotos;comentario;mais"},
     ".7z",
     {{"_fotos", {"2403281435_fotos.7z"}, {"/fotos/"}}, {"", {}, {}}}},
    {"so uma divisao: o primeiro leva os bancos e a marca, o segundo fica vazio e sem nome",
     {Fbk},
     {"_x"},
     ".7z",
     {{"_x", {"2403281435_x.7z"}, {Fbk}}, {"", {}, {}}}},
    {"lista vazia ainda da nome ao primeiro", {}, {}, ".7z", {{"", {"2403281435.7z"}, {}}}},
    {"divisoes seguidas deixam um arquivo sem itens no meio",
     {},
     {"/A/", "_a", "_b", "/C/"},
     ".zip",
     {{"_a", {"2403281435_a.zip"}, {"/A/"}}, {"_b", {"2403281435_b.zip"}, {}}, {"", {"2403281435.zip"}, {"/C/"}}}},
};

// Emptiness alone does not decide whether an archive is named. The one between _a and _b has no
// items yet gets 2403281435_b.zip, and an empty job still names its first; the one opened by a
// division on the last line stays unnamed.
INSTANTIATE_TEST_SUITE_P(Tabela, Montagem, ::testing::ValuesIn(CasosMontagem));

TEST(Montagem, MarcaEExtensao)
{
    EXPECT_EQ(MarcaDaLinha(QStringLiteral("_fotos;comentario")), QStringLiteral("_fotos"));
    EXPECT_EQ(MarcaDaLinha(QStringLiteral("_fotos")), QStringLiteral("_fotos"));
    EXPECT_EQ(MarcaDaLinha(QStringLiteral("_;x")), QStringLiteral("_"));
    EXPECT_TRUE(EhLinhaDivisao(QStringLiteral("_x")));
    // The underscore must be the very first character; with a space before it the line is an
    // ordinary item.
    EXPECT_FALSE(EhLinhaDivisao(QStringLiteral(" _x")));
    EXPECT_EQ(ExtensaoPara(true), QStringLiteral(".7z"));
    EXPECT_EQ(ExtensaoPara(false), QStringLiteral(".zip"));
}

} // namespace
