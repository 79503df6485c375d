#pragma once
#include "dbmender/zFirebirdConfCalculo.h"

#include <QDialog>
#include <QString>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

// Editor do firebird.conf: dimensiona a memória do servidor pela máquina, pelos usuários e
// pelo tamanho de página, mostra a proposta ao lado do que o arquivo tem e grava as quatro
// chaves depois de guardar uma cópia datada. Criado para uma exibição modal.
class TzfrmFirebirdConf : public QDialog
{
    Q_OBJECT

public:
    explicit TzfrmFirebirdConf(QWidget *_AOwner = nullptr);
    ~TzfrmFirebirdConf() override;

    // Controles (o objectName é o nome de cada um).
    QCheckBox *zCheckBoxEhServidor = nullptr;
    QCheckBox *zCheckBoxdedicado = nullptr;
    QLineEdit *zEditMemoria = nullptr;
    QLineEdit *zEditPerc = nullptr;
    QLabel *zLabelMemFB = nullptr;
    QLineEdit *zEditQuantCPU = nullptr;
    QListWidget *zCheckListBoxCPU = nullptr;
    QLineEdit *zEditDirFB = nullptr;
    QLineEdit *zEditArqFbConf = nullptr;
    QLineEdit *zEditServidor = nullptr;
    QLineEdit *zEditPorta = nullptr;
    QLineEdit *zEditArquivo = nullptr;
    QLineEdit *zEditUsuario = nullptr;
    QLineEdit *zEditSenha = nullptr;
    QLabel *zLabelInfoConexao = nullptr;
    QCheckBox *zCheckBoxClassic = nullptr;
    // Com o Classic marcado: um processo só, o espaço temporário comum a todas as conexões.
    QCheckBox *zCheckBoxSuperClassic = nullptr;
    QLineEdit *zEditQuantUsuario = nullptr;
    QLabel *zLabelConectados = nullptr;
    QComboBox *ComboBoxPageSize = nullptr;
    QLabel *LabelBase = nullptr;
    QLabel *LabelFireBird = nullptr;
    QLabel *LabelCfgAtual = nullptr;
    QPushButton *ButtonSalvarConfiguracoes = nullptr;
    QLabel *LabelButtonSalvarConfiguracoes = nullptr;
    QPlainTextEdit *Memo1 = nullptr;

    void DetectarServidor();
    void LerInfoBase();
    void LerConfAtual();
    void MarcarCPUs();
    void Calcular();
    void ButtonSalvarConfiguracoesClick();

    // Valores propostos, os que o arquivo tem agora e a linha de cada chave (-1: sem linha).
    int64_t FDefaultDbCachePages = 0;
    int64_t FSortMemBlockSize = 0;
    int64_t FSortMemUpperLimit = 0;
    int64_t fLockMemSize = 0;
    int64_t FCpuAffinityMask = 0;
    int64_t FFileSystemCacheThreshold = 0;
    int64_t FAntDefaultDbCachePages = 0;
    int64_t FAntSortMemBlockSize = 0;
    int64_t FAntSortMemUpperLimit = 0;
    int64_t FAntLockMemSize = 0;
    int64_t FAntCpuAffinityMask = 0;
    int64_t FAntFileSystemCacheThreshold = 0;
    int64_t FAntRemoteServicePort = 0;
    int64_t FixDefaultDbCachePages = -1;
    int64_t FixSortMemBlockSize = -1;
    int64_t FixSortMemUpperLimit = -1;
    int64_t FixLockMemSize = -1;
    int64_t FixCpuAffinityMask = -1;
    int64_t FixFileSystemCacheThreshold = -1;
    int64_t FixRemoteServicePort = -1;

protected:
    bool eventFilter(QObject *_AObjeto, QEvent *_AEvento) override;
    void showEvent(QShowEvent *_AEvento) override;

private:
    void montarControles();
    void ligarEventos();
    void habilitarSalvar(bool _AHabilitar);
    TzModoServidor modoServidor() const;
    void mostrarModo(TzModoServidor _AModo);
    void zCheckBoxServidorClick();
    void zEditMemoriaChange();
    void zEditQuantCPUChange();
    void ComboBoxPageSizeChange();

    // Parâmetros da última conexão tentada (para não reler a mesma base).
    QString FConexaoBanco;
    QString FConexaoUsuario;
    QString FConexaoSenha;
    bool FTemProposta = false;
    bool FCentralizada = false;
};
