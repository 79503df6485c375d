/*
 * Shows one scheduled task in three pages and hands back an edited copy. The constructor fills the
 * controls from the received task, Tarefa() does the reverse, building a task from what the
 * controls hold at that moment, and ButtonOkClick validates that result before the dialog may
 * close as accepted. Editar wraps the whole cycle and writes to the caller's task only after an
 * accepted close, so cancelling leaves it as it was.
 */
#include "backup/janela/zfrmTarefa_U.h"

#include "shared/widgets/zControles.h"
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

// Texto longo (caminhos) visto do começo.
QLineEdit *EdicaoDoComeco(const QString &_ANome, const QString &_ATexto)
{
    QLineEdit *e = NovaEdicao(nullptr, _ANome, _ATexto);
    // Filling a QLineEdit leaves the cursor at the end, which scrolls a long path to its tail;
    // position 0 brings the start back into view.
    e->setCursorPosition(0);
    return e;
}

} // namespace

// FTarefa keeps the whole received task because some of its fields have no editable control;
// Tarefa() starts from that copy. Widgets are created without a parent and get one when a layout
// or the tab widget takes them, so one left out of both would never be freed by the dialog.
TzfrmTarefa::TzfrmTarefa(const TzTarefa &_ATarefa, QWidget *_APai) : QDialog(_APai), FTarefa(_ATarefa)
{
    setObjectName(QStringLiteral("zfrmTarefa"));
    setWindowTitle(zUnidadesTarefa::NomeSemJob(_ATarefa.Nome));
    setModal(true);

    PageControlTarefa = NovoNomeado<QTabWidget>(nullptr, QStringLiteral("PageControlTarefa"));

    // Tarefa: o que roda, onde e como quem.
    auto *tarefa = new QWidget;
    auto *ft = new QFormLayout(tarefa);
    EditExecutar = EdicaoDoComeco(QStringLiteral("EditExecutar"), _ATarefa.Programa);
    EditParametros = EdicaoDoComeco(QStringLiteral("EditParametros"), _ATarefa.Parametros);
    EditIniciarEm = EdicaoDoComeco(QStringLiteral("EditIniciarEm"), _ATarefa.PastaTrabalho);
    EditComentario = EdicaoDoComeco(QStringLiteral("EditComentario"), _ATarefa.Comentario);
    EditExecutarComo = EdicaoDoComeco(QStringLiteral("EditExecutarComo"), _ATarefa.Conta);
    // Shown for information only: Tarefa() does not read this control, so letting it be edited
    // would silently lose the typed text.
    EditExecutarComo->setReadOnly(true);
    CheckBoxHabilitada = NovaMarca(nullptr, QStringLiteral("CheckBoxHabilitada"),
                                   QStringLiteral("&Habilitada (a tarefa agendada é executada na hora especificada)"));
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
    TimeEditHora = NovoNomeado<QTimeEdit>(nullptr, QStringLiteral("TimeEditHora"));
    TimeEditHora->setTime(_ATarefa.Hora);
    TimeEditHora->setDisplayFormat(QStringLiteral("HH:mm"));
    DateEditInicio = NovoNomeado<QDateEdit>(nullptr, QStringLiteral("DateEditInicio"));
    DateEditInicio->setDate(_ATarefa.PrimeiroDia);
    DateEditInicio->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DateEditInicio->setCalendarPopup(true);
    SpinBoxIntervalo = NovoNomeado<QSpinBox>(nullptr, QStringLiteral("SpinBoxIntervalo"));
    // The range has to come before the value. A QSpinBox starts with 0 to 99, so a larger interval
    // set first would be cut to 99 even where MaxIntervaloDias allows it.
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
    CheckBoxParar = NovaMarca(nullptr, QStringLiteral("CheckBoxParar"),
                              QStringLiteral("&Parar a tarefa se ela for executada por:"));
    SpinBoxHoras = NovoNomeado<QSpinBox>(nullptr, QStringLiteral("SpinBoxHoras"));
    SpinBoxHoras->setRange(1, zUnidadesTarefa::MaxHorasLimite);
    SpinBoxHoras->setSuffix(QStringLiteral(" hora(s)"));
    CheckBoxParar->setChecked(_ATarefa.HorasLimite > 0);
    // HorasLimite 0 means no limit, which the spin box cannot show since it starts at 1. The
    // default of a fresh TzTarefa is offered instead, ready for when the box is ticked; while it
    // stays unticked, Tarefa() still returns 0.
    SpinBoxHoras->setValue(_ATarefa.HorasLimite > 0 ? _ATarefa.HorasLimite : TzTarefa{}.HorasLimite);
    // The toggled signal is connected only after the box got its first state, so the initial
    // enabling is done by hand.
    SpinBoxHoras->setEnabled(CheckBoxParar->isChecked());
    connect(CheckBoxParar, &QCheckBox::toggled, SpinBoxHoras, &QWidget::setEnabled);
    linha->addWidget(CheckBoxParar);
    linha->addWidget(SpinBoxHoras);
    linha->addStretch();
    fc->addLayout(linha);
    fc->addStretch();
    PageControlTarefa->addTab(config, QStringLiteral("Configurações"));

    ButtonOk = NovoBotao(nullptr, QStringLiteral("ButtonOk"), QStringLiteral("OK"));
    ButtonOk->setDefault(true);
    ButtonCancelar = NovoBotao(nullptr, QStringLiteral("ButtonCancelar"), QStringLiteral("Cancelar"));
    connect(ButtonOk, &QPushButton::clicked, this, &TzfrmTarefa::ButtonOkClick);
    connect(ButtonCancelar, &QPushButton::clicked, this, &QDialog::reject);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(ButtonOk);
    botoes->addWidget(ButtonCancelar);

    auto *principal = new QVBoxLayout(this);
    principal->addWidget(PageControlTarefa);
    principal->addLayout(botoes);
    resize(480, 340);
}

