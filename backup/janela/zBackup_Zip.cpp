/*
 * Routes the list to the 7z or the zip step as the check box says, after copying the typed
 * password to FPassword.
 */
#include "backup/compactacao/zEtapaZip.h"
#include "backup/janela/zBackup_U.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>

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
    TzContextoZip c;
    // Replaces the whole Etapa, so its fields must be set after it.
    c.Etapa = ContextoEtapa();
    c.Etapa.EtapaFalha = TzEtapaFalha::Compactacao;
    c.Etapa.EmCurso = &EmZip;
    c.Exclusoes = MemoExclusao->toPlainText();
    FSha256 = ExecutarEtapaZip(c, _AArquivos);
}
