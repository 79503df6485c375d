/*
 * Builds the zip files of a backup run from the form's settings. Compactar stores the password and
 * hands the list to 7-Zip or to the built-in writer. The built-in path gathers the files of the
 * items for each zip name, writes the zip, and adds a failure to FErro without stopping the
 * remaining zips.
 */
#include "backup/core/zBackup_U.h"
#include "backup/stages/zSelecaoZip.h"
#include "backup/stages/zZipEscritor.h"

#include "shared/zUtilMini.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScopedValueRollback>

void TzfrmBackup::Compactar(const TBackupFileLista &_AArquivos)
{
    FPassword = EditSenhaZip->text();
    if (CheckBoxUsar7Zip->isChecked())
        Compactar7Zip(_AArquivos);
    else
        CompactarZip(_AArquivos);
}

void TzfrmBackup::CompactarZip(const TBackupFileLista &_AArquivos)
{
    // A barra não anda nesta etapa.
    ProgressBarzBackup->setMaximum(100);
    // Puts the previous value of EmZip back on every way out, an exception included.
    const QScopedValueRollback emZip(EmZip, true);
    const QString exclusoes = ExclusoesDoMemo(MemoExclusao->toPlainText());

    TzZipEscritor zip;
    zip.AoArquivo([this](const QString &_ACaminho) {
        Label7->setText(QStringLiteral("Arquivo: ") + _ACaminho);
        // Paints at once, because the loop does not return to the event loop between files.
        Label7->repaint();
    });
    for (const auto &arquivo : _AArquivos) {
        FBackupFileAtual = arquivo.get();
        for (const QString &nome : arquivo->FileBackup) {
            QStringList arquivos;
            for (const TBackupItem &item : arquivo->BackupItems)
                arquivos += ArquivosDoItem(item.Dir, item.FileName, exclusoes);
            const TzZipEscritor::TzResultado r = zip.Gravar(FDirDestino + nome, arquivos);
            if (!r.Erro.isEmpty())
                AdicionarItemLista(FErro, QStringLiteral("CompactarZip: ") + nome + u' ' + r.Erro,
                                   QStringLiteral("\r\n"));
        }
    }
    FBackupFileAtual = nullptr;
}
