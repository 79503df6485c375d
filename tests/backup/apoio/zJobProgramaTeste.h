#pragma once
#include "backup/janela/zBackup_U.h"
#include "tests/comum/zTesteUtil.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <functional>

// As pastas de um teste que roda o programa com um job: numa pasta temporária, o job, a
// primeira pasta de destino e uma origem com um arquivo pequeno.
struct TzPastasJobTeste
{
    TzPastasJobTeste()
        : Job(Pasta.filePath(QStringLiteral("diario.zbk"))),
          Destino(Pasta.filePath(QStringLiteral("destino/"))),
          Origem(Pasta.filePath(QStringLiteral("origem/")))
    {
        zTesteUtil::Gravar(Origem + QStringLiteral("notas.txt"), "notas do caixa");
    }
    QTemporaryDir Pasta;
    const QString Job, Destino, Origem;
};

// O job gravado pela janela, como o usuário o deixaria: zip, a origem, um destino e a máscara
// 'bk'; _AAjustar muda o que o teste quer antes da gravação.
inline void GravarJobTeste(const QString &_AJob, const QString &_AOrigem, const QString &_ADestino,
                           const std::function<void(TzfrmBackup &)> &_AAjustar = {})
{
    TzfrmBackup j;
    j.CheckBoxUsar7Zip->setChecked(false);
    j.MemoBackup->setPlainText(_AOrigem);
    j.EditDestino->setPlainText(_ADestino);
    j.EditMascara->setText(QStringLiteral("'bk'"));
    if (_AAjustar)
        _AAjustar(j);
    j.GravarConfiguracao(_AJob);
}
