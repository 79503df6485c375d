/*
 * Checks how TBackupItem splits a source line: Dir takes the part up to the last slash, while
 * FileName keeps the whole line, even for a folder or a mask.
 */
#include "backup/execucao/zBackupTipos.h"

#include <gtest/gtest.h>

namespace {

struct CasoItem
{
    const char *linha;
    const char *dir;
};

class ItemDeBackup : public ::testing::TestWithParam<CasoItem>
{
};

TEST_P(ItemDeBackup, PastaEArquivoDaLinha)
{
    const CasoItem c = GetParam();
    const TBackupItem item(QString::fromUtf8(c.linha));
    EXPECT_EQ(item.Dir, QString::fromUtf8(c.dir)) << c.linha;
    EXPECT_EQ(item.FileName, QString::fromUtf8(c.linha));
}

// The last slash is dropped, as in "/dados/erp/", except when it is the root or follows another
// slash: "/a//b" gives "/a//". A line without a slash gives an empty Dir.
INSTANTIATE_TEST_SUITE_P(Linhas, ItemDeBackup,
                         ::testing::Values(CasoItem{"/dados/erp/", "/dados/erp"},
                                           CasoItem{"/dados/erp/malvero.fdb", "/dados/erp"},
                                           CasoItem{"/dados/erp/*.fdb", "/dados/erp"}, CasoItem{"/malvero.fdb", "/"},
                                           CasoItem{"/", "/"}, CasoItem{"//servidor", "//"}, CasoItem{"/a//b", "/a//"},
                                           CasoItem{"relativo/pasta/", "relativo/pasta"}, CasoItem{"arquivo.txt", ""},
                                           CasoItem{"", ""}, CasoItem{"/home/usuário/ação/", "/home/usuário/ação"}));

} // namespace
