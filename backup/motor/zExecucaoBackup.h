#pragma once
#include "backup/execucao/zAndamentoExecucao.h"
#include "backup/execucao/zBackupTipos.h"
#include "backup/execucao/zContextoEtapa.h"
#include "backup/execucao/zContextoExecucao.h"
#include "backup/execucao/zJobBackup.h"
#include "backup/execucao/zPastaDestino.h"
#include "backup/execucao/zResultadoExecucao.h"
#include "backup/retencao/zGuardadosJob.h"
#include "platform/zArquivoSeguro.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class EzInterrupcao;
class TzPreCompressaoFbk;
struct TCronometro;
struct TzParametrosFTP;
struct TzParametrosS3;

// O 7-Zip que a execução usa (o último candidato, quando nenhum existe).
QString Localizar7ZipDoBackup();

struct TzOpcoesExecucao
{
    QString ArquivoJob;      // o arquivo do job: o registro e a retenção o nomeiam
    bool Automatico = false; // ninguém para responder (/auto)
};

// Uma execução do job, sem janela: as etapas em ordem, as falhas como dados e o registro. Quem
// a roda dá o contexto (situação, progresso, perguntas) e lê o resultado. Cada etapa também
// roda sozinha, com o estado que as anteriores deixariam.
class TzExecucaoBackup
{
public:
    // As etapas que podem ser canceladas, ligadas enquanto rodam.
    struct TzEmCurso
    {
        bool Zip = false;
        bool FTP = false;
        bool SeteZip = false;
    };

    TzExecucaoBackup(TzJobBackup _AJob, TzContextoExecucao &_AContexto, TzOpcoesExecucao _AOpcoes);
    ~TzExecucaoBackup();
    TzExecucaoBackup(const TzExecucaoBackup &) = delete;
    TzExecucaoBackup &operator=(const TzExecucaoBackup &) = delete;

    // As etapas de uma execução, em ordem, até a repetição das cópias e o registro. O erro que
    // a encerra sai daqui depois de registrado (com Resultado().Fim dizendo "Backup não
    // concluído"); EzInterrupcao sai sem registro (Interrompida o faz); o fim pedido por um
    // script do 7-Zip volta sem nada mostrado.
    void Executar();
    const TzResultadoExecucao &Resultado() const { return FResultado; }
    // O job como a execução o deixou (destinos normalizados, a máscara recusada, a pasta do FTP).
    const TzJobBackup &Job() const { return FJob; }

    // O cancelamento de quem roda: só o 7-Zip sabe parar no meio.
    bool EmEtapaCancelavel() const { return FEmCurso.Zip || FEmCurso.FTP || FEmCurso.SeteZip; }
    bool EmZip() const { return FEmCurso.Zip; }
    bool EmFTP() const { return FEmCurso.FTP; }
    bool Em7Zip() const { return FEmCurso.SeteZip; }
    bool CanceladoNo7Zip() const { return FCancel7Zip; }
    void Cancelar();
    // Um sinal de fim parou a execução: o bloco "interrompido" no registro, a falha e a linha
    // no stderr, sem perguntas nem e-mail.
    void Interrompida(const EzInterrupcao &_AInterrupcao);

