#pragma once
#include <QString>

// O que o botão de agendar tira do job para a tarefa.
namespace zAgendamento {

inline const QString Comentario = QStringLiteral("backup malvero");

// Nome do arquivo do job sem pasta e sem extensão (a partir do último ".").
QString NomeTarefaDoJob(const QString &_AArquivoJob);
// O job sem aspas, " /auto" e, com o restore marcado, " /restore".
QString ParametrosTarefa(const QString &_AArquivoJob, bool _ARestore);
// Se o caminho do job não chega inteiro como primeiro argumento depois de dividida a linha
// (brancos ou aspas nele).
bool JobPartidoNaLinha(const QString &_AArquivoJob);

} // namespace zAgendamento
