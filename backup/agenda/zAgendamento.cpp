#include "backup/agenda/zAgendamento.h"

#include "platform/zProcessos.h"

#include <QFileInfo>

namespace zAgendamento {

QString NomeTarefaDoJob(const QString &_AArquivoJob) { return QFileInfo(_AArquivoJob).completeBaseName(); }

QString ParametrosTarefa(const QString &_AArquivoJob, bool _ARestore)
{
    return _AArquivoJob + QStringLiteral(" /auto") + (_ARestore ? QStringLiteral(" /restore") : QString());
}

bool JobPartidoNaLinha(const QString &_AArquivoJob)
{
    return zProcessos::DividirLinhaComando(ParametrosTarefa(_AArquivoJob, false)).value(0) != _AArquivoJob;
}

} // namespace zAgendamento
