// O cancelar durante o 7-Zip, com o 7-Zip de verdade comprimindo um arquivo grande em silêncio.
#include "backup/core/zBackup_U.h"
#include "tests/comum/DialogosRoteiro.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class Cancelar7Zip : public ComDialogos
{
};

TEST_F(Cancelar7Zip, RespondeLogoMesmoComO7ZipCalado)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString origem = pasta.filePath(QStringLiteral("origem/"));
    ASSERT_TRUE(QDir().mkpath(origem));
    // Esparso: não ocupa o disco, e o 7-Zip leva bem mais que o teste para comprimir os zeros.
    QFile grande(origem + QStringLiteral("grande.bin"));
    ASSERT_TRUE(grande.open(QIODevice::WriteOnly));
    ASSERT_TRUE(grande.resize(qint64(64) * 1024 * 1024 * 1024));
    grande.close();
    const QString destino = pasta.filePath(QStringLiteral("destino/"));

    TzfrmBackup j;
    j.CheckBoxUsar7Zip->setChecked(true);
    j.MemoBackup->setPlainText(origem);
    j.EditDestino->setPlainText(destino);
    j.EditMascara->setText(QStringLiteral("'bk'"));

    Roteiro().Responder(zDialogos::Botao::Sim, QStringLiteral("Cancelar zBackup?"));
    Roteiro().EsperarMensagem(QStringLiteral("Erro 1223 executando: "));
    Roteiro().Responder(zDialogos::Botao::Nao, QStringLiteral("Erro 1223 executando: "));
    QElapsedTimer desdeOClique;
    // O clique chega quando o 7-Zip já está comprimindo (sem escrever nada).
    QTimer::singleShot(2000, &j, [&] {
        EXPECT_TRUE(j.Em7Zip);
        desdeOClique.start();
        j.ButtonCancelarzBackup->click();
    });
    j.ButtonIniciarzBackupClick();
    ASSERT_TRUE(desdeOClique.isValid()) << "a execução acabou antes do clique";
    // Sem atender com o filho calado a resposta só viria no fim dos 64 GiB; a folga é para
    // uma máquina carregada, o atendimento é a cada 100 ms.
    EXPECT_LT(desdeOClique.elapsed(), 3000);
    EXPECT_TRUE(j.FErro.contains(QStringLiteral("Erro 1223 executando: "))) << j.FErro.toStdString();
    // O que ficou pela metade não fica com o nome do arquivo.
    EXPECT_FALSE(QFile::exists(destino + QStringLiteral("bk.7z")));
}

} // namespace
