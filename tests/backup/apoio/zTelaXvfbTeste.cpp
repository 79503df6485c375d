#include "tests/backup/apoio/zTelaXvfbTeste.h"

#include "tests/comum/zTesteUtil.h"

#include <QFileInfo>

TzTelaXvfbTeste::TzTelaXvfbTeste()
{
    // O próprio Xvfb escolhe a tela livre e diz o número (-displayfd): procurar a primeira sem
    // trava deixava dois testes ao mesmo tempo com a mesma, e o que perdia rodava na tela do
    // outro até ela sumir.
    FXvfb.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    FXvfb.start(QStringLiteral("Xvfb"),
                {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                 QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!FXvfb.waitForStarted(10000))
        return;
    QByteArray saida;
    const bool disse = zTesteUtil::Esperar(
        [this, &saida] {
            // Sem laço de eventos aqui: a espera pela leitura é o que traz os bytes do pipe.
            FXvfb.waitForReadyRead(100);
            saida += FXvfb.readAllStandardOutput();
            return saida.contains('\n') || FXvfb.state() != QProcess::Running;
        },
        15000);
    bool numero = false;
    FNumero = saida.trimmed().toInt(&numero);
    FNoAr = disse && numero && FXvfb.state() == QProcess::Running
            && QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(FNumero));
}

TzTelaXvfbTeste::~TzTelaXvfbTeste()
{
    if (FXvfb.state() == QProcess::NotRunning)
        return;
    FXvfb.terminate();
    if (!FXvfb.waitForFinished(5000)) {
        FXvfb.kill();
        FXvfb.waitForFinished(5000);
    }
}
