/*
 * Opens the execution history for the current job, looking for its record in the first destination
 * folder, or explains why it cannot.
 */
#include "backup/janela/zBackup_U.h"

#include "backup/janela/zfrmHistorico.h"
#include "platform/zCaminhos.h"
#include "shared/zDialogos.h"
#include "shared/zUtilTexto.h"

#include <QPlainTextEdit>

void TzfrmBackup::ButtonHistoricoClick()
{
    // O registro fica onde os arquivos são feitos: a primeira linha dos destinos.
    const QString primeira = LinhasDoTexto(EditDestino->toPlainText()).value(0).trimmed();
    // value(0) yields an empty string for an empty list, so no destinations and a blank first line
    // both end here.
    if (primeira.isEmpty()) {
        zDialogos::Informar(QStringLiteral("Informe as pastas de destino: o histórico fica no registro "
                                           "da primeira delas (")
                                + NomeRegistroExecucao + QStringLiteral(")."),
                            zDialogos::Tipo::Aviso, this);
        return;
    }
    TzfrmHistorico::Mostrar(zCaminhos::IncluirBarra(primeira), FNomeArquivo, this);
}
