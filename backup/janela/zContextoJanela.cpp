/*
 * Lets the execution steps report to and ask through the backup window without knowing its
 * widgets. Calls arrive through the base class's virtual methods and end in a label, a progress
 * bar, a dialog or a job control. The window is held by reference, so it must outlive this object.
 */
#include "backup/janela/zContextoJanela.h"

#include "backup/janela/frmHibernar_U.h"
#include "backup/janela/zBackup_U.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>

void TzContextoJanela::Situacao(const QString &_ATexto)
{
    FJanela.Label7->setText(_ATexto);
    // repaint() draws at once, so the text shows even when a long step follows without returning
    // to the event loop.
    FJanela.Label7->repaint();
}

void TzContextoJanela::ProgressoMaximo(int _AMaximo) { FJanela.ProgressBarzBackup->setMaximum(_AMaximo); }

void TzContextoJanela::Progresso(int _AValor) { FJanela.ProgressBarzBackup->setValue(_AValor); }

void TzContextoJanela::MostrarProgresso(bool _AMostrar)
{
    if (_AMostrar) {
        FJanela.ProgressBarzBackup->show();
        return;
    }
    // Override cursors are stacked, so one restore could leave an hourglass behind; the loop
    // empties the stack.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    FJanela.ProgressBarzBackup->hide();
}

void TzContextoJanela::Atender()
{
    QCoreApplication::processEvents();
    TzContextoExecucao::Atender();
}

void TzContextoJanela::EtapasConcluidas()
{
    // Cliques que chegaram durante a execução encontram o tratador ainda desligado.
    QCoreApplication::processEvents();
    if (AoConcluirEtapas)
        AoConcluirEtapas();
}

QString TzContextoJanela::Titulo() const { return FJanela.windowTitle(); }

void TzContextoJanela::Informar(const QString &_ATexto, zDialogos::Tipo _ATipo)
{
    zDialogos::Informar(_ATexto, _ATipo, &FJanela);
}

zDialogos::Botao TzContextoJanela::Perguntar(const zDialogos::Mensagem &_AMensagem)
{
    zDialogos::Mensagem m = _AMensagem;
    m.pai = &FJanela;
    return zDialogos::Perguntar(m);
}

void TzContextoJanela::OferecerHibernacao() { ::OferecerHibernacao(&FJanela); }

void TzContextoJanela::ValorAcertado(const QString &_AChave, const QString &_AValor)
{
    // O controle que mostra a chave (o nome dele é a chave do job).
    if (auto *memo = FJanela.findChild<QPlainTextEdit *>(_AChave))
        memo->setPlainText(_AValor);
    else if (auto *linha = FJanela.findChild<QLineEdit *>(_AChave))
        linha->setText(_AValor);
}
