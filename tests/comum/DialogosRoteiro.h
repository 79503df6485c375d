#pragma once
#include "shared/zDialogos.h"

#include <QList>
#include <QString>
#include <optional>

// Dublê da costura de diálogos: cada diálogo tem de ter sido esperado, na ordem.
// Um diálogo inesperado é uma falha do teste (e recebe a resposta padrão).
class DialogosRoteiro final : public zDialogos::Provedor
{
public:
    // A próxima mensagem recebe _ABotao; quando _AContendo não é vazio, o texto deve contê-lo.
    DialogosRoteiro &Responder(zDialogos::Botao _ABotao, const QString &_AContendo = {});
    // A próxima mensagem só informa (Ok).
    DialogosRoteiro &EsperarMensagem(const QString &_AContendo = {});
    // O próximo diálogo de arquivo ou pasta devolve _ACaminho (nullopt: cancelado).
    DialogosRoteiro &ResponderArquivo(std::optional<QString> _ACaminho);

    // Falha quando sobrou resposta não usada; limpa o roteiro e o registro.
    void Verificar();
    void Limpar();

    // Tudo o que foi mostrado, na ordem.
    QList<zDialogos::Mensagem> mensagens;
    QList<zDialogos::DialogoArquivo> dialogos;
    QStringList Textos() const;

    zDialogos::Botao Perguntar(const zDialogos::Mensagem &_AMensagem) override;
    std::optional<QString> EscolherArquivo(const zDialogos::DialogoArquivo &_ADialogo) override;

private:
    struct Resposta
    {
        bool arquivo = false;
        zDialogos::Botao botao = zDialogos::Botao::Ok;
        QString contendo;
        std::optional<QString> caminho;
    };
    QList<Resposta> FFila;
};

// O roteiro instalado pelo main dos testes.
DialogosRoteiro &Roteiro();

// Base de fixture que verifica o roteiro ao fim de cada teste.
#include <gtest/gtest.h>
class ComDialogos : public ::testing::Test
{
protected:
    void SetUp() override { Roteiro().Limpar(); }
    void TearDown() override { Roteiro().Verificar(); }
};
