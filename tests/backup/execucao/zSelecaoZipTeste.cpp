/*
 * Checks how a job line and its exclusion memo become the list of files to compress. The mask is
 * taken from the line, the memo is flattened into a list separated by semicolons, and
 * ArquivosDoItem combines both while walking a small tree built on disk. Its cases pin down how
 * names, masks and folder patterns act at each level.
 */
#include "backup/execucao/zSelecaoZip.h"

#include "tests/comum/zTesteUtil.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(SelecaoZip, MascaraEExclusoes)
{
    struct Caso
    {
        QString fileName;
        QString mascara;
    } mascaras[] = {
        {"/home/erp/Usuario/", ""},
        {"/home/erp/bancos/*.fdb", "*.fdb"},
        {"/home/erp/bancos/erp.fdb", "erp.fdb"},
        {"/home/erp/bancos", "bancos"},
        {"erp.fdb", "erp.fdb"},
    };
    // The mask is whatever follows the last slash, so a folder written without a final slash
    // yields its own name.
    for (const Caso &c : mascaras)
        EXPECT_EQ(MascaraDoItem(c.fileName), c.mascara) << c.fileName.toStdString();

    // Each line break becomes one semicolon, with CRLF counting once. Nothing is trimmed, so two
    // final breaks leave two semicolons, and a semicolon typed in the memo stays as it is.
    struct CasoExclusao
    {
        QString memo;
        QString lista;
    } exclusoes[] = {
        {"", ""},
        {"*.dcu", "*.dcu"},
        {"*.dcu\n", "*.dcu;"},
        {"*.dcu\r\n*.tmp\rtemp;/temp/\n\n", "*.dcu;*.tmp;temp;/temp/;;"},
    };
    for (const CasoExclusao &c : exclusoes)
        EXPECT_EQ(ExclusoesDoMemo(c.memo), c.lista) << c.memo.toStdString();
}

TEST(SelecaoZip, ArquivosDeCadaLinha)
{
    QTemporaryDir t;
    const QString base = t.path() + "/base";
    // The name temp is used twice on purpose, as a file in sub/ and as a folder, so the cases can
    // tell excluding a file from excluding a folder.
    for (const char *a :
         {"a.txt", "x.dcu", "dados.fdb", "sub/a.txt", "sub/b.fdb", "sub/y.dcu", "sub/temp", "temp/t.txt", "temp/c.fdb"})
        zTesteUtil::Gravar(base + "/" + a, "x");
    const QStringList todos{"a.txt",     "x.dcu",    "dados.fdb",  "sub/a.txt", "sub/b.fdb",
                            "sub/y.dcu", "sub/temp", "temp/t.txt", "temp/c.fdb"};
    const QStringList semTemp{"a.txt", "x.dcu", "dados.fdb", "sub/a.txt", "sub/b.fdb", "sub/y.dcu"};
    const QStringList semDcu{"a.txt", "dados.fdb", "sub/a.txt", "sub/b.fdb", "sub/temp", "temp/t.txt", "temp/c.fdb"};

    struct Caso
    {
        const char *nome;
        QString linha;
        QString exclusoes;
        // In a line ending in a slash, temp alone removes the file sub/temp but not the folder's
        // contents, and /temp/ alone removes nothing, so both are needed. With the mask *.fdb,
        // /temp/ is enough to drop temp/c.fdb.
        QStringList esperado;
    } casos[] = {
        {"pasta com barra: tudo, com as subpastas", "/", "", todos},
        {"máscara: só esses, em todas as subpastas", "/*.fdb", "", {"dados.fdb", "sub/b.fdb", "temp/c.fdb"}},
        {"um arquivo: ele e os de mesmo nome nas subpastas", "/a.txt", "", {"a.txt", "sub/a.txt"}},
        {"pasta sem barra: só arquivos com o nome dela", "/sub", "", {}},
        {"*.dcu em qualquer nível", "/", "*.dcu", semDcu},
        {"quebra final do memo não muda nada", "/", ExclusoesDoMemo("*.dcu\n"), semDcu},
        {"temp e /temp/ tiram a pasta e o arquivo", "/", "temp;/temp/", semTemp},
        {"*temp* também", "/", "*temp*", semTemp},
        {"só /temp/ não tira nada", "/", "/temp/", todos},
        {"só temp tira o arquivo mas entra na pasta",
         "/",
         "temp",
         {"a.txt", "x.dcu", "dados.fdb", "sub/a.txt", "sub/b.fdb", "sub/y.dcu", "temp/t.txt", "temp/c.fdb"}},
        {"linha com máscara: /temp/ basta", "/*.fdb", "/temp/", {"dados.fdb", "sub/b.fdb"}},
        {"negação: só os .fdb da própria pasta", "/", ">*.fdb", {"dados.fdb"}},
    };
    for (const Caso &c : casos) {
        const QString linha = base + c.linha;
        QStringList obtidos;
        // The folder passed is the line up to its last slash. For /sub that is the base itself
        // with sub as the mask, which matches no file, so the result is empty.
        for (const QString &a : ArquivosDoItem(linha.left(linha.lastIndexOf('/')), linha, c.exclusoes)) {
            EXPECT_TRUE(a.startsWith(base + "/")) << "caminho completo, como listado: " << a.toStdString();
            obtidos.append(a.mid(base.size() + 1));
        }
        // Both lists are sorted because the order in which the tree is walked is not being
        // checked.
        obtidos.sort();
        QStringList esperado = c.esperado;
        esperado.sort();
        EXPECT_EQ(obtidos, esperado) << c.nome;
    }
}
