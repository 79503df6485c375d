#include "backup/execucao/zLinhaComando.h"

#include <gtest/gtest.h>

namespace {

struct CasoLinha
{
    const char *linha;
    const char *arquivo; // vazio: nada a iniciar
    const char *programa;
    QStringList argumentos;
    const char *pasta;
};

std::ostream &operator<<(std::ostream &_AS, const CasoLinha &_AC) { return _AS << _AC.linha; }

class LinhaDeComando : public ::testing::TestWithParam<CasoLinha>
{
};

TEST_P(LinhaDeComando, ProgramaArgumentosEPasta)
{
    const CasoLinha &c = GetParam();
    const TzLinhaComando r = InterpretarLinhaComando(QString::fromUtf8(c.linha), QStringLiteral("/atual"));
    EXPECT_EQ(r.Arquivo, QString::fromUtf8(c.arquivo));
    if (!*c.arquivo)
        return;
    EXPECT_EQ(r.Programa, QString::fromUtf8(c.programa));
    EXPECT_EQ(r.Argumentos, c.argumentos);
    EXPECT_EQ(r.Pasta, QString::fromUtf8(c.pasta));
}

const CasoLinha CasosLinha[] = {
    // Script entre aspas com branco no nome: roda pelo sh, na pasta do script.
    {"\"/scripts/parar servico.sh\" agora",
     "/scripts/parar servico.sh",
     "/bin/sh",
     {"sh", "/scripts/parar servico.sh", "agora"},
     "/scripts/"},
    {"/tools/copia /s", "/tools/copia", "/tools/copia", {"/tools/copia", "/s"}, "/tools/"},
    // A extensão do script não distingue caixa.
    {"/tools/Limpa.SH", "/tools/Limpa.SH", "/bin/sh", {"sh", "/tools/Limpa.SH"}, "/tools/"},
    // Relativo: à pasta atual, nunca procurado no PATH.
    {"bin/tarefa -x", "/atual/bin/tarefa", "/atual/bin/tarefa", {"bin/tarefa", "-x"}, "/atual/bin/"},
    {"notepad", "/atual/notepad", "/atual/notepad", {"notepad"}, "/atual"},
    {"sub/s.sh a", "/atual/sub/s.sh", "/bin/sh", {"sh", "/atual/sub/s.sh", "a"}, "/atual/sub/"},
    // Aspas sem par: o resto da linha é o programa.
    {"\"/a b", "/a b", "/a b", {"/a b"}, "/"},
    {"", "", "", {}, ""},
    {" /tools/x", "", "", {}, ""},
};

INSTANTIATE_TEST_SUITE_P(Tabela, LinhaDeComando, ::testing::ValuesIn(CasosLinha));

} // namespace
