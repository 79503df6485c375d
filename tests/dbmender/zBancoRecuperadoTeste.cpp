#include "dbmender/zBancoRecuperado.h"
#include "tests/comum/zTesteUtil.h"
#include "tests/comum/zVariavelAmbiente.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
void executavel(const QString &_ACaminho)
{
    zTesteUtil::Gravar(_ACaminho, "#!/bin/sh\n");
    QFile::setPermissions(_ACaminho, QFile::permissions(_ACaminho) | QFileDevice::ExeOwner);
}
} // namespace

// O isql que conta o banco restaurado tem de ser o da instalação do gbak usado; só sem ele
// vale o da busca comum, na qual isql-fb vem antes de isql.
TEST(BancoRecuperado, IsqlDaInstalacaoDoGbakAntesDoPath)
{
    const struct
    {
        const char *nome;
        QStringList aoLado; // ao lado do gbak
        QStringList noPath;
        const char *esperado; // "fb/..." ou "path/...", "" quando não há
    } casos[] = {
        {"isql-fb ao lado", {"isql-fb", "isql"}, {"isql-fb"}, "fb/isql-fb"},
        {"só isql ao lado", {"isql"}, {"isql-fb"}, "fb/isql"},
        {"nada ao lado", {}, {"isql", "isql-fb"}, "path/isql-fb"},
        {"só isql no PATH", {}, {"isql"}, "path/isql"},
        {"nenhum", {}, {}, ""},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        QTemporaryDir d;
        ASSERT_TRUE(d.isValid());
        ASSERT_TRUE(QDir(d.path()).mkpath(QStringLiteral("fb")));
        ASSERT_TRUE(QDir(d.path()).mkpath(QStringLiteral("path")));
        executavel(d.filePath(QStringLiteral("fb/gbak")));
        for (const QString &n : c.aoLado)
            executavel(d.filePath(QStringLiteral("fb/") + n));
        for (const QString &n : c.noPath)
            executavel(d.filePath(QStringLiteral("path/") + n));
        TzVariavelAmbiente path("PATH", QFile::encodeName(d.filePath(QStringLiteral("path"))));
        const QString esperado = *c.esperado ? d.filePath(QString::fromUtf8(c.esperado)) : QString();
        EXPECT_EQ(TzBancoRecuperado::LocalizarIsql(d.filePath(QStringLiteral("fb/gbak"))).toStdString(),
                  esperado.toStdString());
    }
}
