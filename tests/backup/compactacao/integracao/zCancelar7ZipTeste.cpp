// O cancelar durante o 7-Zip, com o 7-Zip de verdade comprimindo um arquivo grande em silêncio.
#include "backup/janela/zBackup_U.h"
#include "tests/comum/DialogosRoteiro.h"
#include "tests/comum/zTesteUtil.h"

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

#include <algorithm>
#include <unistd.h>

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
    // Esparso: não ocupa o disco, e o 7-Zip leva minutos para comprimir os zeros (uns 0,5 GB/s
    // por núcleo), mesmo numa máquina de muitos núcleos.
    QFile grande(origem + QStringLiteral("grande.bin"));
    ASSERT_TRUE(grande.open(QIODevice::WriteOnly));
    ASSERT_TRUE(grande.resize(qint64(512) * 1024 * 1024 * 1024));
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
    QElapsedTimer desdeOClique, esperando;
    // O clique chega assim que o 7-Zip de fato roda (sem escrever nada), por mais lenta que a
    // máquina esteja; sem ele em um minuto o caso falha, e o clique encerra a execução mesmo assim.
    const auto comprimindo = [&j] {
        const auto descendentes = zTesteUtil::Descendentes(::getpid());
        return j.Execucao().Em7Zip() && std::any_of(descendentes.begin(), descendentes.end(), [](const auto &_AD) {
                   return _AD.second.startsWith("7z");
               });
    };
    QTimer vigia;
    vigia.setInterval(20);
    QObject::connect(&vigia, &QTimer::timeout, &j, [&] {
        const bool pronto = comprimindo();
        if (!pronto && esperando.elapsed() < 60000)
            return;
        vigia.stop();
        if (!pronto)
            ADD_FAILURE() << "o 7-Zip não começou em 60 s";
        desdeOClique.start();
        j.ButtonCancelarzBackup->click();
    });
    esperando.start();
    vigia.start();
    j.ButtonIniciarzBackupClick();
    ASSERT_TRUE(desdeOClique.isValid()) << "a execução acabou antes do clique";
    // Sem atender com o filho calado a resposta só viria no fim dos 512 GiB; a folga é para
    // uma máquina carregada, o atendimento é a cada 100 ms.
    EXPECT_LT(desdeOClique.elapsed(), 10000);
    EXPECT_TRUE(j.UltimoResultado().Falhas.Texto().contains(QStringLiteral("Erro 1223 executando: ")))
        << j.UltimoResultado().Falhas.Texto().toStdString();
    // O que ficou pela metade não fica com o nome do arquivo.
    EXPECT_FALSE(QFile::exists(destino + QStringLiteral("bk.7z")));
}

} // namespace
