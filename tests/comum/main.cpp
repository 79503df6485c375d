// Main comum dos testes: sem tela, com HOME e XDG numa pasta temporária e diálogos roteirizados.
#include "shared/widgets/zAplicacao.h"
#include "tests/comum/DialogosRoteiro.h"

#include <QDir>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

// Conexões que um teste deixou para trás: fechadas e removidas enquanto a aplicação existe.
static void RemoverConexoes()
{
    for (const QString &nome : QSqlDatabase::connectionNames()) {
        QSqlDatabase::database(nome, false).close();
        QSqlDatabase::removeDatabase(nome);
    }
}

// O cliente Firebird termina as suas threads antes da verificação de vazamentos, depois que nada
// mais pode conectar (sem conexões e sem aplicação): a saída fica igual em toda execução.
static void EncerrarClienteFirebird()
{
    void *cliente = dlopen("libfbclient.so.2", RTLD_NOW | RTLD_NOLOAD);
    if (!cliente)
        return;
    using TShutdown = int (*)(unsigned int, int);
    if (auto encerrar = reinterpret_cast<TShutdown>(dlsym(cliente, "fb_shutdown")))
        encerrar(0, -3); // fb_shutrsn_app_stopped
    dlclose(cliente);
}

int main(int argc, char **argv)
{
    QTemporaryDir casa(QDir::tempPath() + QStringLiteral("/zm-casa-XXXXXX"));
    const QByteArray c = casa.path().toUtf8();
    qputenv("HOME", c);
    qputenv("XDG_CONFIG_HOME", c + "/.config");
    qputenv("XDG_DATA_HOME", c + "/.local/share");
    qputenv("XDG_CACHE_HOME", c + "/.cache");
    qputenv("XDG_STATE_HOME", c + "/.local/state");
    qputenv("XDG_RUNTIME_DIR", c + "/run");
    QDir().mkpath(casa.path() + QStringLiteral("/run"));
    QFile::setPermissions(casa.path() + QStringLiteral("/run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // As travas do motor embutido (bancos abertos pelo caminho, sem servidor) ficam numa pasta do
    // teste: as que um filho morto de propósito deixa não vão para /tmp/firebird, onde, feitas por
    // root, impediriam o servidor de abrir outro banco que reaproveite o mesmo inode.
    if (!qEnvironmentVariableIsSet("FIREBIRD_LOCK")) {
        QDir().mkpath(casa.path() + QStringLiteral("/firebird-travas"));
        qputenv("FIREBIRD_LOCK", c + "/firebird-travas");
    }
    // Uma nova tentativa de envio sem espera; quem testa as esperas escolhe a sua.
    qputenv("ZMALVERO_ESPERA_TENTATIVAS_ENVIO", "0");

    ::testing::InitGoogleMock(&argc, argv);
    int resultado = 0;
    {
        // Sem a tradução do Qt, como antes dela; os testes dos diálogos a carregam.
        TzAplicacao app(argc, argv, false);
        Roteiro();
        resultado = RUN_ALL_TESTS();
        RemoverConexoes();
    }
    EncerrarClienteFirebird();
    return resultado;
}
