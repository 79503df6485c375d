#include "backup/envio/zEtapaEnvio.h"
#include "backup/janela/zBackup_U.h"
#include "backup/retencao/zGuardadosJob.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

TzParametrosFTP TzfrmBackup::ParametrosFTP() const
{
    TzParametrosFTP p;
    p.Host = EditHost->text();
    p.Passivo = CheckBoxModoPassivo->isChecked();
    p.Usuario = EditUsuario->text();
    p.Senha = EditSenhaServidor->text();
    p.Protocolo = ProtocoloDoTexto(ComboProtocolo->currentText());
    return p;
}

void TzfrmBackup::EnviarFTP(const TBackupFileLista &_AArquivos)
{
    TzContextoFTP c;
    c.Etapa = ContextoEtapa();
    c.Etapa.EmCurso = &EmFTP;
    c.Parametros = ParametrosFTP();
    c.Parametros.Pasta = EditDiretorio->text();
    c.Parametros.ArquivoTemporarios = ArquivoTemporariosServidor(FIdentidadeJob);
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
    c.TemporarioApagado = [this](const QString &_ATexto) { FRegistro.Avisos.append(_ATexto); };
    ExecutarEtapaFTP(c, _AArquivos);
}
