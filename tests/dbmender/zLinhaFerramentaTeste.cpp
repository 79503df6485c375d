/*
 * Checks how the gfix and gbak calls are built. Each builder takes the tool settings and the paths
 * and returns one object with two views of the same call: a line for the record, where the
 * password shows as asterisks, and the program with its argument list for running it. The password
 * is absent from both views and travels in the ISC_PASSWORD variable of the environment, so a
 * change to one view has to be matched in the others.
 */
#include "dbmender/zLinhaFerramenta.h"

#include <gtest/gtest.h>

namespace {
// The fields go by position: gfix, gbak, user, password and page size option. The last one can be
// replaced, which lets a case pass an empty option.
TzFerramentas ferramentas(const QString &_APageSize = QStringLiteral("-PAGE_SIZE 8192"))
{
    return {QStringLiteral("/usr/bin/gfix"), QStringLiteral("/usr/bin/gbak"), QStringLiteral("SYSDBA"),
            QStringLiteral("s3gr3do"), _APageSize};
}
} // namespace

TEST(LinhaFerramenta, FormasRegistradaEExecutada)
{
    const QString b = QStringLiteral("/dados/malvero.fdb");
    const QString k = QStringLiteral("/dados/malvero.fbk");
    const QString n = QStringLiteral("/dados/malveroNOVO.fdb");
    const struct
    {
        TzLinhaFerramenta linha;
        const char *registro;
        // The arguments as they are run, joined by single blanks. They match the record without
        // the program and without the password pair. For gbak the log after -y is the output path
        // plus ".log", so /dados/malvero.fbk gives /dados/malvero.fbk.log.
        const char *parametros;
    } casos[] = {
        {LinhaValidacao(ferramentas(), b), "/usr/bin/gfix -v -full -n /dados/malvero.fdb -user SYSDBA -password ******",
         "-v -full -n /dados/malvero.fdb -user SYSDBA"},
        // Um nome relativo com "-" na frente não vira chave.
        {LinhaValidacao(ferramentas(), QStringLiteral("-dash.fdb")),
         "/usr/bin/gfix -v -full -n ./-dash.fdb -user SYSDBA -password ******", "-v -full -n ./-dash.fdb -user SYSDBA"},
        {LinhaBackup(ferramentas(), QString(), QStringLiteral("-a.fdb"), QStringLiteral("-a.fbk")),
         "/usr/bin/gbak -backup ./-a.fdb ./-a.fbk -USER SYSDBA -PAS ****** -v -y ./-a.fbk.log",
         "-backup ./-a.fdb ./-a.fbk -USER SYSDBA -v -y ./-a.fbk.log"},
        {LinhaConserto(ferramentas(), b),
         "/usr/bin/gfix -mend -full -ignore /dados/malvero.fdb -user SYSDBA -password ******",
         "-mend -full -ignore /dados/malvero.fdb -user SYSDBA"},
        {LinhaBackup(ferramentas(), QStringLiteral("-ignore -garbage"), b, k),
         "/usr/bin/gbak -backup -ignore -garbage /dados/malvero.fdb /dados/malvero.fbk -USER SYSDBA -PAS ****** -v -y "
         "/dados/malvero.fbk.log",
         "-backup -ignore -garbage /dados/malvero.fdb /dados/malvero.fbk -USER SYSDBA -v -y /dados/malvero.fbk.log"},
        {LinhaBackup(ferramentas(), QString(), b, k),
         "/usr/bin/gbak -backup /dados/malvero.fdb /dados/malvero.fbk -USER SYSDBA -PAS ****** -v -y "
         "/dados/malvero.fbk.log",
         "-backup /dados/malvero.fdb /dados/malvero.fbk -USER SYSDBA -v -y /dados/malvero.fbk.log"},
        {LinhaRestauracao(ferramentas(), QStringLiteral("-c -I"), k, n),
         "/usr/bin/gbak -c -I /dados/malvero.fbk /dados/malveroNOVO.fdb -USER SYSDBA -PAS ****** -PAGE_SIZE 8192 -v -y "
         "/dados/malveroNOVO.fdb.log",
         "-c -I /dados/malvero.fbk /dados/malveroNOVO.fdb -USER SYSDBA -PAGE_SIZE 8192 -v -y "
         "/dados/malveroNOVO.fdb.log"},
        // "Manter o mesmo": sem -PAGE_SIZE e sem branco sobrando.
        {LinhaRestauracao(ferramentas(QString()), QStringLiteral("-c"), k, n),
         "/usr/bin/gbak -c /dados/malvero.fbk /dados/malveroNOVO.fdb -USER SYSDBA -PAS ****** -v -y "
         "/dados/malveroNOVO.fdb.log",
         "-c /dados/malvero.fbk /dados/malveroNOVO.fdb -USER SYSDBA -v -y /dados/malveroNOVO.fdb.log"},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(c.linha.Registro(), QString::fromUtf8(c.registro));
        // Splitting at blanks works because no single argument in this table contains one. It also
        // proves that an option string such as "-ignore -garbage" or "-PAGE_SIZE 8192" is passed
        // as two arguments.
        EXPECT_EQ(c.linha.Argumentos(), QString::fromUtf8(c.parametros).split(QLatin1Char(' ')));
        EXPECT_FALSE(c.linha.Registro().contains(QStringLiteral("s3gr3do")));
        EXPECT_EQ(c.linha.Ambiente().value(QStringLiteral("ISC_PASSWORD")), QStringLiteral("s3gr3do"));
    }
}

