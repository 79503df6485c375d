/*
 * Checks the copy of finished backup files to a destination folder. CopiarParaDestino takes the
 * file list, the source and target folders and the number of the destination line, and adds
 * failures to a TzFalhasExecucao shared between calls. A failure does not stop the other files,
 * and the list serves both as text and as separate fields.
 */
#include "backup/execucao/zCopiaDestinos.h"
#include "tests/comum/zTesteUtil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class CopiaDestinos : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FPasta.isValid());
        FOrigem = FPasta.filePath(QStringLiteral("origem/"));
        QDir().mkpath(FOrigem);
        for (const QString &n : {QStringLiteral("a_x.7z"), QStringLiteral("b.7z")}) {
            // The content of each file is its own name, so reading the copy shows which source it
            // came from.
            zTesteUtil::Gravar(FOrigem + n, n.toUtf8());
            auto a = std::make_unique<TBackupFile>();
            a->FileBackup << n;
            FArquivos.push_back(std::move(a));
        }
    }

    QTemporaryDir FPasta;
    QString FOrigem;
    TBackupFileLista FArquivos;
};

TEST_F(CopiaDestinos, CriaAPastaESobrescreve)
{
    const QString destino = FPasta.filePath(QStringLiteral("novo/fundo/"));
    // The old content is longer than the new one. If the copy wrote over it without truncating,
    // the tail would remain and the comparison below would fail.
    zTesteUtil::Gravar(FPasta.filePath(QStringLiteral("novo/fundo/b.7z")), "antigo, maior que o novo");
    TzFalhasExecucao erros;
    TzPastaDestino origem(FOrigem), alvo(destino);
    CopiarParaDestino(FArquivos, origem, 1, alvo, erros);
    EXPECT_EQ(erros.Texto(), QString());
    EXPECT_EQ(zTesteUtil::Ler(destino + QStringLiteral("a_x.7z")), "a_x.7z");
    EXPECT_EQ(zTesteUtil::Ler(destino + QStringLiteral("b.7z")), "b.7z");
}

TEST_F(CopiaDestinos, CadaFalhaUmaLinhaEAsOutrasContinuam)
{
    // Uma pasta dentro de um arquivo não pode ser criada, nem pelo root.
    zTesteUtil::Gravar(FPasta.filePath(QStringLiteral("arquivo")), "x");
    // The parent of this path is a regular file, which gives system error 20 for the folder as a
    // whole; the file removed next gives error 2 for itself alone.
    const QString ruim = FPasta.filePath(QStringLiteral("arquivo/sub/"));
    QFile::remove(FOrigem + QStringLiteral("b.7z"));
    TzFalhasExecucao erros;
    // A failure from an earlier stage is already in the list: copies must append to it, keeping
    // the order.
    erros.Adicionar(TzEtapaFalha::SeteZip, QStringLiteral("anterior"));
    TzPastaDestino origem(FOrigem), alvoRuim(ruim), alvoBom(FPasta.filePath(QStringLiteral("bom/")));
    CopiarParaDestino(FArquivos, origem, 2, alvoRuim, erros);
    CopiarParaDestino(FArquivos, origem, 1, alvoBom, erros);
    // Cada linha uma vez, com a causa: a pasta que não se abre, o arquivo que falta na origem.
    const QString pasta = QStringLiteral(": Não foi possível abrir a pasta de destino \"") + ruim
                          + QStringLiteral("\": Erro do sistema 20 - Not a directory");
    EXPECT_EQ(erros.Texto(), QStringLiteral("anterior\r\nNão Copiado: [2]") + ruim + QStringLiteral("a_x.7z") + pasta
                                 + QStringLiteral("\r\nNão Copiado: [2]") + ruim + QStringLiteral("b.7z") + pasta
                                 + QStringLiteral("\r\nNão Copiado: [1]") + FPasta.filePath(QStringLiteral("bom/b.7z"))
                                 + QStringLiteral(": Erro do sistema 2 - No such file or directory"));
    // The test did not create bom/ beforehand, so this also shows that the copy creates the target
    // folder.
    EXPECT_TRUE(QFile::exists(FPasta.filePath(QStringLiteral("bom/a_x.7z"))));
    // Cada falha com a linha, o alvo e a razão do sistema, à parte do texto.
    ASSERT_EQ(erros.Quantidade(), 4);
    const TzFalhaExecucao &f = erros.Lista().at(1);
    EXPECT_EQ(f.Etapa, TzEtapaFalha::Copia);
    EXPECT_EQ(f.Linha, 2);
    EXPECT_EQ(f.Alvo, ruim + QStringLiteral("a_x.7z"));
    // The separator ": " belongs to the text, not to the cause, so its two characters are skipped.
    EXPECT_EQ(f.Causa, pasta.mid(2));
    EXPECT_EQ(erros.Lista().at(3).Causa, QStringLiteral("Erro do sistema 2 - No such file or directory"));
}

TEST(CopiaDestinosTexto, FalhaDaLinhaNaoConfundeNumeros)
{
    // Um texto de outra etapa que parece o de uma cópia não conta.
    TzFalhasExecucao erros;
    erros.Adicionar(TzEtapaFalha::SeteZip, QStringLiteral("CompactarZip: x: [1]"));
    // With an empty cause, the text ends at the target, without a trailing separator.
    erros.Adicionar({TzEtapaFalha::Copia, 10, QStringLiteral("/mnt/x.7z"), {}, {}});
    EXPECT_EQ(erros.Texto(), QStringLiteral("CompactarZip: x: [1]\r\nNão Copiado: [10]/mnt/x.7z"));
    EXPECT_TRUE(erros.CopiaFalhou(10));
    EXPECT_FALSE(erros.CopiaFalhou(1));
    EXPECT_FALSE(erros.CopiaFalhou(0));
}

} // namespace
