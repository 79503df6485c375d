// Main comum dos testes: sem tela, com HOME e XDG numa pasta temporária e diálogos roteirizados.
#include "DialogosRoteiro.h"
#include "zAplicacao.h"

#include <QDir>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QTemporaryDir casa(QDir::tempPath() + QStringLiteral("/zm-casa-XXXXXX"));
    const QByteArray c = casa.path().toUtf8();
    qputenv("HOME", c);
    qputenv("XDG_CONFIG_HOME", c + "/.config");
    qputenv("XDG_DATA_HOME", c + "/.local/share");
    qputenv("XDG_CACHE_HOME", c + "/.cache");
    qputenv("XDG_RUNTIME_DIR", c + "/run");
    QDir().mkpath(casa.path() + QStringLiteral("/run"));
    QFile::setPermissions(casa.path() + QStringLiteral("/run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("QT_QPA_PLATFORM", "offscreen");

    ::testing::InitGoogleMock(&argc, argv);
    TzAplicacao app(argc, argv);
    Roteiro();
    return RUN_ALL_TESTS();
}
