/*
 * Collects the backup names, the mail settings and the text of the body from the window and hands
 * them to EnviarArquivosEmail. Progress comes back through a callback, and the errors come back as
 * a list that is added to FErro, so the run goes on after them.
 */
#include "backup/core/fraFbBase_U.h"
#include "backup/core/zBackup_U.h"
#include "backup/stages/zEnvioEmail.h"

#include "shared/zUtilMini.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// O texto de um memo: as linhas unidas por CR LF.
QString TextoMemo(const QPlainTextEdit *_AMemo)
{
    return _AMemo->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

} // namespace

void TzfrmBackup::EnviarEmail(const TBackupFileLista &_AArquivos)
{
    // Names only, without the folder: FDirDestino goes along separately in the call below.
    QStringList nomes;
    for (const auto &arquivo : _AArquivos)
        nomes.append(arquivo->FileBackup);

    // As conexões vão no corpo sem a senha.
    QStringList conexoes;
    for (const TfraFbBase *base : Bases())
        conexoes.append(base->AsText(false));

    TzParametrosEmail p;
    p.Host = EditEmailHost->text();
    p.Usuario = EditEmailUsuario->text();
    p.Senha = EditEmailSenha->text();
    p.Emails = EditEmails->text();
    p.DividirAnexo = EditDivdirAnexo->text();
    p.Programa = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    p.Corpo = CorpoEmailBackup(conexoes, TextoMemo(MemoBackup), TextoMemo(MemoExclusao), TextoMemo(EditDestino));

    const auto status = [this](const QString &_ATexto) {
        Label7->setText(_ATexto);
        // repaint() draws the text at once, without waiting for the event loop to run again.
        Label7->repaint();
    };
    for (const QString &erro : EnviarArquivosEmail(p, FDirDestino, nomes, status))
        AdicionarItemLista(FErro, erro, QStringLiteral("\r\n"));
}
