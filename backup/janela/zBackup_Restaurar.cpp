#include "backup/janela/zBackup_U.h"

#include "backup/janela/zfrmRestaurarBackup.h"

void TzfrmBackup::ButtonRestaurarBackupClick()
{
    // O 7-Zip é o mesmo da etapa; sem ele um zip ainda se restaura.
    TzfrmRestaurarBackup janela(Localizar7ZipDoBackup(), this);
    janela.exec();
}
