#include "shared/zDevolucao.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(Devolucao, UmaVezSoPedidaOuAoSairMesmoComErro)
{
    int vezes = 0;
    {
        TzDevolucao d([&vezes] { ++vezes; });
        d.Agora();
        EXPECT_EQ(vezes, 1);
        d.Agora();
    }
    // Nem o segundo pedido nem a saída devolvem de novo.
    EXPECT_EQ(vezes, 1);

    try {
        TzDevolucao d([&vezes] { ++vezes; });
        throw std::runtime_error("falha");
    } catch (const std::runtime_error &) {}
    EXPECT_EQ(vezes, 2);
}

} // namespace
