#include "backup/execucao/zLinhaFirebirdAntiga.h"

#include <gtest/gtest.h>

namespace {

const char *const Ausente = nullptr;

struct CasoLinha
{
    const char *linha;
    const char *servidor;
    const char *porta;
    const char *base;
    const char *usuario; // nullptr: a linha não traz usuário
    const char *senha;
};

std::ostream &operator<<(std::ostream &_AS, const CasoLinha &_AC) { return _AS << '"' << _AC.linha << '"'; }

class LinhaFirebirdAntiga : public ::testing::TestWithParam<CasoLinha>
{
};

void ConferirOpcional(const std::optional<QString> &_AObtido, const char *_AEsperado, const char *_AQual)
{
    if (!_AEsperado) {
        EXPECT_FALSE(_AObtido.has_value()) << _AQual << ": " << _AObtido.value_or(QString()).toStdString();
        return;
    }
    ASSERT_TRUE(_AObtido.has_value()) << _AQual;
    EXPECT_EQ(*_AObtido, QString::fromUtf8(_AEsperado)) << _AQual;
}

TEST_P(LinhaFirebirdAntiga, Partes)
{
    const CasoLinha c = GetParam();
    const TzLinhaFirebirdAntiga r = LerLinhaFirebirdAntiga(QString::fromUtf8(c.linha));
    EXPECT_EQ(r.Servidor, QString::fromUtf8(c.servidor));
    EXPECT_EQ(r.Porta, QString::fromUtf8(c.porta));
    EXPECT_EQ(r.Base, QString::fromUtf8(c.base));
    ConferirOpcional(r.Usuario, c.usuario, "usuário");
    ConferirOpcional(r.Senha, c.senha, "senha");
}

INSTANTIATE_TEST_SUITE_P(
    Linhas, LinhaFirebirdAntiga,
    ::testing::Values(
        CasoLinha{"srv/3050:C:\\Dados\\malvero.fdb", "srv", "3050", "C:\\Dados\\malvero.fdb", Ausente, Ausente},
        CasoLinha{"C:\\Dados\\malvero.fdb", "", "", "C:\\Dados\\malvero.fdb", Ausente, Ausente},
        // Sem "/", o que vem antes do ":" (a partir da 3ª posição) é a porta.
        CasoLinha{"srv:C:\\Dados\\malvero.fdb", "", "srv", "C:\\Dados\\malvero.fdb", Ausente, Ausente},
        CasoLinha{"srv/3050:/dados/malvero.fdb", "srv", "3050", "/dados/malvero.fdb", Ausente, Ausente},
        // Uma linha que começa com "/" é um caminho local inteiro.
        CasoLinha{"/tmp/x.fdb", "", "", "/tmp/x.fdb", Ausente, Ausente},
        CasoLinha{"/dados/erp.fdb -USER joao -PAS s", "", "", "/dados/erp.fdb", "joao", "s"},
        CasoLinha{"/3050:C:\\x.fdb", "", "", "/3050:C:\\x.fdb", Ausente, Ausente},
        // "servidor:/caminho" e "servidor/porta:/caminho", como o texto da conexão os escreve.
        CasoLinha{"srv:/tmp/y.fdb", "srv", "", "/tmp/y.fdb", Ausente, Ausente},
        CasoLinha{"localhost:/var/lib/firebird/erp.fdb -user SYSDBA", "localhost", "", "/var/lib/firebird/erp.fdb",
                  "SYSDBA", Ausente},
        CasoLinha{"192.168.0.5/3051:/dados/erp.fdb", "192.168.0.5", "3051", "/dados/erp.fdb", Ausente, Ausente},
        CasoLinha{"srv/1:/dados/erp.fdb", "srv", "1", "/dados/erp.fdb", Ausente, Ausente},
        CasoLinha{"srv/:/dados/erp.fdb", "srv", "", "/dados/erp.fdb", Ausente, Ausente},
        // Uma letra antes de ":/" é a unidade de um caminho do Windows escrito com "/".
        CasoLinha{"C:/Dados/erp.fdb", "", "", "C:/Dados/erp.fdb", Ausente, Ausente},
        // Apelido do servidor: sem "/" depois do ":", como antes.
        CasoLinha{"srv:erp", "", "srv", "erp", Ausente, Ausente},
        // ":" na 2ª posição é a unidade, e fica na base.
        CasoLinha{"s:x", "", "", "s:x", Ausente, Ausente},
        CasoLinha{"srv/C:\\x.fdb", "srv", "", "C:\\x.fdb", Ausente, Ausente},
        CasoLinha{"srv/3050:C:\\x.fdb -USER joao -PAS segredo", "srv", "3050", "C:\\x.fdb", "joao", "segredo"},
        CasoLinha{"C:\\x.fdb -user Maria -pas SenhaMista", "", "", "C:\\x.fdb", "Maria", "SenhaMista"},
        CasoLinha{"C:\\x.fdb -Pas abc -UsEr ze", "", "", "C:\\x.fdb", "ze", "abc"},
        CasoLinha{"C:\\x.fdb -USER", "", "", "C:\\x.fdb", "", Ausente},
        CasoLinha{"C:\\x.fdb -PAS  dois", "", "", "C:\\x.fdb", Ausente, ""},
        // Só as palavras depois da primeira contam para as opções.
        CasoLinha{"-user", "", "", "-user", Ausente, Ausente}, CasoLinha{"", "", "", "", Ausente, Ausente},
        CasoLinha{" C:\\x.fdb", "", "", "", Ausente, Ausente}));

} // namespace
