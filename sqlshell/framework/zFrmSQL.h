#pragma once
#include "sqlshell/framework/zDMSQLDataSet.h"

#include <QMainWindow>
#include <QPointer>

class QAction;
class QLabel;
class QPlainTextEdit;
class QTableView;
class TzModeloResultado;

// Janela de comandos SQL do framework: o editor (comando ou script), Executar (Ctrl+Enter),
// a grade da última consulta com o número de linhas, as mensagens de cada comando e o Commit
// e o Rollback explícitos da transação do módulo de dados.
class TzFrmSQL : public QMainWindow
{
    Q_OBJECT
public:
    explicit TzFrmSQL(QWidget *_AOwner = nullptr, TzDMSQLDataSet *_ADados = zDMSQLDataSet);

public slots:
    // Executa a seleção do editor, ou todo o texto quando não há seleção.
    void Executar();
    void Commit();
    void Rollback();

protected:
    // Com alterações não confirmadas, pergunta se confirma, desfaz ou continua na janela.
    void closeEvent(QCloseEvent *_AEvento) override;

private:
    void AtualizarEstado();
    void AtualizarRotuloConsulta();
    void TerminarTransacao(bool _AConfirmar);
    void Registrar(const QString &_ALinha);
    QString Resumo(const TzResultadoComando &_AResultado) const;
    static QString ResumoErro(const TzExecucaoScript &_AExecucao);

    QPointer<TzDMSQLDataSet> FDados;
    TzModeloResultado *FModelo;
    QPlainTextEdit *MemoSQL;
    QTableView *GridResultado;
    QLabel *LabelLinhas;
    QPlainTextEdit *MemoMensagens;
    QLabel *LabelTransacao;
    QAction *AcaoExecutar;
    QAction *AcaoCommit;
    QAction *AcaoRollback;
};

extern QPointer<TzFrmSQL> zFrmSQL;
