#include "backup/janela/zBackup_U.h"

#include "backup/janela/zfrmRestaurarBackup.h"

void TzfrmBackup::ButtonRestaurarBackupClick()
{
    // O 7-Zip é o mesmo da etapa; sem ele um zip ainda se restaura.
    Localizar7Zip();
    TzfrmRestaurarBackup janela(FFile7Zip, this);
    janela.exec();
}
