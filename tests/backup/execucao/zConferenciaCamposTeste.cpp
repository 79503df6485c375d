/*
 * Checks the validators of form fields, which return no value when the field is acceptable and
 * otherwise a message that quotes the field's caption.
 */
#include "backup/execucao/zConferenciaCampos.h"

#include <gtest/gtest.h>

namespace {

TEST(ConferenciaCampos, InteiroNaoNegativoPelaLegenda)
{
    // Blank means not filled in and is accepted, and spaces around the number are ignored. Signs,
    // fractions, exponents and digits outside ASCII are refused, and so is 9999999999999999999,
    // which exceeds a signed 64-bit integer.
    const struct
    {
        const char *valor;
        bool serve;
    } casos[] = {{"", true},
                 {" ", true},
                 {"0", true},
                 {"1048576", true},
                 {" 42 ", true},
                 {"10M", false},
                 {"-1", false},
                 {"+3", false},
                 {"1.5", false},
                 {"1e6", false},
                 {"abc", false},
                 {"١٢", false},
                 {"9999999999999999999", false}};
    for (const auto &c : casos) {
        const auto p = ProblemaInteiroNaoNegativo(QStringLiteral("Dividir Anexo (b)"), QString::fromUtf8(c.valor),
                                                  QStringLiteral("Só dígitos."));
        EXPECT_EQ(!p.has_value(), c.serve) << c.valor;
        if (p) {
            EXPECT_EQ(*p, QStringLiteral("Valor inválido em \"Dividir Anexo (b)\": \"%1\". Só dígitos.")
                              .arg(QString::fromUtf8(c.valor)));
        }
    }
}

// An empty host matters only when its option is marked. Two spaces count as empty, and the message
// names both captions so that the user finds the fields.
TEST(ConferenciaCampos, ServidorVazioSoComAOpcaoMarcada)
{
    const QString ftp = QStringLiteral("Copiar p/ Servidor FTP");
    const QString host = QStringLiteral("Host (Nome ou IP)");
    EXPECT_FALSE(ProblemaServidorVazio(false, ftp, host, {}));
    EXPECT_FALSE(ProblemaServidorVazio(true, ftp, host, QStringLiteral("ftp.exemplo")));
    const auto p = ProblemaServidorVazio(true, ftp, host, QStringLiteral("  "));
    ASSERT_TRUE(p);
    EXPECT_TRUE(
        p->contains(QStringLiteral("\"Copiar p/ Servidor FTP\" está marcado e \"Host (Nome ou IP)\" está vazio")))
        << p->toStdString();
}

} // namespace
