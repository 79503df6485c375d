/*
 * Checks the plain texts and settings of the backup e-mail: subject, body, sender and piece size,
 * each computed from its arguments alone.
 */
#include "backup/envio/zEnvioEmail.h"

#include <gtest/gtest.h>

namespace {

TEST(EnvioEmailTextos, AssuntoECorpo)
{
    EXPECT_EQ("zMalveroBackup 2401011200_docs.7z", AssuntoEmail("zMalveroBackup", "2401011200_docs.7z"));
    EXPECT_EQ("srv/3050:/a.fdb -USER SYSDBA\r\nsrv2/3050:/b.fdb -USER "
              "SYSDBA\r\n\r\n\r\n/home/x/\r\n/y/\r\n\r\n*.tmp\r\n\r\n/backup/",
              CorpoEmailBackup({"srv/3050:/a.fdb -USER SYSDBA", "srv2/3050:/b.fdb -USER SYSDBA"}, "/home/x/\r\n/y/",
                               "*.tmp", "/backup/"));
    // Each command line ends in its own \r\n, and three double breaks separate the four sections.
    // With everything empty, those six \r\n remain.
    EXPECT_EQ("\r\n\r\n\r\n\r\n\r\n\r\n", CorpoEmailBackup({}, "", "", ""));
}

TEST(EnvioEmailTextos, RemetenteETamanhoDaPeca)
{
    EXPECT_EQ("a@x.com", RemetenteDosEmails("a@x.com;b@x.com;c@x.com"));
    EXPECT_EQ("a@x.com", RemetenteDosEmails("a@x.com"));
    // The sender is whatever comes before the first ";", even if empty; a comma does not separate.
    EXPECT_EQ("", RemetenteDosEmails(";b@x.com"));
    EXPECT_EQ("a@x.com, b@x.com", RemetenteDosEmails("a@x.com, b@x.com"));

    const struct
    {
        // The whole text must be a number, so "10k" gives 0 rather than 10. The last row does not
        // fit in 32 bits.
        const char *texto;
        int64_t peca;
    } casos[] = {{"", 0},
                 {"0", 0},
                 {"abc", 0},
                 {"10k", 0},
                 {"1048576", 1048576},
                 {" 500 ", 500},
                 {"-3", -3},
                 {"5000000000", 5000000000LL}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(c.peca, TamanhoPecaDoTexto(c.texto));
    }
}

} // namespace
