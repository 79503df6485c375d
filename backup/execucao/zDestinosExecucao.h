#pragma once
#include <QString>
#include <QStringList>

// O que a execução faz nas pastas de destino antes das etapas.

// Um aviso por pasta de destino que outros usuários podem gravar (compartilhamentos montados
// costumam mostrar 0777: não é recusada; o que a protege é a gravação por nome temporário).
QStringList AvisosDestinosAbertos(const QStringList &_ADestinos);

// Remove de cada pasta o que uma execução interrompida deixou com nome temporário.
void LimparSobrasDestinos(const QStringList &_ADestinos);
