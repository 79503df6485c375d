#pragma once
#include "shared/widgets/zAplicacao.h"
#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class QTimer;

// Contagem regressiva antes de hibernar: Sim pelo botão ou quando chega a zero; Não pelo botão.
// Fechar a janela não é nem Sim nem Não.
class TfrmHibernar : public QDialog
{
    Q_OBJECT
public:
    // Nenhum é o resultado de fechar (QDialog::Rejected).
    enum TResultado { Nenhum = 0, Sim = 1, Nao = 2 };

    explicit TfrmHibernar(QWidget *_ADono = nullptr);

    QLabel *Label1;
    QLabel *LabelEm;
    QPushButton *ButtonSim;
    QPushButton *ButtonNao;
    QTimer *Timer1;

public slots:
    // Um segundo a menos; em zero (ou menos) clica Sim.
    void Timer1Timer();

protected:
    void showEvent(QShowEvent *_AEvento) override;
    void hideEvent(QHideEvent *_AEvento) override;
};

// Quem pede a hibernação; vazio: Hibernar(false).
using TzPedidoHibernacao = std::function<void()>;

// Oferta do fim da execução: traz a aplicação à frente, mostra TfrmHibernar modal e, no Sim,
// pede a hibernação. Sem tela a pergunta vai à costura de diálogos, cujo modo automático
// responde Não e escreve o texto em stderr.
void OferecerHibernacao(QWidget *_ADono, bool _ASemTela = SemTelaInterativa(), const TzPedidoHibernacao &_APedido = {});
