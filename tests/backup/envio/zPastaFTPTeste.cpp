#include "backup/envio/zPastaFTP.h"

#include <gtest/gtest.h>

namespace {

TEST(PastaFTP, BarrasInvertidasViramBarras)
{
    EXPECT_EQ("backup/diario", PastaFTPComBarras("backup\\diario"));
    EXPECT_EQ("/a/b/", PastaFTPComBarras("\\a/b\\"));
    EXPECT_EQ("", PastaFTPComBarras(""));
}

TEST(PastaFTP, NiveisNaOrdemComOsVaziosDoMeioEDoComeco)
{
    const struct
    {
        const char *pasta;
        QStringList niveis;
    } casos[] = {
        {"", {}},
        {"backup", {"backup"}},
        {"backup/diario", {"backup", "diario"}},
        {"backup/diario/", {"backup", "diario"}},
        {"/backup", {"", "backup"}},
        {"a//b", {"a", "", "b"}},
        {"/", {""}},
        {"a//", {"a", ""}},
        {"com espaço/ç", {"com espaço", "ç"}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.pasta);
        EXPECT_EQ(c.niveis, NiveisPastaFTP(c.pasta));
    }
}

} // namespace
