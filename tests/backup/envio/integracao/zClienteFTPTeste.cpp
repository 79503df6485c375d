#include "backup/envio/zClienteFTP.h"
#include "backup/envio/zRecusaServidor.h"
#include "tests/backup/apoio/zServidorFTPTeste.h"
#include "tests/comum/zTesteUtil.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ClienteFTP : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(servidor.NoAr());
        cliente.Host = "127.0.0.1";
        cliente.Porta = servidor.Porta();
        cliente.Usuario = servidor.Usuario();
        cliente.Senha = servidor.Senha();
    }
    TzServidorFTPTeste servidor;
    TzClienteFTP cliente;
};

// Recusa do servidor e falha de rede são exceções diferentes: só a recusa leva a criar a pasta.
TEST_F(ClienteFTP, RecusaEFalhaDeRedeSaoDistintas)
{
    cliente.Conectar();
    try {
        cliente.MudarPasta("nao-existe");
        FAIL() << "entrou numa pasta que não existe";
    } catch (const EzRecusaServidor &e) {
        EXPECT_EQ(550, e.Codigo());
    }
    cliente.CriarPasta("nova");
    cliente.MudarPasta("nova");
    EXPECT_THROW(cliente.CriarPasta("nova/../nova"), EzRecusaServidor);

    TzClienteFTP outro;
    outro.Host = "127.0.0.1";
    outro.Porta = PortaSemServidor();
    try {
        outro.Conectar();
        FAIL() << "conectou numa porta sem servidor";
    } catch (const EzRecusaServidor &) {
        FAIL() << "falha de rede tomada por recusa";
    } catch (const EzErro &) {}
    EXPECT_FALSE(outro.Conectado());
}

// Uma sessão que caiu entre dois comandos seria reaberta pelo libcurl na pasta do login; o
// arquivo não pode ser dado como gravado na pasta escolhida.
TEST_F(ClienteFTP, SessaoQueCaiuEntreComandosNaoEReabertaEmSilencio)
{
    QTemporaryDir local;
    zTesteUtil::Gravar(local.filePath("a.zip"), "conteudo");
    cliente.Conectar();
    cliente.CriarPasta("destino");
    cliente.MudarPasta("destino");
    servidor.DerrubarSessoes();

    EXPECT_THROW(cliente.Armazenar(local.filePath("a.zip"), "a.zip"), EzErro);
    EXPECT_FALSE(QFile::exists(servidor.Raiz() + "/destino/a.zip"));
}

// O SIZE diz o que está no servidor: o envio confere com ele antes de dar o nome ao arquivo.
TEST_F(ClienteFTP, TamanhoDoArquivoRemotoPeloSize)
{
    QTemporaryDir local;
    zTesteUtil::Gravar(local.filePath("a.zip"), QByteArray(70000, 'z'));
    cliente.Conectar();
    cliente.CriarPasta("t");
    cliente.MudarPasta("t");
    cliente.Armazenar(local.filePath("a.zip"), "a.zip");
    EXPECT_EQ(cliente.Tamanho("a.zip"), 70000);
    // Alterado no servidor por outro: o tamanho é o de lá.
    zTesteUtil::Gravar(servidor.Raiz() + "/t/a.zip", "curto");
    EXPECT_EQ(cliente.Tamanho("a.zip"), 5);
    EXPECT_THROW(cliente.Tamanho("falta.zip"), EzErro);
    // A sessão segue na mesma pasta depois das perguntas.
    cliente.Armazenar(local.filePath("a.zip"), "b.zip");
    EXPECT_EQ(QFileInfo(servidor.Raiz() + "/t/b.zip").size(), 70000);
}

// Quebras de linha num nome virariam outro comando na conexão de controle.
TEST_F(ClienteFTP, NomeComQuebraDeLinhaNaoViraComando)
{
    cliente.Conectar();
    ASSERT_TRUE(QDir().mkpath(servidor.Raiz() + "/fica"));
    EXPECT_THROW(cliente.MudarPasta("x\r\nRMD fica"), EzErro);
    EXPECT_THROW(cliente.CriarPasta("y\nRMD fica"), EzErro);
    EXPECT_TRUE(QDir(servidor.Raiz() + "/fica").exists());
    EXPECT_FALSE(servidor.Log().contains("RMD"));
}

} // namespace
