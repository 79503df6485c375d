#pragma once
#include "backup/envio/zEnvioFTP.h"
#include "backup/envio/zEnvioS3.h"
#include "backup/execucao/zAndamentoExecucao.h"
#include "backup/execucao/zBackupTipos.h"
#include "backup/execucao/zContextoEtapa.h"
#include "backup/execucao/zFalhaExecucao.h"
#include "backup/execucao/zJobBackup.h"
#include "backup/execucao/zPastaDestino.h"
#include "backup/execucao/zRegistroExecucao.h"
#include "backup/retencao/zGuardadosJob.h"
#include "platform/zArquivoSeguro.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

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
struct TCronometro;

// A janela do zMalveroBackup: cada valor do job é um controle dela, e ela guarda o estado de
// uma execução (etapas em curso, cancelamento, erros e saídas das ferramentas). As etapas são
// métodos desta classe, cada uma no seu .cpp.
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

    // Campos do job e da execução.
    QString FNomeArquivo;
    QString FDirDestino; // linha 0 dos destinos, com "/" no fim
    QString FLogCmd;     // saída do 7-Zip e das linhas de comando, linhas separadas por CR LF
    QString FFile7Zip;
    TzFalhasExecucao FFalhas; // as falhas da execução, na ordem
    QString FAvisos;          // avisos da execução que não são falhas (destino aberto a outros usuários)
    QString FPassword;
    bool FModoAutomatico = false;
    bool FChanged = false;
    bool EmZip = false;
    bool EmFTP = false;
    bool Em7Zip = false;
    bool Cancel7Zip = false;
    // Código de saída do modo automático (zFimExecucao.h): o da última execução, ou do job
    // que não pôde rodar.
    int FCodigoSaida = 0;
    // Registro da execução em curso ("zMalveroBackup.log"); tempos do gbak, um por quadro.
    TzRegistroExecucao FRegistro;
    QList<qint64> FTemposGbak;
    QHash<qsizetype, QString> FVerificacoes; // quadro -> linha da verificação no registro
    QHash<QString, QString> FSha256;         // nome na primeira pasta -> SHA-256 do que ficou lá
    // Nomes conferidos em outra pasta de destino ou no servidor FTP nesta execução: só estes
    // podem sair da primeira pasta com "Deletar backup da primeira linha do destino".
    QSet<QString> FChegaram;
    // Dispositivo e inode de cada arquivo que já tinha o nome de um compactado desta execução.
    QHash<QString, QPair<quint64, quint64>> FAnteriores;
    QMap<int, QSet<QString>> FCopiasConferidas; // linha do destino -> nomes conferidos lá
    int FEnviadosFTP = 0;
    // As pastas de destino abertas uma vez no começo da execução, na ordem das linhas; o job
    // como a retenção o conhece; o que esta execução guardou (cópias) e o que tirou do registro.
    std::vector<TzPastaDestino> FPastasDestino;
    TzIdentidadeJob FIdentidadeJob;
    QList<TzGuardado> FGuardadosHoje;
    QSet<QString> FSaidosHoje;
    // Em que etapa a execução está, para o registro de uma interrompida.
    TzAndamentoExecucao FAndamento;

    // Quadros de conexão na ordem em que estão empilhados.
    QList<TfraFbBase *> Bases() const;
    // Novo quadro com os padrões, embaixo dos outros.
    TfraFbBase *AdicionarBase();

    // Aviso no banco do ERP com a conexão do primeiro quadro.
    void GravarAviso(const QString &_ATitulo, const QString &_ATexto);

    // O que toda etapa recebe da janela: destino, modo, as falhas, linha de situação e barra.
    TzContextoEtapa ContextoEtapa();
    // Servidor, modo, usuário e senha da página FTP: o envio e a retenção falam com o mesmo.
    TzParametrosFTP ParametrosFTP() const;
    // Com o protocolo S3, as mesmas caixas: endpoint, bucket/prefixo, chave de acesso e segredo.
    TzParametrosS3 ParametrosS3() const;
    bool UsaS3() const;

    // As etapas (zEtapa*.h, nas pastas de baixo) não veem a janela: cada método abaixo preenche o
    // contexto de uma com os controles e a roda.
    // Etapa Firebird (zBackup_Firebird.cpp): um backup gbak por quadro em FDirDestino +
    // "Firebird/", com o restore quando pedido. Devolve os arquivos de backup, na ordem dos quadros.
    QStringList BackupFirebird();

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

    // Compactação (zBackup_Zip.cpp, zBackup_7Zip.cpp). Cada arquivo que falha vira uma
    // falha e os outros continuam sendo feitos.
    // FPassword := EditSenhaZip; depois o 7-Zip ou o zip próprio, conforme "Usar 7 Zip".
    void Compactar(const TBackupFileLista &_AArquivos);
    void CompactarZip(const TBackupFileLista &_AArquivos);
    // Procura o 7-Zip; FFile7Zip fica com o último candidato. true quando ele existe.
    bool Localizar7Zip();
    // Status 259 de um script encerra a execução inteira, em silêncio (EzFimSilencioso).
    void Compactar7Zip(const TBackupFileLista &_AArquivos);

    // Envio dos arquivos (zBackup_FTP.cpp, zBackup_Email.cpp). Nunca lançam: cada falha vira
    // uma falha.
    void EnviarFTP(const TBackupFileLista &_AArquivos);
    void EnviarS3(const TBackupFileLista &_AArquivos);
    void EnviarEmail(const TBackupFileLista &_AArquivos);

    // Execução (zBackup_Execucao.cpp). Cada linha dos destinos com "/" no fim (a vazia vira
    // "/"); só as linhas mudadas são reescritas, e isso marca o job alterado.
    void NormalizarDestinos();
    // Tamanho e duração da execução na linha de situação.
    void MostrarResumo(const TBackupFileLista &_AArquivos, TCronometro &_ACronometro);
    // Enquanto houver erros e a resposta for Sim: de novo as cópias das linhas que falharam.
    void RepetirCopias(const TBackupFileLista &_AArquivos);
    // Lê de volta cada arquivo compactado; o que não se lê inteiro sai da lista e do disco. O
    // que falta vira aqui, uma vez só, a entrada "Arquivo não foi criado: ".
    // O hash do arquivo conferido e o "<nome>.sha256" ao lado dele; falso (com o erro) quando
    // não pôde ser feito.
    bool GravarSha256(const QString &_ANome, TzRegistroExecucao::Arquivo &_ARegistro);
    void VerificarArquivos(TBackupFileLista &_AArquivos);
    // "Deletar backup da primeira linha do destino": só o que chegou a outro lugar.
    void ApagarLocais(const TBackupFileLista &_AArquivos);
    // "Manter backups por (dias)" (zBackup_Retencao.cpp): numa execução sem erro, apaga o que
    // execuções anteriores do job registraram e passou do prazo; cada apagado e cada falha vão
    // para o registro, e uma falha é avisada sem virar erro da execução.
    void AplicarRetencao(const TBackupFileLista &_AArquivos);
    // O registro da retenção do job com o que esta execução guardou e tirou; uma falha vai
    // para o registro da execução e para o stderr, sem virar erro da execução.
    void AtualizarGuardados();
    // Fecha o registro: o aviso de falha por e-mail, quando pedido (e _AAvisarFalha), o aviso à
    // URL de monitoramento e o bloco no arquivo.
    void RegistrarExecucao(bool _AAvisarFalha = true);
    // A linha de situação do fim: o resumo e, quando não foi um sucesso, o que houve e o registro.
    void MostrarFim();
    // As etapas de uma execução, em ordem; ButtonIniciarzBackupClick a chama.
    void ExecutarBackup();
    // Um sinal de fim parou a execução (zBackup_Interrupcao.cpp): o bloco "interrompido" no
    // registro, o erro no coletor e o fim do programa com o código da execução interrompida,
    // sem perguntas.
    void TerminarInterrompido(const EzInterrupcao &_AInterrupcao);
    // Tamanho e tempo de cada backup do Firebird, antes de eles irem para os arquivos.
    void RegistrarBases(const QStringList &_AArquivosFirebird);
    void CopiaConferida(int _ALinha, const QString &_ANome, const zArquivoSeguro::TzGravado &_AGravado);

    // Campos que podem ter um valor que não serve (zBackup_Campos.cpp), pelas legendas; para
    // executar, também o servidor vazio de um envio marcado (um job gravado pode estar pela metade).
    QStringList ProblemasDosCampos(bool _AParaExecutar) const;
    // EzJobInvalido com todos os problemas, antes de qualquer backup ou gravação.
    void ExigirCamposValidos(bool _AParaExecutar) const;
    // Ao sair de um campo com valor que não serve: o aviso que nomeia a legenda.
    void ConferirCampoAoSair(QLineEdit *_ACampo);

    // Linhas de comando, uma depois da outra (zBackup_LinhasComando.cpp).
    void ExecutarLinhasComando();
    // _ANumero: a linha no memo, a partir de 0.
    void ExecutarLinha(const QString &_ALinha, int _ANumero = 0);

    // Nomes dos arquivos compactados e cópias para os outros destinos (zBackup_Nomes.cpp).
    QString NomePorMascara();
    QString ExtensaoArquivo() const;
    void MontarArquivosBackup(TBackupFileLista &_AArquivos);
    void CopiarDestinos(const TBackupFileLista &_AArquivos);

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
    QWidget *FConteudoBases = nullptr;
    QVBoxLayout *FLayoutBases = nullptr;
    bool FAtivada = false;
    QString FResumo;          // "Backup Finalizado! ..." da última execução
    QString FRegistroGravado; // onde o registro da última execução foi gravado; vazio: não foi
    bool FConferindoCampo = false;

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
