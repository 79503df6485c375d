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
    // O próximo pedido de senha devolve _ASenha (nullopt: cancelado); _AContendo como em Responder.
    DialogosRoteiro &ResponderSenha(std::optional<QString> _ASenha, const QString &_AContendo = {});

    // Falha quando sobrou resposta não usada; limpa o roteiro e o registro.
    void Verificar();
    void Limpar();

    // Tudo o que foi mostrado, na ordem.
    QList<zDialogos::Mensagem> mensagens;
    QList<zDialogos::DialogoArquivo> dialogos;
    QList<zDialogos::PedidoSenha> senhas;
    QStringList Textos() const;

    zDialogos::Botao Perguntar(const zDialogos::Mensagem &_AMensagem) override;
    std::optional<QString> EscolherArquivo(const zDialogos::DialogoArquivo &_ADialogo) override;
    std::optional<QString> PerguntarSenha(const zDialogos::PedidoSenha &_APedido) override;

private:
    enum class Tipo { Mensagem, Arquivo, Senha };
    struct Resposta
    {
        Tipo tipo = Tipo::Mensagem;
        zDialogos::Botao botao = zDialogos::Botao::Ok;
        QString contendo;
        std::optional<QString> caminho; // ou a senha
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
