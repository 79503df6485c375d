/*
 * Checks how a typed Firebird connection text is split into server, port and path, which texts are
 * refused, and how the path alone is read or replaced. Each test walks a table of texts and names
 * the current one with SCOPED_TRACE, so a failure shows its case. Refusal arrives as an EzErro
 * exception, while the functions that read or replace the path also accept an empty text.
 */
#include "sqlshell/framework/zConexaoTexto.h"
#include "shared/zExcecao.h"

#include <gtest/gtest.h>

namespace {

struct Caso
{
    const char *texto;
    TzConexaoTexto esperado;
};

TEST(ConexaoTexto, SeparaServidorPortaECaminho)
{
    // Porta is -1 when the text names no port, and Servidor is empty when the whole text is a
    // path. A leading slash makes it all path, so the colon in /dados/a:b.fdb splits nothing, and
    // colons inside brackets belong to the IPv6 address. Blanks around the parts are dropped.
    const Caso casos[] = {
        {"localhost/3050:/dados/erp.fdb", {"localhost", 3050, "/dados/erp.fdb"}},
        {"servidor:/dados/erp.fdb", {"servidor", -1, "/dados/erp.fdb"}},
        {"  10.0.0.5/3051 : /d/e.fdb  ", {"10.0.0.5", 3051, "/d/e.fdb"}},
        {"servidor:erp", {"servidor", -1, "erp"}},
        // Servidor Windows: o ":" da letra do disco é do caminho.
        {"win/3050:C:\\Malvero\\ERP.FDB", {"win", 3050, "C:\\Malvero\\ERP.FDB"}},
        {"/dados/erp.fdb", {"", -1, "/dados/erp.fdb"}},
        {"/dados/a:b.fdb", {"", -1, "/dados/a:b.fdb"}},
        {"erp", {"", -1, "erp"}},
        {"[::1]/3050:/d/erp.fdb", {"[::1]", 3050, "/d/erp.fdb"}},
        {"[fe80::1]:/d/erp.fdb", {"[fe80::1]", -1, "/d/erp.fdb"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        const TzConexaoTexto r = InterpretarConexao(QString::fromUtf8(c.texto));
        EXPECT_EQ(r.Servidor, c.esperado.Servidor);
        EXPECT_EQ(r.Porta, c.esperado.Porta);
        EXPECT_EQ(r.Caminho, c.esperado.Caminho);
    }
}

TEST(ConexaoTexto, RecusaPortaInvalidaECaminhoVazio)
{
    // Ports 0 and 65536 lie just outside the valid range of 1 to 65535. A slash with nothing after
    // it is an invalid port, not an absent one.
    const struct
    {
        const char *texto;
        const char *mensagem;
    } casos[] = {
        {"localhost/abc:/d.fdb", "Porta inválida: abc"},
        {"localhost/0:/d.fdb", "Porta inválida: 0"},
        {"localhost/65536:/d.fdb", "Porta inválida: 65536"},
        {"localhost/:/d.fdb", "Porta inválida"},
        {"localhost:", "Informe o caminho"},
        {"   ", "Informe o caminho"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        try {
            InterpretarConexao(QString::fromUtf8(c.texto));
            // Reached only when no exception came; without it an accepted text would pass
            // unnoticed.
            ADD_FAILURE() << "aceitou";
        } catch (const EzErro &e) {
            EXPECT_TRUE(e.Mensagem().contains(QString::fromUtf8(c.mensagem))) << e.Mensagem().toStdString();
        }
    }
}

TEST(ConexaoTexto, TrocarCaminhoMantemServidorEPorta)
{
    // Only the part after the separating colon changes. In " servidor : /d/erp.fdb " the outer
    // blanks go, the blank before the colon stays and the one after it leaves with the old path.
    // Without a server the new path replaces the whole text.
    const struct
    {
        const char *texto;
        const char *caminho; // o que CaminhoConexao lê
        const char *trocado; // com "/n/b.fdb"
    } casos[] = {
        {"localhost/3050:/d/erp.fdb", "/d/erp.fdb", "localhost/3050:/n/b.fdb"},
        {" servidor : /d/erp.fdb ", "/d/erp.fdb", "servidor :/n/b.fdb"},
        {"[::1]/3050:/d/erp.fdb", "/d/erp.fdb", "[::1]/3050:/n/b.fdb"},
        {"/dados/a:b.fdb", "/dados/a:b.fdb", "/n/b.fdb"},
        {"erp", "erp", "/n/b.fdb"},
        {"", "", "/n/b.fdb"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(CaminhoConexao(QString::fromUtf8(c.texto)), QString::fromUtf8(c.caminho));
        EXPECT_EQ(TrocarCaminhoConexao(QString::fromUtf8(c.texto), QStringLiteral("/n/b.fdb")),
                  QString::fromUtf8(c.trocado));
    }
}

} // namespace
