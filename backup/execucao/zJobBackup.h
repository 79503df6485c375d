#pragma once
#include "backup/execucao/zProtocoloEnvio.h"
#include "platform/zConfiguracoes.h"

#include <QList>
#include <QString>

class TzIniArquivo;

// As chaves do arquivo do job (".zbk"): a seção principal, as seções das bases ("fb_0",
// "fb_1"...) e, em cada uma, os nomes que os controles da janela sempre tiveram.
namespace zChavesJob {
inline const QString Secao = QStringLiteral("zfrmBackup");
inline const QString PrefixoBase = QStringLiteral("fb_");

inline const QString LinhasComando = QStringLiteral("MemoLinhaComando");
inline const QString Origens = QStringLiteral("MemoBackup");
inline const QString Exclusoes = QStringLiteral("MemoExclusao");
inline const QString Destinos = QStringLiteral("EditDestino");
inline const QString Mascara = QStringLiteral("EditMascara");
inline const QString ApagarPrimeiroDestino = QStringLiteral("CheckBoxDelLocal");
inline const QString SenhaZip = QStringLiteral("EditSenhaZip");
inline const QString Hibernar = QStringLiteral("CheckBoxHibernar");
inline const QString Usar7Zip = QStringLiteral("CheckBoxUsar7Zip");
inline const QString PaginaEnvio = QStringLiteral("PageControl1");
inline const QString CopiarServidor = QStringLiteral("CheckBoxCopiarServidor");
inline const QString SenhaServidor = QStringLiteral("EditSenhaServidor");
inline const QString UsuarioServidor = QStringLiteral("EditUsuario");
inline const QString HostServidor = QStringLiteral("EditHost");
inline const QString PastaServidor = QStringLiteral("EditDiretorio");
inline const QString ModoPassivo = QStringLiteral("CheckBoxModoPassivo");
inline const QString EnviarEmail = QStringLiteral("CheckBoxEnviarEmail");
inline const QString SenhaEmail = QStringLiteral("EditEmailSenha");
inline const QString UsuarioEmail = QStringLiteral("EditEmailUsuario");
inline const QString HostEmail = QStringLiteral("EditEmailHost");
inline const QString Emails = QStringLiteral("EditEmails");
inline const QString DividirAnexo = QStringLiteral("EditDivdirAnexo");
inline const QString AvisarFalha = QStringLiteral("CheckBoxAvisarFalha");
inline const QString Restore = QStringLiteral("CheckBoxRestore");
// Entraram depois: no fim da seção, nesta ordem.
inline const QString ManterDias = QStringLiteral("EditManterDias");
inline const QString Verificar = QStringLiteral("CheckBoxVerificar");
inline const QString Protocolo = QStringLiteral("ComboProtocolo");
inline const QString ProtocoloItens = QStringLiteral("ComboProtocolo.Items");
inline const QString ProtocoloIndice = QStringLiteral("ComboProtocolo.ItemIndex");
inline const QString UrlMonitoramento = QStringLiteral("EditUrlMonitoramento");
inline const QString Regiao = QStringLiteral("EditRegiao");
inline const QString S3Caminho = QStringLiteral("CheckBoxS3Caminho");
inline const QString ImutavelDias = QStringLiteral("EditImutavelDias");
// As bases numa linha de texto cada, de antes das seções; lida e convertida, nunca gravada.
inline const QString FirebirdAntigo = QStringLiteral("MemoFirebird");

// Numa seção de base.
inline const QString BaseServidor = QStringLiteral("EditServidor");
inline const QString BasePorta = QStringLiteral("EditPorta");
inline const QString BaseArquivo = QStringLiteral("EditBase");
inline const QString BaseUsuario = QStringLiteral("EditUser");
inline const QString BaseSenha = QStringLiteral("EditSenha");
} // namespace zChavesJob

