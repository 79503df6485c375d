#pragma once
#include "dbmender/zRelatorioRecuperacao.h"

#include <QDialog>

class QPlainTextEdit;
class QTableWidget;

// O relatório de uma recuperação numa janela: a tabela das contagens e, abaixo, o que não
// ativou, o total e o veredito do gfix. Não é modal: o log continua à vista.
class TzfrmRelatorioRecuperacao : public QDialog
{
    Q_OBJECT

public:
    explicit TzfrmRelatorioRecuperacao(const TzRelatorioRecuperacao &_ARelatorio, QWidget *_AParent = nullptr);

    QTableWidget *GridTabelas = nullptr;
    QPlainTextEdit *MemoResumo = nullptr;
};
