/*
 * Checks the dialog that counts down from 30 before hibernating, and the function that offers it.
 * Most tests call Timer1Timer directly, one call per second of the count, so none waits for the
 * real clock. Reaching zero answers the same as the Sim button, while Nao, Esc and closing the
 * window don't hibernate. OferecerHibernacao turns the answer into a call to the callback it
 * receives, or asks through the scripted message box when told there is no screen.
 */
#include "backup/janela/frmHibernar_U.h"
#include "tests/comum/DialogosRoteiro.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

class Hibernacao : public ComDialogos
{
};

// Aberta sem bloquear, como o diálogo fica na tela.
struct DialogoAberto
{
    // open() returns at once, unlike exec(), so the test can go on driving the visible dialog.
    DialogoAberto() { d.open(); }
    TfrmHibernar d;
};

} // namespace

TEST_F(Hibernacao, JanelaComoOUsuarioAVe)
{
    DialogoAberto a;
    TfrmHibernar &d = a.d;
    EXPECT_EQ(d.windowTitle(), "zBackup");
    EXPECT_EQ(d.size(), QSize(318, 170));
    EXPECT_EQ(d.minimumSize(), d.maximumSize()) << "tamanho fixo";
    EXPECT_TRUE(d.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(d.Label1->text(), "Hibernar em?");
    EXPECT_EQ(d.LabelEm->text(), "30");
    EXPECT_EQ(d.LabelEm->font().pixelSize(), 32);
    EXPECT_TRUE(d.LabelEm->alignment().testFlag(Qt::AlignHCenter));
    EXPECT_EQ(d.ButtonSim->text(), "Sim");
    EXPECT_EQ(d.ButtonNao->text(), "Não");
    // Focus on this button is what makes an Enter pressed right after opening answer no.
    EXPECT_EQ(d.focusWidget(), d.ButtonNao);
    EXPECT_EQ(d.Timer1->interval(), 1000);
    EXPECT_TRUE(d.Timer1->isActive());
}

TEST_F(Hibernacao, ContagemChegaAZeroEDaSim)
{
    DialogoAberto a;
    // 29 ticks take the label from 30 to 1 with the dialog still open; the thirtieth reaches zero
    // and closes it with Sim. No event loop runs in between, so the real timer adds no tick of its
    // own.
    for (int i = 0; i < 29; ++i)
        a.d.Timer1Timer();
    EXPECT_EQ(a.d.LabelEm->text(), "1");
    EXPECT_TRUE(a.d.isVisible()) << "ainda falta um segundo";
    a.d.Timer1Timer();
    EXPECT_FALSE(a.d.isVisible());
    EXPECT_EQ(a.d.result(), TfrmHibernar::Sim);
    EXPECT_FALSE(a.d.Timer1->isActive()) << "fechada, não conta mais";
}

TEST_F(Hibernacao, RespostasDoUsuario)
{
    struct Caso
    {
        const char *nome;
        std::function<void(TfrmHibernar &)> agir;
        int resultado;
    };
    const Caso casos[] = {
        {"Sim", [](TfrmHibernar &d) { d.ButtonSim->click(); }, TfrmHibernar::Sim},
        {"Não no meio da contagem",
         [](TfrmHibernar &d) {
             for (int i = 0; i < 10; ++i)
                 d.Timer1Timer();
             d.ButtonNao->click();
         },
         TfrmHibernar::Nao},
        {"Enter logo ao abrir", [](TfrmHibernar &d) { QTest::keyClick(&d, Qt::Key_Return); }, TfrmHibernar::Nao},
        {"fechar a janela", [](TfrmHibernar &d) { d.close(); }, TfrmHibernar::Nenhum},
        {"Esc", [](TfrmHibernar &d) { QTest::keyClick(&d, Qt::Key_Escape); }, TfrmHibernar::Nenhum},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        DialogoAberto a;
        // Overwrites the result left by opening, so the value read below must have been set by the
        // action itself.
        a.d.setResult(-1);
        c.agir(a.d);
        EXPECT_FALSE(a.d.isVisible());
        EXPECT_EQ(a.d.result(), c.resultado);
    }
}

// A oferta mostra o diálogo modal; a resposta vem pelo laço de eventos, como a do usuário.
TEST_F(Hibernacao, OfertaHibernaSoNoSim)
{
    struct Caso
    {
        const char *nome;
        std::function<void(TfrmHibernar &)> agir;
        // How many times the callback must run: once for a yes, zero for any other ending.
        int pedidos;
    };
    const Caso casos[] = {
        {"contagem até o fim",
         [](TfrmHibernar &d) {
             for (int i = 0; i < 30; ++i)
                 d.Timer1Timer();
         },
         1},
        {"Sim", [](TfrmHibernar &d) { d.ButtonSim->click(); }, 1},
        {"Não", [](TfrmHibernar &d) { d.ButtonNao->click(); }, 0},
        {"fechar", [](TfrmHibernar &d) { d.close(); }, 0},
    };
    QWidget principal;
    principal.show();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        int pedidos = 0;
        QString inicial;
        bool visto = false;
        // Queued before the offer because OferecerHibernacao blocks until the dialog closes; the
        // modal loop then runs this. The captured locals outlive that call, so taking them by
        // reference is valid.
        QTimer::singleShot(0, [&] {
            auto *d = qobject_cast<TfrmHibernar *>(QApplication::activeModalWidget());
            if (!d) {
                ADD_FAILURE() << "diálogo modal não apareceu";
                return;
            }
            visto = true;
            inicial = d->LabelEm->text();
            EXPECT_EQ(d->parentWidget(), &principal);
            c.agir(*d);
        });
        OferecerHibernacao(&principal, false, [&] { ++pedidos; });
        // Without this, a case expecting zero requests would also pass if the dialog had never
        // been driven.
        EXPECT_TRUE(visto);
        EXPECT_EQ(inicial, "30") << "cada oferta começa de novo";
        EXPECT_EQ(pedidos, c.pedidos);
        // The parent outlives all the cases, so a dialog not freed after its offer would still be
        // found among its children.
        EXPECT_TRUE(principal.findChildren<TfrmHibernar *>().isEmpty()) << "o diálogo é liberado";
    }
}

TEST_F(Hibernacao, SemTelaPerguntaPelaCosturaComNaoPadrao)
{
    int pedidos = 0;
    // The answer has to be scripted before the offer, which asks and gets its reply within the
    // same call.
    Roteiro().Responder(zDialogos::Botao::Nao, "Hibernar em?");
    OferecerHibernacao(nullptr, true, [&] { ++pedidos; });
    EXPECT_EQ(pedidos, 0);
    // ASSERT and not EXPECT, since constFirst() below requires a non-empty list.
    ASSERT_EQ(Roteiro().mensagens.size(), 1);
    EXPECT_EQ(Roteiro().mensagens.constFirst().padrao, zDialogos::Botao::Nao);

    Roteiro().Responder(zDialogos::Botao::Sim, "Hibernar em?");
    OferecerHibernacao(nullptr, true, [&] { ++pedidos; });
    // The counter wasn't reset: it stayed at 0 after the no, so 1 means that only the yes ran the
    // callback.
    EXPECT_EQ(pedidos, 1);
    EXPECT_TRUE(SemTelaInterativa()) << "os testes rodam na plataforma offscreen";
}
