/*
 * Replaces the program's dialogs with a queue of prepared answers. Tests append answers; when the
 * program asks something, the matching override logs the request, takes the front of the queue and
 * returns its answer. A request of another kind than the front, or one that meets an empty queue,
 * is a test failure. Verificar reports the answers left over, and Roteiro gives access to the
 * installed instance.
 */
#include "tests/comum/DialogosRoteiro.h"

#include <gtest/gtest.h>

DialogosRoteiro &DialogosRoteiro::Responder(zDialogos::Botao _ABotao, const QString &_AContendo)
{
    Resposta r;
    r.botao = _ABotao;
    r.contendo = _AContendo;
    FFila.append(r);
    return *this;
}

// An information box is answered like a question whose button is Ok, so Perguntar also checks that
// Ok is offered.
DialogosRoteiro &DialogosRoteiro::EsperarMensagem(const QString &_AContendo)
{
    return Responder(zDialogos::Botao::Ok, _AContendo);
}

DialogosRoteiro &DialogosRoteiro::ResponderSenha(std::optional<QString> _ASenha, const QString &_AContendo)
{
    Resposta r;
    r.tipo = Tipo::Senha;
    r.caminho = std::move(_ASenha);
    r.contendo = _AContendo;
    FFila.append(r);
    return *this;
}

DialogosRoteiro &DialogosRoteiro::ResponderArquivo(std::optional<QString> _ACaminho)
{
    Resposta r;
    r.tipo = Tipo::Arquivo;
    r.caminho = std::move(_ACaminho);
    FFila.append(r);
    return *this;
}

void DialogosRoteiro::Verificar()
{
    // EXPECT doesn't leave the function, so Limpar still runs and leftovers can't reach the next
    // test. The texts shown have to be collected before it clears them.
    EXPECT_TRUE(FFila.isEmpty()) << FFila.size() << " resposta(s) do roteiro não usada(s); mostrado: "
                                 << Textos().join(QStringLiteral(" | ")).toStdString();
    Limpar();
}

void DialogosRoteiro::Limpar()
{
    FFila.clear();
    mensagens.clear();
    dialogos.clear();
    senhas.clear();
}

QStringList DialogosRoteiro::Textos() const
{
    QStringList t;
    for (const auto &m : mensagens)
        t << m.texto;
    return t;
}

zDialogos::Botao DialogosRoteiro::Perguntar(const zDialogos::Mensagem &_AMensagem)
{
    mensagens.append(_AMensagem);
    // On a mismatch the queue stays untouched, so the answer still waiting is reported by
    // Verificar as well, unless a later request uses it.
    if (FFila.isEmpty() || FFila.constFirst().tipo != Tipo::Mensagem) {
        ADD_FAILURE() << "Diálogo inesperado: " << _AMensagem.texto.toStdString();
        return _AMensagem.padrao;
    }
    const Resposta r = FFila.takeFirst();
    if (!r.contendo.isEmpty()) {
        EXPECT_TRUE(_AMensagem.texto.contains(r.contendo))
            << "esperava \"" << r.contendo.toStdString() << "\" em \"" << _AMensagem.texto.toStdString() << "\"";
    }
    EXPECT_TRUE(_AMensagem.botoes.contains(r.botao))
        << "o diálogo \"" << _AMensagem.texto.toStdString() << "\" não tem o botão pedido";
    return r.botao;
}

std::optional<QString> DialogosRoteiro::EscolherArquivo(const zDialogos::DialogoArquivo &_ADialogo)
{
    dialogos.append(_ADialogo);
    if (FFila.isEmpty() || FFila.constFirst().tipo != Tipo::Arquivo) {
        ADD_FAILURE() << "Diálogo de arquivo inesperado: " << _ADialogo.titulo.toStdString();
        return std::nullopt;
    }
    return FFila.takeFirst().caminho;
}

std::optional<QString> DialogosRoteiro::PerguntarSenha(const zDialogos::PedidoSenha &_APedido)
{
    senhas.append(_APedido);
    if (FFila.isEmpty() || FFila.constFirst().tipo != Tipo::Senha) {
        ADD_FAILURE() << "Pedido de senha inesperado: " << _APedido.texto.toStdString();
        return std::nullopt;
    }
    const Resposta r = FFila.takeFirst();
    if (!r.contendo.isEmpty()) {
        EXPECT_TRUE(_APedido.texto.contains(r.contendo))
            << "esperava \"" << r.contendo.toStdString() << "\" em \"" << _APedido.texto.toStdString() << "\"";
    }
    return r.caminho;
}

DialogosRoteiro &Roteiro()
{
    // If another provider is in place, a new script with an empty queue replaces it. Instalar
    // takes over the pointer, so a second cast fetches the object back.
    auto *r = dynamic_cast<DialogosRoteiro *>(&zDialogos::Atual());
    if (!r) {
        zDialogos::Instalar(std::make_unique<DialogosRoteiro>());
        r = dynamic_cast<DialogosRoteiro *>(&zDialogos::Atual());
    }
    return *r;
}
