/*
 * Fills the context of the FTP stage from the window and lets ExecutarEtapaFTP do the sending,
 * with callbacks that write the folder and the sent names back to the window and to FRegistro.
 */
#include "backup/core/zBackup_U.h"
#include "backup/stages/zEtapaEnvio.h"

#include <QCheckBox>
#include <QLineEdit>

void TzfrmBackup::EnviarFTP(const TBackupFileLista &_AArquivos)
{
    TzContextoFTP c;
    c.Etapa = ContextoEtapa();
    // Has to come after the line above, which replaces the whole Etapa.
    c.Etapa.EmCurso = &EmFTP;
    c.Parametros.Host = EditHost->text();
    c.Parametros.Passivo = CheckBoxModoPassivo->isChecked();
    c.Parametros.Usuario = EditUsuario->text();
    c.Parametros.Senha = EditSenhaServidor->text();
    c.Parametros.Pasta = EditDiretorio->text();
    FRegistro.FtpServidor = c.Parametros.Host;
    c.PastaComBarras = [this](const QString &_APasta) {
        EditDiretorio->setText(_APasta);
        FRegistro.FtpPasta = _APasta;
    };
    c.Enviado = [this](const QString &_ANome) {
        FChegaram.insert(_ANome);
        ++FEnviadosFTP;
        FRegistro.EnviadosFtp.append(_ANome);
    };
    ExecutarEtapaFTP(c, _AArquivos);
}
