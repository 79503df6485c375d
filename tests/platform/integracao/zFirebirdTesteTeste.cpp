#include "tests/comum/zFirebirdTeste.h"

// O próprio ambiente de integração: servidor no ar, banco do ERP criado pelo servidor e
// pelo motor embutido.
TEST(ServidorFirebirdDeTeste, CriaBancoErpPeloServidorEEmbutido)
{
    EXIGIR_FIREBIRD();
    zFirebirdTeste::PastaBancos pasta;
    ASSERT_TRUE(zFirebirdTeste::CriarBancoErp(pasta.Caminho("erp.fdb")));
    const QString saida = zFirebirdTeste::Isql(zFirebirdTeste::Conexao(pasta.Caminho("erp.fdb")),
                                               "select count(*) from USUARIOGRUPOUSU;\n");
    EXPECT_TRUE(saida.contains("2")) << saida.toStdString();

    ASSERT_TRUE(zFirebirdTeste::CriarBancoErp(pasta.Caminho("embutido.fdb"), false, true));
    const QString vazio = zFirebirdTeste::Isql(pasta.Caminho("embutido.fdb"), "select count(*) from WZJAVISO;\n");
    EXPECT_TRUE(vazio.contains("0")) << vazio.toStdString();
}
