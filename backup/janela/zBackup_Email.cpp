/*
 * Collects what the e-mail step needs from the controls into one context and hands it, with the
 * list of backup files, to ExecutarEtapaEmail.
 */
#include "backup/envio/zEtapaEnvio.h"
#include "backup/janela/fraFbBase_U.h"
#include "backup/janela/zBackup_U.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// O texto de um memo: as linhas unidas por CR LF.
QString TextoMemo(const QPlainTextEdit *_AMemo)
{
    // toPlainText separates lines with a bare LF, so replacing that character cannot double an
    // existing CR.
    return _AMemo->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

} // namespace

// Reads the controls as they are at the moment of the call, not the job snapshot that NovaExecucao
// took.
void TzfrmBackup::EnviarEmail(const TBackupFileLista &_AArquivos)
{
    TzContextoEmail c;
    c.Etapa = ContextoEtapa();
    // Overrides the stage in the shared context, so failures are recorded under e-mail.
    c.Etapa.EtapaFalha = TzEtapaFalha::Email;
    c.Parametros.Host = EditEmailHost->text();
    c.Parametros.Usuario = EditEmailUsuario->text();
    c.Parametros.Senha = EditEmailSenha->text();
    c.Parametros.Emails = EditEmails->text();
    c.Parametros.DividirAnexo = EditDivdirAnexo->text();
    c.Parametros.Programa = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    // As conexões vão no corpo sem a senha.
    for (const TfraFbBase *base : Bases())
        c.Conexoes.append(base->AsText(false));
    c.Pastas = TextoMemo(MemoBackup);
    c.Exclusoes = TextoMemo(MemoExclusao);
    c.Destinos = TextoMemo(EditDestino);
    ExecutarEtapaEmail(c, _AArquivos);
}
