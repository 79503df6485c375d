/*
 * Asks whether to hibernate at the end of a run and carries out the request on a yes. With a
 * screen, a modal dialog counts down and accepts by itself at zero; without one, the question goes
 * through the shared dialog functions. The timer runs only while the dialog is visible, and the
 * remaining seconds live in the label's text, which each tick reads back and rewrites.
 */
#include "backup/janela/frmHibernar_U.h"

#include "backup/execucao/zContextoExecucao.h"
#include "shared/widgets/zControles.h"
#include "shared/zDialogos.h"
#include "shared/zUtilSistema.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// One tick per second, so an unanswered dialog accepts after about 30 seconds.
constexpr int SegundosIniciais = 30;
}

TfrmHibernar::TfrmHibernar(QWidget *_ADono) : QDialog(_ADono)
{
    setObjectName(QStringLiteral("frmHibernar"));
    setWindowTitle(QStringLiteral("zBackup"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(318, 170);

    Label1 = NovoRotulo(this, QStringLiteral("Hibernar em?"), nullptr, QStringLiteral("Label1"));

    LabelEm = NovoRotulo(this, QString::number(SegundosIniciais), nullptr, QStringLiteral("LabelEm"));
    LabelEm->setAlignment(Qt::AlignCenter);
    QFont grande = LabelEm->font();
    grande.setPixelSize(32);
    LabelEm->setFont(grande);

    ButtonSim = NovoBotao(this, QStringLiteral("ButtonSim"), QStringLiteral("Sim"));
    ButtonNao = NovoBotao(this, QStringLiteral("ButtonNao"), QStringLiteral("Não"));
    ButtonNao->setDefault(true);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(ButtonSim);
    botoes->addWidget(ButtonNao);
    botoes->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(LabelEm, 1);
    layout->addLayout(botoes);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);

    connect(ButtonSim, &QPushButton::clicked, this, [this] { done(Sim); });
    connect(ButtonNao, &QPushButton::clicked, this, [this] { done(Nao); });
    connect(Timer1, &QTimer::timeout, this, &TfrmHibernar::Timer1Timer);
}

// The label is the only counter, so its text must stay a plain number: anything else reads as 0,
// becomes -1 and accepts at once.
void TfrmHibernar::Timer1Timer()
{
    const int resta = LabelEm->text().toInt() - 1;
    LabelEm->setText(QString::number(resta));
    // Going through the button gives a timeout the same path as a user's click, done(Sim), which
    // hides the dialog and so stops the timer.
    if (resta <= 0)
        ButtonSim->click();
}

void TfrmHibernar::showEvent(QShowEvent *_AEvento)
{
    QDialog::showEvent(_AEvento);
    // Enter logo ao abrir responde Não.
    ButtonNao->setFocus(Qt::OtherFocusReason);
    // Starts the ticks but does not reset the label. OferecerHibernacao builds a new dialog for
    // each offer, so each one begins at the full count.
    Timer1->start();
}

void TfrmHibernar::hideEvent(QHideEvent *_AEvento)
{
    Timer1->stop();
    QDialog::hideEvent(_AEvento);
}

// Closing the dialog returns Rejected, which differs from Sim, so it counts as a refusal just like
// Não.
void OferecerHibernacao(QWidget *_ADono, bool _ASemTela, const TzPedidoHibernacao &_APedido)
{
    bool sim = false;
    if (_ASemTela) {
        zDialogos::Mensagem m = PerguntaHibernacao();
        m.pai = _ADono;
        sim = zDialogos::Perguntar(m) == zDialogos::Botao::Sim;
    } else {
        // Without an owner there is no window to raise, and the dialog opens on its own.
        if (QWidget *janela = _ADono ? _ADono->window() : nullptr) {
            janela->raise();
            janela->activateWindow();
        }
        TfrmHibernar dialogo(_ADono);
        sim = dialogo.exec() == TfrmHibernar::Sim;
    }
    if (!sim)
        return;
    // The dialog has already been destroyed by its scope when the request is made.
    if (_APedido)
        _APedido();
    else
        Hibernar(false);
}
