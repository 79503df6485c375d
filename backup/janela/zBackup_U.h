#pragma once
#include "backup/execucao/zContextoExecucao.h"
#include "backup/execucao/zJobBackup.h"
#include "backup/execucao/zResultadoExecucao.h"
#include "backup/motor/zExecucaoBackup.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class TzIniArquivo;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QSplitter;
class QTabWidget;
class QToolButton;
class QVBoxLayout;
class TfraFbBase;
class EzInterrupcao;

// A janela do zMalveroBackup: cada valor do job é um controle dela. Ela monta o job dos
// controles, roda a execução (backup/motor) e mostra o progresso e o fim dela.
class TzfrmBackup : public QWidget
{
    Q_OBJECT
public:
    explicit TzfrmBackup(QWidget *_APai = nullptr);
    ~TzfrmBackup() override;

    // Controles; os nomes (objectName) são as chaves do arquivo do job.
    QLabel *LabelFirebird;
    QScrollArea *ScrollBoxFb;
    QPushButton *ButtonAdd;
    QPushButton *ButtonDel;
    QLabel *LabelLinhaComando;
    QPlainTextEdit *MemoLinhaComando;
    QLabel *LabelBackup;
    QPlainTextEdit *MemoBackup;
    QLabel *LabelExclusao;
    QPlainTextEdit *MemoExclusao;
    QLabel *LabelDestino;
    QPlainTextEdit *EditDestino;
    QToolButton *ButtonProcurarDestino;
    QLabel *LabelMascara;
    QLineEdit *EditMascara;
    QLabel *LabelManterDias;
    QComboBox *ComboProtocolo; // "Protocolo": FTP ou SFTP; no job depois das outras chaves
    QLineEdit *EditManterDias; // "Manter backups por (dias)"; no job depois das outras chaves
    QCheckBox *CheckBoxDelLocal;
    QLabel *LabelUrlMonitoramento;
    QLineEdit *EditUrlMonitoramento; // "URL de monitoramento"; no job depois de EditManterDias
    QLabel *LabelSenhaZip;
    QLineEdit *EditSenhaZip;
    QCheckBox *CheckBoxHibernar;
    QCheckBox *CheckBoxUsar7Zip;
    QTabWidget *PageControl1;
    QWidget *TabSheet1;
    QCheckBox *CheckBoxCopiarServidor;
    QLineEdit *EditSenhaServidor;
    QLineEdit *EditUsuario;
    QLineEdit *EditHost;
    QLineEdit *EditDiretorio;
    QCheckBox *CheckBoxModoPassivo;
    // Só no S3, no job depois das outras chaves e só quando o job usa o S3 ou já as tinha.
    QLineEdit *EditRegiao;
    QCheckBox *CheckBoxS3Caminho; // endereçamento "host/bucket" (senão "bucket.host")
    QLineEdit *EditImutavelDias;  // "Imutável por (dias)": Object Lock; 0 é sem
    QWidget *TabSheet2;
    QCheckBox *CheckBoxEnviarEmail;
    QLineEdit *EditEmailSenha;
    QLineEdit *EditEmailUsuario;
    QLineEdit *EditEmailHost;
    QLineEdit *EditEmails;
    QLineEdit *EditDivdirAnexo;
    QCheckBox *CheckBoxAvisarFalha;
    QPushButton *ButtonAgendar;
    QPushButton *ButtonHistorico;       // não entra no job
    QPushButton *ButtonRestaurarBackup; // não entra no job
    QCheckBox *CheckBoxRestore;
    QCheckBox *CheckBoxVerificar; // "Verificar backups"; no job depois das outras chaves
    QPushButton *ButtonIniciarzBackup;
    QPushButton *ButtonCancelarzBackup;
    QProgressBar *ProgressBarzBackup;
    QLabel *Label7;
    QSplitter *SplitterPaineis;

    // O arquivo do job aberto (IniciarJob) ou gravado com outro nome ("Salvar como").
    const QString &NomeArquivo() const { return FNomeArquivo; }
    // A janela de uma execução sem ninguém ("/auto" com tela): nenhuma pergunta espera e o fechar
    // não oferece gravar o job. IniciarJob entra nele com "/auto".
    bool ModoAutomatico() const { return FModoAutomatico; }
    void UsarModoAutomatico() { FModoAutomatico = true; }
    // O job dos controles difere do que foi carregado ou gravado (o fechar pergunta se grava).
    bool Alterado() const { return FChanged; }

    // Quadros de conexão na ordem em que estão empilhados.
    QList<TfraFbBase *> Bases() const;
    // Novo quadro com os padrões, embaixo dos outros.
    TfraFbBase *AdicionarBase();

    // O protocolo escolhido é o S3: as caixas da página FTP dizem outra coisa.
    bool UsaS3() const;

