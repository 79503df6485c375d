#include "tests/backup/apoio/zTelaXvfbTeste.h"

#include "tests/comum/zTesteUtil.h"

#include <QFileInfo>

TzTelaXvfbTeste::TzTelaXvfbTeste()
{
    // A primeira tela sem trava nem socket; outro Xvfb que chegue antes faz este sair, e a
    // espera pelo socket o percebe.
    FNumero = 150;
    while (QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(FNumero))
           || QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(FNumero)))
        ++FNumero;
    FXvfb.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    FXvfb.start(QStringLiteral("Xvfb"),
                {Display(), QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1024x768x24"),
                 QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!FXvfb.waitForStarted(10000))
        return;
    FNoAr = zTesteUtil::Esperar(
        [this] {
            return FXvfb.state() == QProcess::Running
                   && QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(FNumero));
        },
        15000);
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
