/*
 * Checks job fields whose text may be unusable and reports the problems under the captions the
 * user sees. CamposConferidos pairs each field with its checking function, ProblemasDoJob walks
 * that table and gathers the messages, and ExigirCamposValidos turns a non-empty list into one
 * exception. A check returns no value when the field is fine and the message otherwise.
 */
#include "backup/motor/zCamposJob.h"

#include "backup/envio/zMonitoramento.h"
#include "backup/execucao/zConferenciaCampos.h"
#include "backup/execucao/zFimExecucao.h"
#include "backup/retencao/zRetencao.h"

namespace {

std::optional<QString> ProblemaDivisaoAnexo(const QString &_AValor)
{
    // Um "10M" mandaria o arquivo inteiro numa mensagem só, recusada pelo servidor de madrugada.
    return ProblemaInteiroNaoNegativo(QStringLiteral("Dividir Anexo (b)"), _AValor,
                                      QStringLiteral("Informe o tamanho de cada parte em bytes (só dígitos); vazio ou "
                                                     "0 manda o arquivo inteiro."));
}

std::optional<QString> ProblemaImutavelDias(const QString &_AValor)
{
    return ProblemaInteiroNaoNegativo(QStringLiteral("Imutável por (dias)"), _AValor,
                                      QStringLiteral("Informe um número inteiro de dias; vazio ou 0 desliga o Object "
                                                     "Lock."));
}

} // namespace

// A new field that can be judged by its value alone needs just a row here; ProblemasDoJob then
// picks it up. The table is built once, on first use.
const std::vector<TzCampoConferido> &CamposConferidos()
{
    static const std::vector<TzCampoConferido> campos{
        {zChavesJob::ManterDias, &TzJobBackup::ManterDias, &ProblemaManterDias},
        {zChavesJob::ImutavelDias, &TzJobBackup::ImutavelDias, &ProblemaImutavelDias},
        {zChavesJob::DividirAnexo, &TzJobBackup::DividirAnexo, &ProblemaDivisaoAnexo},
        {zChavesJob::UrlMonitoramento, &TzJobBackup::UrlMonitoramento, &ProblemaUrlMonitoramento}};
    return campos;
}

QStringList ProblemasDoJob(const TzJobBackup &_AJob, bool _AParaExecutar)
{
    QStringList r;
    // c.Valor is a pointer to member, so the same row serves for whichever job is passed in. The
    // loop does not stop at the first problem: the user gets them together.
    for (const TzCampoConferido &c : CamposConferidos())
        if (const auto problema = c.Conferir(_AJob.*c.Valor))
            r << *problema;
    if (!_AParaExecutar)
        return r;
    const QString host = QStringLiteral("Host (Nome ou IP)");
    // The server caption follows the protocol: S3 with an empty host is reported under "Endpoint",
    // other protocols under "Host (Nome ou IP)".
    for (const auto &problema :
         {ProblemaServidorVazio(_AJob.CopiarServidor, QStringLiteral("Copiar p/ Servidor FTP"),
                                _AJob.Protocolo == TzProtocoloEnvio::S3 ? QStringLiteral("Endpoint") : host,
                                _AJob.HostServidor),
          ProblemaServidorVazio(_AJob.EnviarEmail, QStringLiteral("Enviar p/ Email"), host, _AJob.HostEmail)})
        if (problema)
            r << *problema;
    return r;
}

void ExigirCamposValidos(const TzJobBackup &_AJob, bool _AParaExecutar)
{
    if (const QStringList problemas = ProblemasDoJob(_AJob, _AParaExecutar); !problemas.isEmpty())
        throw EzJobInvalido(problemas.join(QStringLiteral("\r\n")));
}