    // A execução do job que os controles mostram, preparada com o contexto da janela e ainda
    // não começada; ButtonIniciarzBackupClick a roda. Uma etapa também roda sozinha nela.
    TzExecucaoBackup &NovaExecucao();
    // A execução em curso ou a última; sem nenhuma, uma nova.
    TzExecucaoBackup &Execucao();
    // O que a última execução devolveu (vazio antes da primeira).
    const TzResultadoExecucao &UltimoResultado() const;
    // Código de saída do modo automático (zFimExecucao.h): o da última execução, ou do job
    // que não pôde rodar.
    int CodigoSaida() const { return FCodigoSaida; }

    // Arquivo do job (zBackup_Configuracao.cpp).
    // O job que os controles mostram, com as senhas verdadeiras; e o job nos controles.
    TzJobBackup JobDaJanela() const;
    void MostrarJob(const TzJobBackup &_AJob);
    // Preenche a janela; true quando bases no formato antigo foram convertidas.
    bool CarregarConfiguracao(const QString &_AArquivo);
    // O mesmo com o job já lido.
    bool AplicarConfiguracao(TzIniArquivo _AIni);
    // As perguntas antes de gravar; nada no modo automático.
    void SalvarConfiguracao();
    // Grava sem perguntar; limpa FChanged.
    void GravarConfiguracao(const QString &_AArquivo);

    // Primeira ativação (zBackup_Inicio.cpp): arquivo do job, título, carga e modo de início.
    void IniciarJob(const QStringList &_AArgumentos);

    // Campos que podem ter um valor que não serve (zBackup_Campos.cpp), pelas legendas; para
    // executar, também o servidor vazio de um envio marcado (um job gravado pode estar pela metade).
    QStringList ProblemasDosCampos(bool _AParaExecutar) const;
    // EzJobInvalido com todos os problemas, antes de qualquer backup ou gravação.
    void ExigirCamposValidos(bool _AParaExecutar) const;
    // Ao sair de um campo com valor que não serve: o aviso que nomeia a legenda.
    void ConferirCampoAoSair(QLineEdit *_ACampo);

public slots:
    void ButtonAddClick();
    void ButtonDelClick();
    void ButtonProcurarDestinoClick();
    void ButtonCancelarzBackupClick();
    // Execução de um backup (zBackup_Execucao.cpp). O modo automático a chama direto, sem
    // sender(): quem precisar do botão usa ButtonIniciarzBackup.
    void ButtonIniciarzBackupClick();
    // Agenda a execução diária do job (zBackup_Agendar.cpp).
    void ButtonAgendarClick();
    // As execuções deste job no registro da primeira pasta de destino (zBackup_Historico.cpp).
    void ButtonHistoricoClick();
    // Abre a janela "Restaurar backup" (zBackup_Restaurar.cpp).
    void ButtonRestaurarBackupClick();

protected:
    void showEvent(QShowEvent *_AEvento) override;
    void closeEvent(QCloseEvent *_AEvento) override;
    // Vê as teclas antes do controle com o foco (F1).
    bool eventFilter(QObject *_AObjeto, QEvent *_AEvento) override;

private:
    QString FNomeArquivo;
    bool FChanged = false;
    bool FModoAutomatico = false;
    QWidget *FConteudoBases = nullptr;
    QVBoxLayout *FLayoutBases = nullptr;
    bool FAtivada = false;
    bool FConferindoCampo = false;
    int FCodigoSaida = 0;
    // A execução em curso, ou a última: o cancelamento e o fim a leem.
    std::unique_ptr<TzContextoExecucao> FContextoExecucao;
    std::unique_ptr<TzExecucaoBackup> FExecucao;
    // O job que nem começou a rodar (não se leu, campo que não serve): a falha dele.
    TzResultadoExecucao FSemExecucao;

    // As etapas de uma execução, em ordem; ButtonIniciarzBackupClick a chama.
    void ExecutarBackup();
    // Um sinal de fim parou a execução (zBackup_Interrupcao.cpp): o registro dela e o fim do
    // programa com o código da execução interrompida, sem perguntas.
    void TerminarInterrompido(const EzInterrupcao &_AInterrupcao);

    void CriarControles();
    void LigarEventos();
    void MarcarAlterado();
    void OrdenarPaginas();
    void CheckBoxServidorClick();
    void CheckBoxUsar7ZipClick();
    void AplicarRegraFTP();
    void AplicarRotulosProtocolo();
    void FormKeyDown();
    void DestruirBases();
    void FalharAutomatico(const std::exception &_AErro);
    void LigarConferenciaCampos();
    // Avisa e devolve false quando o caminho do job não sobrevive à linha da tarefa.
    bool JobAgendavel();
};
