#include "backup/janela/zfrmTarefa_U.h"
#include "tests/comum/DialogosRoteiro.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <gtest/gtest.h>

namespace {

TzTarefa Exemplo()
{
    TzTarefa t;
    t.Nome = QStringLiteral("diario.job");
    t.Programa = QStringLiteral("/opt/zmalvero/zMalveroBackup");
    t.PastaTrabalho = QStringLiteral("/opt/zmalvero/");
    t.Parametros = QStringLiteral("/srv/diario.zbk /auto");
    t.Comentario = QStringLiteral("backup malvero");
    t.Conta = QStringLiteral("suporte");
    t.PrimeiroDia = QDate(2026, 3, 2);
    t.Hora = QTime(12, 10);
    return t;
}

class PropriedadesTarefa : public ComDialogos
{
};

} // namespace

TEST_F(PropriedadesTarefa, PaginasMostramATarefa)
{
    TzfrmTarefa d(Exemplo());
    EXPECT_EQ(d.windowTitle(), "diario");
    ASSERT_EQ(d.PageControlTarefa->count(), 3);
    EXPECT_EQ(d.PageControlTarefa->tabText(0), "Tarefa");
    EXPECT_EQ(d.PageControlTarefa->tabText(1), "Agendar");
    EXPECT_EQ(d.PageControlTarefa->tabText(2), "Configurações");
    EXPECT_EQ(d.EditExecutar->text(), "/opt/zmalvero/zMalveroBackup");
    EXPECT_EQ(d.EditParametros->text(), "/srv/diario.zbk /auto");
    EXPECT_EQ(d.EditIniciarEm->text(), "/opt/zmalvero/");
    EXPECT_EQ(d.EditComentario->text(), "backup malvero");
    EXPECT_EQ(d.EditExecutarComo->text(), "suporte");
    EXPECT_TRUE(d.EditExecutarComo->isReadOnly());
    EXPECT_TRUE(d.CheckBoxHabilitada->isChecked());
    EXPECT_EQ(d.TimeEditHora->time(), QTime(12, 10));
    EXPECT_EQ(d.DateEditInicio->date(), QDate(2026, 3, 2));
    EXPECT_EQ(d.SpinBoxIntervalo->value(), 1);
    EXPECT_TRUE(d.CheckBoxParar->isChecked());
    EXPECT_EQ(d.SpinBoxHoras->value(), 72);
    EXPECT_EQ(d.findChildren<QPushButton *>().size(), 2) << "só OK e Cancelar, sem Aplicar";
    EXPECT_EQ(d.Tarefa(), Exemplo()) << "sem mexer, a tarefa volta igual";
}

TEST_F(PropriedadesTarefa, OkDevolveOQueFoiEditado)
{
    TzfrmTarefa d(Exemplo());
    d.open();
    d.EditParametros->setText(QStringLiteral("/srv/diario.zbk /auto /restore"));
    d.EditComentario->setText(QStringLiteral("noite"));
    d.CheckBoxHabilitada->setChecked(false);
    d.TimeEditHora->setTime(QTime(23, 45));
    d.DateEditInicio->setDate(QDate(2026, 4, 1));
    d.SpinBoxIntervalo->setValue(7);
    d.CheckBoxParar->setChecked(false);
    EXPECT_FALSE(d.SpinBoxHoras->isEnabled());
    d.ButtonOk->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    const TzTarefa t = d.Tarefa();
    EXPECT_EQ(t.Nome, "diario.job");
    EXPECT_EQ(t.Parametros, "/srv/diario.zbk /auto /restore");
    EXPECT_EQ(t.Comentario, "noite");
    EXPECT_FALSE(t.Habilitada);
    EXPECT_EQ(t.Hora, QTime(23, 45));
    EXPECT_EQ(t.PrimeiroDia, QDate(2026, 4, 1));
    EXPECT_EQ(t.IntervaloDias, 7);
    EXPECT_EQ(t.HorasLimite, 0);
    EXPECT_EQ(t.Conta, "suporte");
}

TEST_F(PropriedadesTarefa, ValorInvalidoMantemODialogoAberto)
{
    TzfrmTarefa d(Exemplo());
    d.open();
    d.EditExecutar->setText(QStringLiteral("zMalveroBackup"));
    Roteiro().EsperarMensagem(QStringLiteral("caminho completo"));
    d.ButtonOk->click();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(Roteiro().mensagens.value(0).tipo, zDialogos::Tipo::Erro);
    d.EditExecutar->setText(QStringLiteral("/opt/zmalvero/zMalveroBackup"));
    d.ButtonOk->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST_F(PropriedadesTarefa, CancelarDescarta)
{
    TzfrmTarefa d(Exemplo());
    d.open();
    d.TimeEditHora->setTime(QTime(1, 0));
    d.ButtonCancelar->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
}