// Fields without a control, such as Nome and Conta, come through unchanged from FTarefa. Only the
// program and the working folder are trimmed; parameters and comment keep their spaces as typed.
TzTarefa TzfrmTarefa::Tarefa() const
{
    TzTarefa t = FTarefa;
    t.Programa = EditExecutar->text().trimmed();
    t.Parametros = EditParametros->text();
    t.PastaTrabalho = EditIniciarEm->text().trimmed();
    t.Comentario = EditComentario->text();
    t.Habilitada = CheckBoxHabilitada->isChecked();
    // Rebuilt from hour and minute because the editor shows only HH:mm: a loaded 02:30:45 comes
    // back as 02:30:00, the time the user saw.
    t.Hora = QTime(TimeEditHora->time().hour(), TimeEditHora->time().minute());
    t.PrimeiroDia = DateEditInicio->date();
    t.IntervaloDias = SpinBoxIntervalo->value();
    // The spin box keeps its number while disabled, so the tick decides: unticked with 72 in the
    // box gives 0, ticked gives 72.
    t.HorasLimite = CheckBoxParar->isChecked() ? SpinBoxHoras->value() : 0;
    return t;
}

void TzfrmTarefa::ButtonOkClick()
{
    try {
        // Validates the same value Editar will return, not the individual controls. Only EzErro is
        // handled here; other exceptions leave the slot.
        zUnidadesTarefa::Validar(Tarefa());
    } catch (const EzErro &e) {
        // Fica aberto para o usuário corrigir o que digitou.
        zDialogos::MostrarErro(e.Mensagem(), this);
        return;
    }
    accept();
}

bool TzfrmTarefa::Editar(TzTarefa &_ATarefa, QWidget *_APai)
{
    TzfrmTarefa dialogo(_ATarefa, _APai);
    if (dialogo.exec() != QDialog::Accepted)
        return false;
    // The dialog is already closed here but still alive on the stack, so its controls can be read.
    _ATarefa = dialogo.Tarefa();
    return true;
}
