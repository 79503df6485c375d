#include "backup/execucao/zConferenciaOrigens.h"
#include "tests/comum/zTesteUtil.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(ConferenciaOrigens, CadaLinhaQueNaoEntraNoArquivoDaUmaEntrada)
{
    QTemporaryDir t;
    ASSERT_TRUE(t.isValid());
    const QString p = t.path();
    zTesteUtil::Gravar(p + "/dados/notas.txt", "x");
    zTesteUtil::Gravar(p + "/dados/sub/erp.fdb", "x");
    const struct
    {
        QString linha;
        const char *problema; // nullptr: a linha serve
    } casos[] = {
        {p + "/dados/", nullptr},
        {p + "/dados/notas.txt", nullptr},
        {p + "/dados/*.fdb", nullptr},
        // Máscara que não acha nada numa pasta que existe não é falha: a pasta foi lida.
        {p + "/dados/*.xyz", nullptr},
        {p + "/dados/>*.fdb", nullptr},
        {"_clientes;comentário", nullptr},
        {p + "/nao-existe/", "Origem não encontrada: "},
        {p + "/nao-existe/*.fdb", "Origem não encontrada: "},
        {p + "/dados/nao-existe.txt", "Origem não encontrada: "},
        {p + "/dados/notas.txt/", "Origem não encontrada: "},
        {p + "/dados", "Origem é uma pasta escrita sem \"/\" no fim, e nada dela entra no arquivo: "},
    };
    for (const auto &c : casos) {
        const QStringList r = ProblemasDasOrigens({c.linha});
        const QStringList esperado = c.problema ? QStringList{QString::fromUtf8(c.problema) + c.linha} : QStringList();
        EXPECT_EQ(r, esperado) << c.linha.toStdString();
    }
    // Várias linhas: uma entrada por linha que falha, na ordem.
    EXPECT_EQ(ProblemasDasOrigens({p + "/a/", p + "/dados/", "_x", p + "/b.txt"}),
              (QStringList{"Origem não encontrada: " + p + "/a/", "Origem não encontrada: " + p + "/b.txt"}));
    // Cada falha com o número e a linha de origem, à parte do texto.
    const TzFalhasExecucao f = FalhasDasOrigens({p + "/a/", p + "/dados/", "_x", p + "/b.txt"});
    ASSERT_EQ(f.Quantidade(), 2);
    EXPECT_EQ(f.Lista().at(1).Etapa, TzEtapaFalha::Origem);
    EXPECT_EQ(f.Lista().at(1).Linha, 3);
    EXPECT_EQ(f.Lista().at(1).Alvo, p + "/b.txt");
}

} // namespace
