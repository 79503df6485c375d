#include "backup/envio/zAvisosRede.h"

#include <gtest/gtest.h>

namespace {

// Cada texto uma vez por coleta; a coleta de dentro recebe enquanto vive, depois volta a de fora;
// sem coleta o aviso some.
TEST(AvisosRede, UmaVezCadaNaColetaMaisNova)
{
    AvisarRede(QStringLiteral("ninguém ouve"));
    QStringList fora;
    const TzColetaAvisosRede externa([&fora](const QString &_A) { fora << _A; });
    AvisarRede(QStringLiteral("a"));
    AvisarRede(QStringLiteral("a"));
    {
        QStringList dentro;
        const TzColetaAvisosRede interna([&dentro](const QString &_A) { dentro << _A; });
        AvisarRede(QStringLiteral("b"));
        EXPECT_EQ(dentro, QStringList{QStringLiteral("b")});
    }
    AvisarRede(QStringLiteral("c"));
    EXPECT_EQ(fora, QStringList({QStringLiteral("a"), QStringLiteral("c")}));
}

} // namespace
