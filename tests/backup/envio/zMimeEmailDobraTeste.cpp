#include "backup/envio/zMimeEmailDobra.h"

#include "shared/zExcecao.h"

#include <gtest/gtest.h>

namespace {

TEST(MimeEmailDobra, DobraNoSeparadorQuandoNaoCabe)
{
    EXPECT_EQ("X: a, b; c d", DobrarCabecalho("X", {"a", ", b", "; c", " d"}));
    const QByteArray longo(60, 'p');
    // O separador fica no fim da linha; o branco dele começa a seguinte.
    EXPECT_EQ("Cc: " + longo + ",\r\n " + longo + ";\r\n " + longo + "\r\n " + longo,
              DobrarCabecalho("Cc", {longo, ", " + longo, "; " + longo, " " + longo}));
    // Uma parte maior que a linha fica inteira: não há onde dobrar.
    const QByteArray enorme(120, 'e');
    EXPECT_EQ("X: a\r\n " + enorme, DobrarCabecalho("X", {"a", " " + enorme}));
}

TEST(MimeEmailDobra, LinhaAcimaDe998EErro)
{
    EXPECT_NO_THROW(ConferirLinhasCabecalho("X: " + QByteArray(995, 'a') + "\r\n " + QByteArray(997, 'b')));
    EXPECT_THROW(ConferirLinhasCabecalho("X: " + QByteArray(996, 'a')), EzErro);
    EXPECT_THROW(ConferirLinhasCabecalho("X: a\r\n " + QByteArray(998, 'b')), EzErro);
}

} // namespace
