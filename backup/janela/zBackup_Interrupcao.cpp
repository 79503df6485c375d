#include "backup/janela/zBackup_U.h"

#include "platform/zSinaisFim.h"

#include <QCoreApplication>

void TzfrmBackup::ButtonIniciarzBackupClick()
{
    try {
        ExecutarBackup();
    } catch (const EzInterrupcao &i) {
        TerminarInterrompido(i);
    }
}

void TzfrmBackup::TerminarInterrompido(const EzInterrupcao &_AInterrupcao)
{
    if (FExecucao) {
        FExecucao->Interrompida(_AInterrupcao);
        FCodigoSaida = FExecucao->Resultado().CodigoSaida;
    }
    // Sai também de um diálogo aberto; os que vierem depois voltam na hora.
    QCoreApplication::exit(1);
}
