/*
 * Modal dialog that edits one scheduled task. The constructor keeps the task in FTarefa and fills
 * three tabs of widgets from it; Tarefa() goes the other way, laying the widget values over
 * FTarefa. OK closes the dialog only when that rebuilt task passes Validar, and Editar wraps the
 * whole round trip, touching the caller's task only after acceptance. An editable field therefore
 * needs both halves: a widget filled in the constructor and a line in Tarefa() that reads it back.
 */
#include "backup/stages/zfrmTarefa_U.h"

#include "shared/zDialogos.h"
#include "shared/zExcecao.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// Returns the same pointer with its own type, so a widget can be created, named and assigned in
// one expression.
template <typename T> T *Nomeado(T *_AWidget, const char *_ANome)
{
    _AWidget->setObjectName(QString::fromLatin1(_ANome));
    return _AWidget;
}

QLineEdit *NovoEdit(const char *_ANome, const QString &_ATexto)
{
    auto *e = Nomeado(new QLineEdit, _ANome);
    e->setText(_ATexto);
    // setText leaves the cursor at the end, which would scroll a long path to its tail; position 0
    // shows its beginning.
    e->setCursorPosition(0);
    return e;
}

} // namespace

TzfrmTarefa::TzfrmTarefa(const TzTarefa &_ATarefa, QWidget *_APai) : QDialog(_APai), FTarefa(_ATarefa)
{
    setObjectName(QStringLiteral("zfrmTarefa"));
    setWindowTitle(zUnidadesTarefa::NomeSemJob(_ATarefa.Nome));
    setModal(true);

    PageControlTarefa = Nomeado(new QTabWidget, "PageControlTarefa");

    // Tarefa: o que roda, onde e como quem.
    auto *tarefa = new QWidget;
    auto *ft = new QFormLayout(tarefa);
    EditExecutar = NovoEdit("EditExecutar", _ATarefa.Programa);
    EditParametros = NovoEdit("EditParametros", _ATarefa.Parametros);
    EditIniciarEm = NovoEdit("EditIniciarEm", _ATarefa.PastaTrabalho);
    EditComentario = NovoEdit("EditComentario", _ATarefa.Comentario);
    EditExecutarComo = NovoEdit("EditExecutarComo", _ATarefa.Conta);
    // The account is display only: Tarefa() does not read this field, so the value in FTarefa is
    // what goes back.
    EditExecutarComo->setReadOnly(true);
    CheckBoxHabilitada =
        Nomeado(new QCheckBox(QStringLiteral("&Habilitada (a tarefa agendada é executada na hora especificada)")),
                "CheckBoxHabilitada");
    CheckBoxHabilitada->setChecked(_ATarefa.Habilitada);
    ft->addRow(QStringLiteral("&Executar:"), EditExecutar);
    ft->addRow(QStringLiteral("&Parâmetros:"), EditParametros);
    ft->addRow(QStringLiteral("&Iniciar em:"), EditIniciarEm);
    ft->addRow(QStringLiteral("&Comentários:"), EditComentario);
    ft->addRow(QStringLiteral("Executar como:"), EditExecutarComo);
    ft->addRow(new QLabel(QStringLiteral("Executada somente enquanto o usuário estiver conectado.")));
    ft->addRow(CheckBoxHabilitada);
    PageControlTarefa->addTab(tarefa, QStringLiteral("Tarefa"));

    // Agendar: diária, numa hora, a cada tantos dias a partir do primeiro.
    auto *agendar = new QWidget;
    auto *fa = new QFormLayout(agendar);
    TimeEditHora = Nomeado(new QTimeEdit(_ATarefa.Hora), "TimeEditHora");
    // The format hides the seconds but the widget still holds them, which is why Tarefa() rebuilds
    // the time.
    TimeEditHora->setDisplayFormat(QStringLiteral("HH:mm"));
    DateEditInicio = Nomeado(new QDateEdit(_ATarefa.PrimeiroDia), "DateEditInicio");
    DateEditInicio->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DateEditInicio->setCalendarPopup(true);
    SpinBoxIntervalo = Nomeado(new QSpinBox, "SpinBoxIntervalo");
    // The range must come before the value: a new QSpinBox stops at 99, so an interval of 120 set
    // first would be cut to 99. An incoming 0 is raised to 1.
    SpinBoxIntervalo->setRange(1, zUnidadesTarefa::MaxIntervaloDias);
    SpinBoxIntervalo->setValue(_ATarefa.IntervaloDias);
    SpinBoxIntervalo->setSuffix(QStringLiteral(" dia(s)"));
    fa->addRow(QStringLiteral("Agendar tarefa:"), new QLabel(QStringLiteral("Diariamente")));
    fa->addRow(QStringLiteral("&Hora de início:"), TimeEditHora);
    fa->addRow(QStringLiteral("&Data de início:"), DateEditInicio);
    fa->addRow(QStringLiteral("&A cada:"), SpinBoxIntervalo);
    PageControlTarefa->addTab(agendar, QStringLiteral("Agendar"));

    // Configurações: limite de duração de uma execução.
    auto *config = new QWidget;
    auto *fc = new QVBoxLayout(config);
    auto *linha = new QHBoxLayout;
    CheckBoxParar =
        Nomeado(new QCheckBox(QStringLiteral("&Parar a tarefa se ela for executada por:")), "CheckBoxParar");
    SpinBoxHoras = Nomeado(new QSpinBox, "SpinBoxHoras");
    SpinBoxHoras->setRange(1, zUnidadesTarefa::MaxHorasLimite);
    SpinBoxHoras->setSuffix(QStringLiteral(" hora(s)"));
    CheckBoxParar->setChecked(_ATarefa.HorasLimite > 0);
    // HorasLimite 0 means no limit, but the spin box starts at 1 and cannot show it. With 5 the
    // box is checked and shows 5; with 0 it is unchecked and holds the default of a new TzTarefa,
    // ready for when the user checks it.
    SpinBoxHoras->setValue(_ATarefa.HorasLimite > 0 ? _ATarefa.HorasLimite : TzTarefa{}.HorasLimite);
    // Set by hand because the connection below is made after setChecked and only reacts to later
    // changes.
    SpinBoxHoras->setEnabled(CheckBoxParar->isChecked());
    connect(CheckBoxParar, &QCheckBox::toggled, SpinBoxHoras, &QWidget::setEnabled);
    linha->addWidget(CheckBoxParar);
    linha->addWidget(SpinBoxHoras);
    linha->addStretch();
    fc->addLayout(linha);
    fc->addStretch();
    PageControlTarefa->addTab(config, QStringLiteral("Configurações"));

    ButtonOk = Nomeado(new QPushButton(QStringLiteral("OK")), "ButtonOk");
    ButtonOk->setDefault(true);
    ButtonCancelar = Nomeado(new QPushButton(QStringLiteral("Cancelar")), "ButtonCancelar");
    connect(ButtonOk, &QPushButton::clicked, this, &TzfrmTarefa::ButtonOkClick);
    connect(ButtonCancelar, &QPushButton::clicked, this, &QDialog::reject);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(ButtonOk);
    botoes->addWidget(ButtonCancelar);

    // The tabs and buttons were created without a parent; placing them in the dialog's layout
    // gives them one, so they are destroyed with the dialog.
    auto *principal = new QVBoxLayout(this);
    principal->addWidget(PageControlTarefa);
    principal->addLayout(botoes);
    resize(480, 340);
}

