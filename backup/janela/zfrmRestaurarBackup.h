#pragma once
#include "backup/compactacao/zConteudoArquivo.h"

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TzRestauracaoBackup;

// "Restaurar backup": abre um zip, um 7z (a senha pedida aqui) ou a primeira peça de um conjunto,
// confere o .sha256, lista os bancos e os arquivos com os tamanhos para marcar e restaura os
// marcados na pasta pedida, com a barra por bytes, o cancelamento e o relatório da linha de comando.
class TzfrmRestaurarBackup : public QDialog
{
    Q_OBJECT
public:
    explicit TzfrmRestaurarBackup(const QString &_APrograma7Zip, QWidget *_APai = nullptr);
    ~TzfrmRestaurarBackup() override;

    QLineEdit *EditArquivo;
    QPushButton *ButtonAbrir;
    QLabel *LabelSha256;
    QTreeWidget *TreeConteudo; // "Bancos" e "Arquivos", cada entrada com a sua marca
    QPushButton *ButtonRestaurar;
    QPushButton *ButtonCancelar;
    QProgressBar *ProgressBarRestauracao;
    QLabel *LabelStatus;
    QPlainTextEdit *MemoRelatorio;

    // Abre _AArquivo, pedindo a senha enquanto o 7z a recusa; false quando não abriu.
    bool Abrir(const QString &_AArquivo);
    // As entradas marcadas, na ordem do compactado.
    QList<TzEntradaArquivo> Escolhidas() const;
    bool Restaurando() const { return FRestaurando; }

    // Durante a restauração, fechar a janela é cancelar.
    void reject() override;

private:
    void ButtonAbrirClick();
    void ButtonRestaurarClick();
    void Listar();
    void Habilitar();

    QString FPrograma7Zip;
    QString FPasta;
    std::unique_ptr<TzRestauracaoBackup> FRestauracao;
    bool FRestaurando = false;
    bool FCancelar = false;
};
