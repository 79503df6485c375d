/*
 * Checks which path is proposed for a tool or a database when only its name is known. The given
 * folders are tried in order, then PATH if the caller allows it, and a name found nowhere comes
 * back as it was written. The second test replaces the PATH of the whole process while it runs, so
 * it has to put the old one back.
 */
#include "dbmender/zCaminhosIniciais.h"
#include "tests/comum/zTesteUtil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(CaminhosIniciais, PastaDasFerramentas)
{
    EXPECT_EQ(PastaFerramentasFirebird(QStringLiteral("/opt/firebird/")), QStringLiteral("/opt/firebird/bin/"));
    EXPECT_EQ(PastaFerramentasFirebird(QStringLiteral("/opt/firebird")), QStringLiteral("/opt/firebird/bin/"));
    // An empty root still gets its slash, which gives /bin/.
    EXPECT_EQ(PastaFerramentasFirebird(QString()), QStringLiteral("/bin/"));
}

TEST(CaminhosIniciais, InstanciaDepoisProgramaDepoisPath)
{
    QTemporaryDir d;
    const QString inst = d.filePath(QStringLiteral("inst/bin/"));
    const QString prog = d.filePath(QStringLiteral("prog/"));
    // gfix is put in both folders, so the result shows which one wins: the instance, as it comes
    // first in the list.
    zTesteUtil::Gravar(inst + QStringLiteral("gfix"), "x");
    zTesteUtil::Gravar(prog + QStringLiteral("gfix"), "x");
    zTesteUtil::Gravar(prog + QStringLiteral("gbak"), "x");
    zTesteUtil::Gravar(prog + QStringLiteral("malvero.fdb"), "x");
    QDir().mkpath(inst + QStringLiteral("isql")); // uma pasta com o nome não conta
    // PATH de mentira só com um executável.
    const QString bin = d.filePath(QStringLiteral("path/"));
    zTesteUtil::Gravar(bin + QStringLiteral("isql"), "#!/bin/sh\n");
    QFile::setPermissions(bin + QStringLiteral("isql"),
                          QFile::permissions(bin + QStringLiteral("isql")) | QFileDevice::ExeOwner);
    // The checks in the loop below do not stop the test when they fail, so the line that restores
    // PATH is reached.
    const QByteArray pathAntes = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin));
    const QStringList pastas{inst, prog};
    // The two isql rows differ only in the flag. The folder named isql is skipped, so with PATH
    // allowed the executable there is found, and without it the bare name comes back. An absolute
    // path is returned unchanged.
    const struct
    {
        const char *texto;
        bool path;
        QString esperado;
    } casos[] = {
        {"gfix", true, inst + QStringLiteral("gfix")},
        {"gbak", true, prog + QStringLiteral("gbak")},
        {"malvero.fdb", false, prog + QStringLiteral("malvero.fdb")},
        {"isql", true, bin + QStringLiteral("isql")},
        {"isql", false, QStringLiteral("isql")},
        {"naoexiste", true, QStringLiteral("naoexiste")},
        {"/dados/x.fdb", false, QStringLiteral("/dados/x.fdb")},
        {"", true, QString()},
    };
    for (const auto &c : casos)
        EXPECT_EQ(CaminhoInicial(QString::fromUtf8(c.texto), pastas, c.path), c.esperado) << c.texto;
    qputenv("PATH", pathAntes);
}