// Uma base do job: a conexão do gbak. A senha em claro (no arquivo ela vai cifrada).
struct TzBaseJob
{
    QString Servidor = QStringLiteral("Servidor");
    QString Porta = QStringLiteral("3050");
    QString Base = QStringLiteral("Malvero");
    QString Usuario = QStringLiteral("SYSDBA");
    QString Senha = zConfiguracoes::SenhaAdministradorPadrao();

    bool operator==(const TzBaseJob &) const = default;
};

// O job inteiro como valor, sem janela: um campo por chave do arquivo, com o padrão de um job
// novo. Os textos de várias linhas separam as linhas com LF (como a janela os mostra); as
// senhas ficam em claro.
struct TzJobBackup
{
    QString LinhasComando;                                      // "Linhas de Comando"
    QString Origens = QStringLiteral("/opt/zmalvero/Usuario/"); // "Pastas/Arquivos para Backup"
    QString Exclusoes;                                          // "Pastas/Arquivos para EXCLUSÃO"
    QString Destinos = QStringLiteral("/opt/zmalvero/Backup/"); // uma pasta por linha
    QString Mascara = QStringLiteral("YYMMDDHHNN");
    bool ApagarPrimeiroDestino = false; // "Deletar backup da primeira linha do destino"
    QString SenhaZip;
    bool Hibernar = false;
    bool Usar7Zip = true;
    int PaginaEnvio = 1; // página à vista na janela: 0 FTP, 1 Email
    bool CopiarServidor = false;
    QString SenhaServidor;   // no S3, a chave secreta
    QString UsuarioServidor; // no S3, a chave de acesso
    QString HostServidor;    // no S3, o endpoint
    QString PastaServidor;   // no S3, bucket/prefixo
    bool ModoPassivo = false;
    bool EnviarEmail = false;
    QString SenhaEmail;
    QString UsuarioEmail;
    QString HostEmail;
    QString Emails;
    QString DividirAnexo; // "Dividir Anexo (b)"
    bool AvisarFalha = false;
    bool Restore = false;
    QString ManterDias; // "Manter backups por (dias)"; vazio ou 0 mantém todos
    // Um job de antes da verificação (sem a chave) lê desmarcado; só um job novo nasce com ela.
    bool Verificar = true;
    TzProtocoloEnvio Protocolo = TzProtocoloEnvio::FTP;
    QString UrlMonitoramento;
    QString Regiao = QStringLiteral("us-east-1");
    bool S3Caminho = true;                      // endereçamento "host/bucket" (senão "bucket.host")
    QString ImutavelDias = QStringLiteral("0"); // Object Lock; 0 é sem
    QList<TzBaseJob> Bases;

    bool operator==(const TzJobBackup &) const = default;
};

// O que a leitura achou além dos valores.
struct TzLeituraJob
{
    TzJobBackup Job;
    // Bases do formato antigo foram convertidas: gravado, o job muda.
    bool Convertido = false;
    // Seção de base com nome que não serve; as bases antes dela foram lidas, as outras não.
    QString SecaoInvalida;
};

// O job do arquivo já carregado. Chave ausente ou valor que não se lê: o padrão. Sem a seção
// principal: os padrões com uma base. Uma seção de base com nome que não serve: EzErro.
TzJobBackup LerJob(const TzIniArquivo &_AIni);
TzLeituraJob LerJobDetalhado(const TzIniArquivo &_AIni);
// EzErro que nomeia a seção de base que não serve, quando houve uma.
void ExigirLeituraCompleta(const TzLeituraJob &_ALeitura);
// Grava o job por cima do que o arquivo já tem (as outras seções e chaves ficam onde estão),
// com os bytes de sempre: as chaves novas no fim, as do S3 só num job que o usa ou que já as
// tinha, as senhas cifradas, as bases em seções "fb_N" no fim do arquivo.
void GravarJob(const TzJobBackup &_AJob, TzIniArquivo &_AIni);
// O mesmo num arquivo, trocado de uma vez (um corte no meio deixa o antigo inteiro). Um job
// novo nasce só para o dono (0600); um que já existe guarda as suas permissões.
void GravarJob(const TzJobBackup &_AJob, const QString &_AArquivo);
