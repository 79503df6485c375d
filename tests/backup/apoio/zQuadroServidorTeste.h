#pragma once
#include "backup/janela/fraFbBase_U.h"
#include "backup/janela/zBackup_U.h"
#include "tests/comum/zFirebirdTeste.h"

#include <QLineEdit>

// Um quadro novo da janela apontando para _ABanco no servidor de teste (localhost:3050).
inline TfraFbBase *AdicionarBaseDoServidor(TzfrmBackup &_AJanela, const QString &_ABanco,
                                           const QString &_ASenha = zFirebirdTeste::Senha())
{
    TfraFbBase *q = _AJanela.AdicionarBase();
    q->EditServidor->setText(QStringLiteral("localhost"));
    q->EditPorta->setText(QStringLiteral("3050"));
    q->EditBase->setText(_ABanco);
    q->EditUser->setText(zFirebirdTeste::Usuario());
    q->EditSenha->setText(_ASenha);
    return q;
}
