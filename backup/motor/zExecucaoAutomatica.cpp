/*
 * Runs a job file from start to end without a window and turns each outcome into an exit code.
 * Reading errors become SaidaJobInvalido before an execution object exists; later ones are sorted
 * by type and by whether the run was cancelled.
 */
#include "backup/motor/zExecucaoAutomatica.h"

#include "backup/execucao/zConferenciaJob.h"
#include "backup/execucao/zFimExecucao.h"
#include "backup/execucao/zJobBackup.h"
#include "backup/motor/zExecucaoBackup.h"
#include "platform/zSinaisFim.h"
#include "shared/zDialogos.h"
#include "shared/zExcecao.h"
#include "shared/zIniArquivo.h"

namespace {

// O texto vai para o stderr pela costura, como o de uma janela no modo automático.
int Falhar(const std::exception &_AErro, int _ACodigo)
{
    zDialogos::MostrarErro(MensagemDaExcecao(_AErro));
    return _ACodigo;
}

} // namespace

// An invalid job wins over cancellation: EzJobInvalido gives SaidaJobInvalido even with
// _ACancelado true.
int CodigoSaidaDoErro(const std::exception &_AErro, bool _ACancelado)
{
    return dynamic_cast<const EzJobInvalido *>(&_AErro) ? SaidaJobInvalido : _ACancelado ? SaidaCancelada : SaidaFalha;
}

// With no display variables, an empty platform or "offscreen" gives true and "xcb" gives false;
// DISPLAY=:0 gives false whatever the platform.
bool SemTelaNoAmbiente()
{
    const QString plataforma = qEnvironmentVariable("QT_QPA_PLATFORM");
    return qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
           && (plataforma.isEmpty() || plataforma == QLatin1String("offscreen"));
}

int ExecutarJobAutomatico(const QString &_AArquivoJob, bool _ARestore)
{
    TzJobBackup job;
    try {
        // O conferido é o mesmo que a janela leria, lido uma vez só.
        const TzIniArquivo ini = LerJobConferido(_AArquivoJob, zChavesJob::Secao);
        const TzLeituraJob lido = LerJobDetalhado(ini);
        ExigirLeituraCompleta(lido);
        ExigirChaves(ini, zChavesJob::Secao, {zChavesJob::Destinos}, _AArquivoJob);
        job = lido.Job;
    } catch (const std::exception &e) {
        // Rewrapped so that whatever went wrong while reading counts as an invalid job.
        return Falhar(EzJobInvalido(MensagemDaExcecao(e)), SaidaJobInvalido);
    }
    // The command line decides this, overriding what the file says.
    job.Restore = _ARestore;

    TzContextoExecucao contexto;
    TzExecucaoBackup execucao(job, contexto, {_AArquivoJob, true});
    try {
        execucao.Executar();
    } catch (const EzInterrupcao &i) {
        execucao.Interrompida(i);
        return SaidaCancelada;
    } catch (const std::exception &e) {
        return Falhar(e, CodigoSaidaDoErro(e, execucao.Resultado().Registro.Cancelado));
    }
    return execucao.Resultado().CodigoSaida;
}
