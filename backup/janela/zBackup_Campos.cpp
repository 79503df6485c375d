/*
 * Checks the job's fields, all at once for the whole job or one by one as the user leaves a box.
 */
#include "backup/janela/zBackup_U.h"

#include "backup/motor/zCamposJob.h"
#include "shared/zDialogos.h"

#include <QLineEdit>

QStringList TzfrmBackup::ProblemasDosCampos(bool _AParaExecutar) const
{
    return ProblemasDoJob(JobDaJanela(), _AParaExecutar);
}

// The :: is required: the member hides the free function of the same name and would otherwise be
// the one looked up.
void TzfrmBackup::ExigirCamposValidos(bool _AParaExecutar) const
{
    ::ExigirCamposValidos(JobDaJanela(), _AParaExecutar);
}

void TzfrmBackup::ConferirCampoAoSair(QLineEdit *_ACampo)
{
    // A caixa tira o foco do campo: sem a trava, o aviso se repetiria.
    if (FConferindoCampo || FModoAutomatico)
        return;
    for (const TzCampoConferido &c : CamposConferidos()) {
        // Fields are matched by object name, so renaming a box silently ends its check.
        if (c.Chave != _ACampo->objectName())
            continue;
        if (const auto problema = c.Conferir(_ACampo->text())) {
            FConferindoCampo = true;
            zDialogos::Informar(*problema, zDialogos::Tipo::Aviso, this);
            FConferindoCampo = false;
        }
    }
}

void TzfrmBackup::LigarConferenciaCampos()
{
    for (const TzCampoConferido &c : CamposConferidos())
        if (QLineEdit *campo = findChild<QLineEdit *>(c.Chave))
            connect(campo, &QLineEdit::editingFinished, this, [this, campo] { ConferirCampoAoSair(campo); });
}
