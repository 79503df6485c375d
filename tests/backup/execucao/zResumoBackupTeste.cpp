/*
 * Checks the size total and the closing sentence of a backup. The total reads the archives' sizes
 * from disk, and the sentence combines such a total with an elapsed time and a locale.
 */
#include "backup/execucao/zResumoBackup.h"
#include "backup/execucao/zLocalBackup.h"
#include "tests/comum/zTesteUtil.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(ResumoBackup, SomaKbInteirosPorArquivoEOQueFaltaContaZero)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString dir = pasta.path() + QLatin1Char('/');
    // Rounding down happens per file, giving 1 + 3 + 0 = 4. Adding the bytes first would give
    // 6142, which is 5 whole kb.
    zTesteUtil::Gravar(dir + QStringLiteral("a.7z"), QByteArray(2047, 'a')); // 1 kb
    zTesteUtil::Gravar(dir + QStringLiteral("b.7z"), QByteArray(3072, 'b')); // 3 kb
    zTesteUtil::Gravar(dir + QStringLiteral("c.7z"), QByteArray(1023, 'c')); // 0 kb
    TBackupFileLista lista;
    lista.push_back(std::make_unique<TBackupFile>());
    lista.back()->FileBackup << QStringLiteral("a.7z") << QStringLiteral("falta.7z");
    lista.push_back(std::make_unique<TBackupFile>());
    lista.back()->FileBackup << QStringLiteral("b.7z") << QStringLiteral("c.7z");
    EXPECT_EQ(TotalKbArquivos(lista, dir), 4);
    EXPECT_EQ(TotalKbArquivos({}, dir), 0);
}

TEST(ResumoBackup, VirgulaDecimalDoLocalSemMilhar)
{
    // The time is inserted as given; the locale shapes only the number.
    EXPECT_EQ(TextoResumo(0, QStringLiteral("00:00:01,234.567"), LocalDoBackup()),
              QStringLiteral("Backup Finalizado! Com 0,00 kb Em 00:00:01,234.567"));
    EXPECT_EQ(TextoResumo(1234567, QStringLiteral("t"), LocalDoBackup()),
              QStringLiteral("Backup Finalizado! Com 1234567,00 kb Em t"));
    EXPECT_EQ(TextoResumo(5, QStringLiteral("t"), QLocale::c()), QStringLiteral("Backup Finalizado! Com 5.00 kb Em t"));
}

} // namespace
