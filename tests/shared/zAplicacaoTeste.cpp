/*
 * Runs an event whose handler throws through the application and checks that it ends as one error
 * box, then checks where dialog answers come from. The first two tests use a fixture whose dialogs
 * follow a script: expectations and answers are queued first, and the calls that follow take them
 * in order. The last test needs no script, because the automatic provider answers with the
 * message's default button and returns nothing for a file or a password.
 */
#include "shared/widgets/zAplicacao.h"
#include "shared/zExcecao.h"
#include "tests/comum/DialogosRoteiro.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

namespace {

// Objeto cujo tratador de evento lança, como um clique que falha.
class Lancador : public QObject
{
public:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User)
            throw EzErro(QStringLiteral("Falhou a ação"));
        return QObject::event(e);
    }
};

class Aplicacao : public ComDialogos
{
};

TEST_F(Aplicacao, ExcecaoDeTratadorViraCaixaDeErroComOTitulo)
{
    zDialogos::DefinirTituloAplicacao(QStringLiteral("zMalveroBackup"));
    Roteiro().EsperarMensagem(QStringLiteral("Falhou a ação"));
    Lancador l;
    QEvent ev(QEvent::User);
    // The exception has to stop before it leaves sendEvent; the event then counts as not handled,
    // hence false.
    EXPECT_FALSE(QCoreApplication::sendEvent(&l, &ev));
    ASSERT_EQ(Roteiro().mensagens.size(), 1);
    EXPECT_EQ(Roteiro().mensagens[0].tipo, zDialogos::Tipo::Erro);
    EXPECT_EQ(zDialogos::TituloAplicacao(), QStringLiteral("zMalveroBackup"));
}

TEST_F(Aplicacao, RoteiroEntregaAsRespostasNaOrdem)
{
    Roteiro().Responder(zDialogos::Botao::Sim, QStringLiteral("primeira")).ResponderArquivo(QStringLiteral("/tmp/x"));
    EXPECT_EQ(zDialogos::PerguntarSimNao(QStringLiteral("a primeira?")), zDialogos::Botao::Sim);
    EXPECT_EQ(zDialogos::EscolherPasta(QStringLiteral("Pasta"), QString()),
              std::optional<QString>(QStringLiteral("/tmp/x")));
    Roteiro().ResponderSenha(QStringLiteral("s"), QStringLiteral("b.7z")).ResponderSenha(std::nullopt);
    EXPECT_EQ(zDialogos::PerguntarSenha({}, QStringLiteral("Senha de b.7z:")),
              std::optional<QString>(QStringLiteral("s")));
    EXPECT_EQ(zDialogos::PerguntarSenha({}, QStringLiteral("de novo")), std::nullopt);
}

TEST(ProvedorAutomatico, RespondeOPadrao)
{
    auto p = zDialogos::CriarProvedorAutomatico();
    zDialogos::Mensagem m;
    m.texto = QStringLiteral("Deseja hibernar?");
    m.botoes = {zDialogos::Botao::Sim, zDialogos::Botao::Nao};
    // The default is the second button, so a provider that took the first one would fail here.
    m.padrao = zDialogos::Botao::Nao;
    EXPECT_EQ(p->Perguntar(m), zDialogos::Botao::Nao);
    EXPECT_FALSE(p->EscolherArquivo({}).has_value());
    EXPECT_FALSE(p->PerguntarSenha({}).has_value()) << "sem tela ninguém digita a senha";
}

} // namespace
