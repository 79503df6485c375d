#pragma once
#include "backup/execucao/zPastaDestino.h"

#include <QString>
#include <QStringList>
#include <vector>

// O que a execução faz nas pastas de destino antes das etapas.

// Cada linha aberta uma vez (TzPastaDestino). A primeira pasta, onde tudo é feito, recusada
// encerra a execução antes de qualquer gravação (EzErro com a razão); as outras guardam a
// recusa, e cada cópia para elas falha com ela.
std::vector<TzPastaDestino> AbrirDestinos(const QStringList &_ADestinos);

// Um aviso por pasta de destino que outros usuários podem gravar (compartilhamentos montados
// costumam mostrar 0777: não é recusada; o que a protege é a gravação por nome temporário).
QStringList AvisosDestinosAbertos(const QStringList &_ADestinos);

// Remove de cada pasta o que uma execução interrompida deixou com nome temporário.
void LimparSobrasDestinos(const QStringList &_ADestinos);
