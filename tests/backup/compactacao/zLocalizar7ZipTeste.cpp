/*
 * Checks how the 7-Zip program is found, in two steps: Candidatos7Zip builds an ordered list of
 * paths from the programs folder, the PATH folders and the application's folder, and Escolher7Zip
 * picks one from such a list. Fake programs in temporary folders stand for the installed ones.
 */
#include "backup/compactacao/zLocalizar7Zip.h"

#include "tests/comum/zTesteUtil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Um executável de mentira em _APasta.
QString Programa(const QString &_APasta, const QString &_ANome)
{
    QDir().mkpath(_APasta);
    const QString c = _APasta + "/" + _ANome;
    zTesteUtil::Gravar(c, "#!/bin/sh\n");
    QFile::setPermissions(c, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return c;
}

} // namespace

TEST(Localizar7Zip, CandidatosEmOrdem)
{
    QTemporaryDir t;
    const QString opt = t.path() + "/opt";
    const QString bin1 = t.path() + "/bin1";
    const QString bin2 = t.path() + "/bin2";
    const QString prog = t.path() + "/prog/";
    const QString z7 = Programa(bin2, "7z");
    const QString z7zz = Programa(bin1, "7zz");
    Programa(bin2, "7zz");       // o primeiro do PATH vale
    QDir().mkpath(bin1 + "/7z"); // uma pasta com o nome não é programa

    // The name outranks the PATH order: 7z from bin2 comes before 7zz from bin1. The first and
    // last entries are listed although neither file exists; only the PATH ones have to be there.
    EXPECT_EQ(Candidatos7Zip(opt, {bin1, bin2}, prog), QStringList({opt + "/7-Zip/7z", z7, z7zz, prog + "7z"}));
    // Fora do PATH não há candidato; sem pasta de programas vale /opt.
    EXPECT_EQ(Candidatos7Zip("", {t.path() + "/vazia"}, prog), QStringList({"/opt/7-Zip/7z", prog + "7z"}));
    EXPECT_EQ(Candidatos7Zip(opt, {bin1}, t.path() + "/prog"), QStringList({opt + "/7-Zip/7z", z7zz, prog + "7z"}))
        << "a pasta do programa ganha a barra";
}

TEST(Localizar7Zip, EscolheOPrimeiroQueExiste)
{
    QTemporaryDir t;
    // This path is never created, and neither is the one in "ultimo", so the table can tell a
    // missing file from a folder with the right name. When nothing fits, the last candidate comes
    // back even though it is missing too.
    const QString a = t.path() + "/a/7z";
    const QString b = Programa(t.path() + "/b", "7z");
    const QString c = Programa(t.path() + "/c", "7z");
    const QString pasta = t.path() + "/d/7z";
    QDir().mkpath(pasta);
    const QString ultimo = t.path() + "/e/7z";

    struct Caso
    {
        const char *nome;
        QStringList candidatos;
        QString esperado;
    } casos[] = {
        {"o primeiro que existe", {a, b, c}, b},
        {"a ordem decide", {c, b}, c},
        {"uma pasta não conta", {pasta, c}, c},
        {"nenhum existe: fica o último", {a, pasta, ultimo}, ultimo},
        {"sem candidatos", {}, ""},
    };
    for (const Caso &k : casos)
        EXPECT_EQ(Escolher7Zip(k.candidatos), k.esperado) << k.nome;
}
