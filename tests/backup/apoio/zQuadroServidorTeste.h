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

// Base do ERP no servidor de teste com _ALinhas linhas em ITENS (N, TEXTO) e o que _AMaisSql
// criar depois; o caminho dela em _APasta.
inline QString CriarBancoComItens(const zFirebirdTeste::PastaBancos &_APasta, const QString &_ANome, int _ALinhas,
                                  const QString &_AMaisSql = {})
{
    const QString caminho = _APasta.Caminho(_ANome);
    EXPECT_TRUE(zFirebirdTeste::CriarBancoErp(caminho));
    const QString saida = zFirebirdTeste::Isql(
        zFirebirdTeste::Conexao(caminho),
        QStringLiteral("create table ITENS (N integer, TEXTO varchar(60));\n") + _AMaisSql
            + QStringLiteral("commit;\nset term ^;\nexecute block as declare i int = 0; begin "
                             "while (i < %1) do begin insert into ITENS values (:i, 'item ' || :i); "
                             "i = i + 1; end end^\nset term ;^\ncommit;\n")
                  .arg(_ALinhas));
    EXPECT_TRUE(saida.trimmed().isEmpty()) << saida.toStdString();
    return caminho;
}