    // As etapas, uma a uma.
    // Aviso no banco do ERP com a conexão da primeira base.
    void GravarAviso(const QString &_ATitulo, const QString &_ATexto);
    void NormalizarDestinos();
    QStringList BackupFirebird();
    void RegistrarBases(const QStringList &_AArquivosFirebird);
    void ExecutarLinhasComando();
    void ExecutarLinha(const QString &_ALinha, int _ANumero = 0);
    QString NomePorMascara();
    QString ExtensaoArquivo() const;
    void MontarArquivosBackup(TBackupFileLista &_AArquivos);
    // "Usar 7 Zip": o 7-Zip; senão o zip próprio. Cada arquivo que falha vira uma falha.
    void Compactar(const TBackupFileLista &_AArquivos);
    void CompactarZip(const TBackupFileLista &_AArquivos);
    // Status 259 de um script encerra a execução inteira, em silêncio (EzFimSilencioso).
    void Compactar7Zip(const TBackupFileLista &_AArquivos);
    // Procura o 7-Zip; true quando ele existe.
    bool Localizar7Zip();
    QString Programa7Zip() const { return FFile7Zip; }
    // A linha da verificação de cada base, pela posição dela no job.
    const QHash<qsizetype, QString> &Verificacoes() const { return FVerificacoes; }
    // Lê de volta cada compactado; o que não se lê inteiro sai da lista e do disco.
    void VerificarArquivos(TBackupFileLista &_AArquivos);
    // O hash do arquivo conferido e o "<nome>.sha256" ao lado dele; falso (com a falha) quando
    // não pôde ser feito.
    bool GravarSha256(const QString &_ANome, TzRegistroExecucao::Arquivo &_ARegistro);
    void CopiarDestinos(const TBackupFileLista &_AArquivos);
    void CopiaConferida(int _ALinha, const QString &_ANome, const zArquivoSeguro::TzGravado &_AGravado);
    // Envio dos arquivos. Nunca lançam: cada falha vira uma falha da execução.
    void EnviarFTP(const TBackupFileLista &_AArquivos);
    void EnviarS3(const TBackupFileLista &_AArquivos);
    void EnviarEmail(const TBackupFileLista &_AArquivos);
    // "Deletar backup da primeira linha do destino": só o que chegou a outro lugar.
    void ApagarLocais(const TBackupFileLista &_AArquivos);
    // "Manter backups por (dias)": numa execução sem falha, apaga o que execuções anteriores do
    // job registraram e passou do prazo; uma falha é avisada sem virar falha da execução.
    void AplicarRetencao(const TBackupFileLista &_AArquivos);
    // O registro da retenção do job com o que esta execução guardou e tirou.
    void AtualizarGuardados();
    // Fecha o registro: o aviso de falha por e-mail (quando pedido e _AAvisarFalha), o aviso à
    // URL de monitoramento e o bloco no arquivo.
    void RegistrarExecucao(bool _AAvisarFalha = true);
    // Enquanto houver falhas e a resposta for Sim: de novo as cópias das linhas que falharam.
    void RepetirCopias(const TBackupFileLista &_AArquivos);

    // O estado que as etapas anteriores deixariam, para rodar uma etapa sozinha.
    TzFalhasExecucao &Falhas() { return FResultado.Falhas; }
    TzRegistroExecucao &Registro() { return FResultado.Registro; }
    TzEmCurso &EmCurso() { return FEmCurso; }
    void AbrirPastasDestino();

private:
    TzJobBackup FJob;
    TzContextoExecucao &FContexto;
    TzOpcoesExecucao FOpcoes;
    TzResultadoExecucao FResultado;

    TzEmCurso FEmCurso;
    bool FCancel7Zip = false;
    QString FFile7Zip;
    QList<qint64> FTemposGbak;
    QHash<qsizetype, QString> FVerificacoes; // quadro -> linha da verificação no registro
    // Dispositivo e inode de cada arquivo que já tinha o nome de um compactado desta execução.
    QHash<QString, QPair<quint64, quint64>> FAnteriores;
    int FEnviadosFTP = 0;
    // As pastas de destino abertas uma vez no começo, na ordem das linhas; o job como a
    // retenção o conhece; o que esta execução guardou (cópias) e o que tirou do registro.
    std::vector<TzPastaDestino> FPastasDestino;
    TzIdentidadeJob FIdentidadeJob;
    QList<TzGuardado> FGuardadosHoje;
    QSet<QString> FSaidosHoje;
    TzAndamentoExecucao FAndamento;
    // Os .FBK comprimidos enquanto o gbak grava, até o zip os usar (só sem o 7-Zip).
    std::unique_ptr<TzPreCompressaoFbk> FPreCompressao;

    // O que não tem caixa para aparecer (o aviso por e-mail, o registro, a interrupção) vai para
    // quem agendou.
    static void EscreverNoStderr(const QString &_ATexto);
    TzContextoEtapa ContextoEtapa(TzEtapaFalha _AEtapa);
    // As linhas em branco das origens saem antes de conferidas.
    void LimparOrigens();
    // O campo de várias linhas com _ADepois no lugar de _AAntes; quem roda fica sabendo do valor novo.
    void AcertarLinhas(QString &_ACampo, const QString &_AChave, const QStringList &_AAntes,
                       const QStringList &_ADepois);
    // O de um envio ao servidor (FTP, SFTP ou S3): a mesma marca de envio em curso.
    TzContextoEtapa ContextoEnvio(TzEtapaFalha _AEtapa);
    // Um arquivo que chegou inteiro ao servidor, anotado em _AEnviados do registro.
    void ChegouAoServidor(const QString &_ANome, QStringList &_AEnviados);
    TzParametrosFTP ParametrosFTP() const;
    TzParametrosS3 ParametrosS3() const;
    void MostrarResumo(const TBackupFileLista &_AArquivos, TCronometro &_ACronometro);
    void MostrarFim();
    void Etapas(TBackupFileLista &_AArquivos);
    void Fechar(const TBackupFileLista &_AArquivos);
};
