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
    zTesteUtil::Gravar(FPasta.filePath(QStringLiteral("novo/fundo/b.7z")), "antigo, maior que o novo");
    QString erros;
    TzPastaDestino origem(FOrigem), alvo(destino);
    CopiarParaDestino(FArquivos, origem, 1, alvo, erros);
    EXPECT_EQ(erros, QString());
    EXPECT_EQ(zTesteUtil::Ler(destino + QStringLiteral("a_x.7z")), "a_x.7z");
    EXPECT_EQ(zTesteUtil::Ler(destino + QStringLiteral("b.7z")), "b.7z");
}

TEST_F(CopiaDestinos, CadaFalhaUmaLinhaEAsOutrasContinuam)
{
    // Uma pasta dentro de um arquivo não pode ser criada, nem pelo root.
    zTesteUtil::Gravar(FPasta.filePath(QStringLiteral("arquivo")), "x");
    const QString ruim = FPasta.filePath(QStringLiteral("arquivo/sub/"));
    QFile::remove(FOrigem + QStringLiteral("b.7z"));
    QString erros = QStringLiteral("anterior");
    TzPastaDestino origem(FOrigem), alvoRuim(ruim), alvoBom(FPasta.filePath(QStringLiteral("bom/")));
    CopiarParaDestino(FArquivos, origem, 2, alvoRuim, erros);
    CopiarParaDestino(FArquivos, origem, 1, alvoBom, erros);
    // Cada linha uma vez, com a causa: a pasta que não se abre, o arquivo que falta na origem.
    const QString pasta = QStringLiteral(": Não foi possível abrir a pasta de destino \"") + ruim
                          + QStringLiteral("\": Erro do sistema 20 - Not a directory");
    EXPECT_EQ(erros, QStringLiteral("anterior\r\nNão Copiado: [2]") + ruim + QStringLiteral("a_x.7z") + pasta
                         + QStringLiteral("\r\nNão Copiado: [2]") + ruim + QStringLiteral("b.7z") + pasta
                         + QStringLiteral("\r\nNão Copiado: [1]") + FPasta.filePath(QStringLiteral("bom/b.7z"))
                         + QStringLiteral(": Erro do sistema 2 - No such file or directory"));
    EXPECT_TRUE(QFile::exists(FPasta.filePath(QStringLiteral("bom/a_x.7z"))));
}

TEST(CopiaDestinosTexto, FalhaDaLinhaNaoConfundeNumeros)
{
    const QString erros = QStringLiteral("CompactarZip: x\r\nNão Copiado: [10]/mnt/x.7z");
    EXPECT_TRUE(TemFalhaDaLinha(erros, 10));
    EXPECT_FALSE(TemFalhaDaLinha(erros, 1));
    EXPECT_FALSE(TemFalhaDaLinha(erros, 0));
}

} // namespace