// Starts from FTarefa so that what has no editable widget, such as the name and the account,
// survives. Program and folder lose surrounding spaces; parameters and comment are taken as typed.
TzTarefa TzfrmTarefa::Tarefa() const
{
    TzTarefa t = FTarefa;
    t.Programa = EditExecutar->text().trimmed();
    t.Parametros = EditParametros->text();
    t.PastaTrabalho = EditIniciarEm->text().trimmed();
    t.Comentario = EditComentario->text();
    t.Habilitada = CheckBoxHabilitada->isChecked();
    // Drops seconds and milliseconds: 08:30:45 comes back as 08:30:00.
    t.Hora = QTime(TimeEditHora->time().hour(), TimeEditHora->time().minute());
    t.PrimeiroDia = DateEditInicio->date();
    t.IntervaloDias = SpinBoxIntervalo->value();
    // The check box decides: unchecked gives 0 whatever number the disabled spin box still holds.
    t.HorasLimite = CheckBoxParar->isChecked() ? SpinBoxHoras->value() : 0;
    return t;
}

// Validates the same value that Editar will read after acceptance. An EzErro is shown and returns
// before accept(), so the dialog stays open with everything typed.
void TzfrmTarefa::ButtonOkClick()
{
    try {
        zUnidadesTarefa::Validar(Tarefa());
    } catch (const EzErro &e) {
        // Fica aberto para o usuário corrigir o que digitou.
        zDialogos::MostrarErro(e.Mensagem(), this);
        return;
    }
    accept();
}

// Returns false and leaves _ATarefa untouched on cancel or close. True means OK was accepted, not
// that something changed. The dialog lives on the stack, so its widgets can still be read after
// exec() returns.
bool TzfrmTarefa::Editar(TzTarefa &_ATarefa, QWidget *_APai)
{
    TzfrmTarefa dialogo(_ATarefa, _APai);
    if (dialogo.exec() != QDialog::Accepted)
        return false;
    _ATarefa = dialogo.Tarefa();
    return true;
}
