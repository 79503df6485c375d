#include "zBackup_U.h"

// Execução de um backup; as etapas ainda não estão ligadas, então o clique não faz nada.
void TzfrmBackup::ButtonIniciarzBackupClick() {}
