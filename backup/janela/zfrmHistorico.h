#pragma once
#include "backup/execucao/zHistoricoExecucao.h"

#include <QDialog>

class QPlainTextEdit;
class QTableWidget;

// "Histórico": as execuções deste job, da mais nova para a mais antiga, e o bloco inteiro da
// selecionada, lidos do registro da primeira pasta de destino.
class TzfrmHistorico : public QDialog
{
    Q_OBJECT
public:
    TzfrmHistorico(const QList<TzExecucaoHistorico> &_AExecucoes, const QString &_AOrigem, QWidget *_APai = nullptr);

    // Lê o registro de _APasta (com "/" no fim) e mostra o histórico de _AJob, modal.
    static void Mostrar(const QString &_APasta, const QString &_AJob, QWidget *_APai);

    QTableWidget *GridExecucoes;
    QPlainTextEdit *MemoBloco;

private:
    void MostrarBloco();
    QList<TzExecucaoHistorico> FExecucoes;
};
