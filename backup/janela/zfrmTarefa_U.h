#pragma once
#include "backup/agenda/zUnidadesTarefa.h"

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTimeEdit;

// Propriedades de uma tarefa agendada: páginas "Tarefa", "Agendar" e "Configurações", sem
// botão Aplicar; o OK só fecha com valores que viram unidades válidas.
class TzfrmTarefa : public QDialog
{
    Q_OBJECT
public:
    explicit TzfrmTarefa(const TzTarefa &_ATarefa, QWidget *_APai = nullptr);

    // A tarefa com os valores dos controles.
    TzTarefa Tarefa() const;

    // Mostra o diálogo modal; confirmado, _ATarefa recebe os valores.
    static bool Editar(TzTarefa &_ATarefa, QWidget *_APai = nullptr);

    QTabWidget *PageControlTarefa;
    QLineEdit *EditExecutar;
    QLineEdit *EditParametros;
    QLineEdit *EditIniciarEm;
    QLineEdit *EditComentario;
    QLineEdit *EditExecutarComo;
    QCheckBox *CheckBoxHabilitada;
    QTimeEdit *TimeEditHora;
    QDateEdit *DateEditInicio;
    QSpinBox *SpinBoxIntervalo;
    QCheckBox *CheckBoxParar;
    QSpinBox *SpinBoxHoras;
    QPushButton *ButtonOk;
    QPushButton *ButtonCancelar;

public slots:
    void ButtonOkClick();

private:
    TzTarefa FTarefa;
};
