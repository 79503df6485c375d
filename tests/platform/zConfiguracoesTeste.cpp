#include "zConfiguracoes.h"
#include "zTesteUtil.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class Configuracoes : public ::testing::Test
{
protected:
    QTemporaryDir pasta;
    QString arquivo = pasta.filePath(QLatin1String(zConfiguracoes::NomeArquivo));
    void SetUp() override
    {
        limpar();
        qputenv(zConfiguracoes::AmbienteArquivo, arquivo.toUtf8());
    }
    void TearDown() override
    {
        limpar();
        qunsetenv(zConfiguracoes::AmbienteArquivo);
    }
    void limpar()
    {
        qunsetenv(zConfiguracoes::AmbienteSenhaPadrao);
        qunsetenv(zConfiguracoes::AmbienteCifra);
        qunsetenv(zConfiguracoes::AmbienteGruposInternos);
        zConfiguracoes::Recarregar();
    }
};

TEST_F(Configuracoes, PadroesSemArquivoNemAmbiente)
{
    EXPECT_EQ(zConfiguracoes::SenhaAdministradorPadrao(), QStringLiteral("quietbird"));
    EXPECT_EQ(zConfiguracoes::ChaveCifraCampos(), QByteArray::fromHex("370E52194408"));
    EXPECT_EQ(zConfiguracoes::GruposTrabalhoInternos().size(), 4);
}

TEST_F(Configuracoes, ArquivoDaPastaDoProgramaEAmbienteTemPrecedencia)
{
    zTesteUtil::Gravar(arquivo, "# comentario\n[geral]\nSenhaAdministradorPadrao = outra\r\nchavecifra=0102\n");
    zConfiguracoes::Recarregar();
    EXPECT_EQ(zConfiguracoes::SenhaAdministradorPadrao(), QStringLiteral("outra"));
    EXPECT_EQ(zConfiguracoes::ChaveCifraCampos(), QByteArray::fromHex("0102"));

    qputenv(zConfiguracoes::AmbienteSenhaPadrao, "doambiente");
    qputenv(zConfiguracoes::AmbienteGruposInternos, "A; B ;;");
    EXPECT_EQ(zConfiguracoes::SenhaAdministradorPadrao(), QStringLiteral("doambiente"));
    EXPECT_EQ(zConfiguracoes::GruposTrabalhoInternos(), (QStringList{"A", "B"}));
}

TEST_F(Configuracoes, ChaveHexadecimalInvalidaVoltaAoPadrao)
{
    qputenv(zConfiguracoes::AmbienteCifra, "zz");
    EXPECT_EQ(zConfiguracoes::ChaveCifraCampos(), QByteArray::fromHex("370E52194408"));
}

} // namespace