TEST(LinhaFerramenta, CaminhosChegamInteirosAFerramenta)
{
    // Brancos vão entre aspas no registro; aspas no nome (o Linux permite) não partem o argumento.
    const struct
    {
        const char *banco;
        // The record puts quotes around a text with blanks and leaves inner quotes as they are, so
        // it is meant for reading and cannot be split back into arguments.
        const char *registro;
    } casos[] = {
        {"/meus dados/x.fdb",
         "\"/opt/fire bird/gfix\" -v -full -n \"/meus dados/x.fdb\" -user \"DONO DB\" -password ******"},
        {"/d/a\" -z \"b.fdb",
         "\"/opt/fire bird/gfix\" -v -full -n \"/d/a\" -z \"b.fdb\" -user \"DONO DB\" -password ******"},
    };
    // The gbak path and the page option can stay empty because the validation line uses neither.
    TzFerramentas f{
        QStringLiteral("/opt/fire bird/gfix"), QString(), QStringLiteral("DONO DB"), QStringLiteral("a b"), {}};
    for (const auto &c : casos) {
        const QString banco = QString::fromUtf8(c.banco);
        const TzLinhaFerramenta l = LinhaValidacao(f, banco);
        EXPECT_EQ(l.Registro(), QString::fromUtf8(c.registro));
        EXPECT_EQ(l.Programa(), QStringLiteral("/opt/fire bird/gfix"));
        // The list is written out by hand, as splitting at blanks would break the path and "DONO
        // DB". Here the path must be one entry, without added quotes.
        EXPECT_EQ(l.Argumentos(), (QStringList{QStringLiteral("-v"), QStringLiteral("-full"), QStringLiteral("-n"),
                                               banco, QStringLiteral("-user"), QStringLiteral("DONO DB")}));
        EXPECT_EQ(l.Ambiente().value(QStringLiteral("ISC_PASSWORD")), QStringLiteral("a b"));
    }
}

TEST(LinhaFerramenta, OpcaoPageSize)
{
    // Index 0 gives no option, whatever its text says; for the other indexes tested the text
    // itself becomes the size.
    EXPECT_EQ(OpcaoPageSize(0, QStringLiteral("Manter o mesmo")), QString());
    EXPECT_EQ(OpcaoPageSize(1, QStringLiteral("4096")), QStringLiteral("-PAGE_SIZE 4096"));
    EXPECT_EQ(OpcaoPageSize(3, QStringLiteral("16384")), QStringLiteral("-PAGE_SIZE 16384"));
}
