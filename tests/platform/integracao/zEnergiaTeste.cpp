/*
 * Tests the request to suspend or hibernate against a private D-Bus daemon and a fake logind
 * instead of the machine's own. The helper class starts the daemon, points DBUS_SYSTEM_BUS_ADDRESS
 * at it and, when asked, adds a logind that gives the answers of the case. The code under test
 * reaches it through that variable, and the fake's log shows which calls arrived. Pronto has to be
 * true before IniciarLogind, which needs the address; the destructor stops the processes and puts
 * the variable back.
 */
#include "platform/zEnergia.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Barramento do sistema só do teste: um dbus-daemon próprio e, quando pedido, o logind falso
// do python3-dbusmock, que registra cada chamada recebida.
class BarramentoSistemaFalso
{
public:
    BarramentoSistemaFalso()
    {
        FAnterior = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
        // qgetenv gives an empty value both for an unset variable and for an empty one; this flag
        // lets the destructor restore the right state.
        FTinhaAnterior = qEnvironmentVariableIsSet("DBUS_SYSTEM_BUS_ADDRESS");
        FDaemon.setProgram(QStringLiteral("dbus-daemon"));
        // The session configuration lets an ordinary process own org.freedesktop.login1, which
        // system bus policy restricts. --nofork keeps the daemon as a direct child, so the
        // destructor can stop it.
        FDaemon.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"),
                              QStringLiteral("--print-address"),
                              QStringLiteral("--address=unix:path=") + FDir.filePath(QStringLiteral("bus"))});
        FDaemon.start();
        // The printed address is also the readiness signal. If no line comes within 20 seconds,
        // FEndereco stays empty and Pronto returns false.
        if (FDaemon.waitForStarted() && FDaemon.waitForReadyRead(20000))
            FEndereco = QString::fromUtf8(FDaemon.readLine()).trimmed();
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", FEndereco.toUtf8());
    }

    ~BarramentoSistemaFalso()
    {
        // The fake logind goes first, while its bus is still up. Each process gets 10 seconds to
        // end by itself before being killed.
        for (QProcess *p : {&FLogind, &FDaemon}) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(10000)) {
                    p->kill();
                    p->waitForFinished();
                }
            }
        }
        if (FTinhaAnterior)
            qputenv("DBUS_SYSTEM_BUS_ADDRESS", FAnterior);
        else
            qunsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    }

    bool Pronto() const { return !FEndereco.isEmpty(); }

    // Sobe o logind falso com os parâmetros do modelo (JSON) e espera o nome aparecer.
    bool IniciarLogind(const QString &_AParametros)
    {
        QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
        amb.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), FEndereco);
        FLogind.setProcessEnvironment(amb);
        // Python's errors go straight to the test output, where a missing module or a bad template
        // parameter can be seen.
        FLogind.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FLogind.start(QStringLiteral("/usr/bin/python3"),
                      {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--system"),
                       QStringLiteral("--template"), QStringLiteral("logind"), QStringLiteral("-l"), Registro(),
                       QStringLiteral("-p"), _AParametros});
        if (!FLogind.waitForStarted())
            return false;
        const QString nome = QStringLiteral("zEnergiaTeste");
        bool pronto = false;
        {
            // A named connection of its own, apart from the shared system bus connection that Qt
            // keeps for the whole process.
            QDBusConnection c = QDBusConnection::connectToBus(FEndereco, nome);
            // Espera de prontidão (não mede tempo): o python leva um instante para registrar o nome.
            const QDeadlineTimer limite(30000);
            // Also ends as soon as python exits, so a failed start doesn't use up the 30 seconds.
            while (!limite.hasExpired() && FLogind.state() == QProcess::Running) {
                if (c.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.login1"))) {
                    pronto = true;
                    break;
                }
                QThread::msleep(50);
            }
        }
        // The block above has already destroyed c. Freeing the name matters because connectToBus
        // returns the existing connection for a name in use, and the next case has another
        // address.
        QDBusConnection::disconnectFromBus(nome);
        return pronto;
    }

    QString Registro() const { return FDir.filePath(QStringLiteral("logind.log")); }

    // Nomes dos métodos chamados no logind, na ordem, com os argumentos ("Hibernate False").
    QStringList Chamadas() const
    {
        QFile f(Registro());
        QStringList r;
        if (!f.open(QIODevice::ReadOnly))
            return r;
        for (const QByteArray &l : f.readAll().split('\n')) {
            // Drops what comes before the first space: "12.5 Hibernate False" has it at 4 and
            // yields "Hibernate False". Blank lines give -1 and are skipped.
            const qsizetype espaco = l.indexOf(' ');
            if (espaco > 0)
                r << QString::fromUtf8(l.mid(espaco + 1)).trimmed();
        }
        return r;
    }

private:
    // Declared first, so it is destroyed last: the socket and the log are in this folder.
    QTemporaryDir FDir;
    QProcess FDaemon;
    QProcess FLogind;
    QString FEndereco;
    QByteArray FAnterior;
    bool FTinhaAnterior = false;
};

} // namespace

TEST(EnergiaLogind, PedeSoQuandoOLogindRespondeYesESemInteracao)
{
    struct Caso
    {
        const char *nome;
        const char *parametros;
        bool suspender;
        bool aceito;
        const char *pedido; // chamada esperada no fim do registro; vazia: nenhum pedido
    };
    // The two answers often differ on purpose. With hibernation refused and suspension allowed,
    // for instance, a fallback from one to the other would show up as an unexpected request.
    const Caso casos[] = {
        {"hibernar permitido", R"({"CanHibernate": "yes", "CanSuspend": "no"})", false, true, "Hibernate False"},
        {"suspender permitido", R"({"CanHibernate": "no", "CanSuspend": "yes"})", true, true, "Suspend False"},
        {"hibernar exige senha", R"({"CanHibernate": "challenge"})", false, false, ""},
        {"hibernar proibido", R"({"CanHibernate": "no", "CanSuspend": "yes"})", false, false, ""},
        {"hibernar sem suporte", R"({"CanHibernate": "na"})", false, false, ""},
        {"suspender proibido", R"({"CanHibernate": "yes", "CanSuspend": "no"})", true, false, ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        BarramentoSistemaFalso barramento;
        ASSERT_TRUE(barramento.Pronto());
        ASSERT_TRUE(barramento.IniciarLogind(QString::fromUtf8(c.parametros)));

        EXPECT_EQ(zEnergia::PedirRepouso(c.suspender), c.aceito);

        const QStringList chamadas = barramento.Chamadas();
        // Compares whole entries, and applies to the suspend cases too: the hibernation query is
        // expected whichever rest is asked for.
        EXPECT_TRUE(chamadas.contains("CanHibernate")) << chamadas.join(" | ").toStdString();
        QStringList pedidos;
        // The queries begin with "Can" and so stay out of the list. PowerOff is included to catch
        // a shutdown sent in place of a rest.
        for (const QString &ch : chamadas)
            if (ch.startsWith("Hibernate") || ch.startsWith("Suspend") || ch.startsWith("PowerOff"))
                pedidos << ch;
        if (*c.pedido)
            EXPECT_EQ(pedidos, QStringList{QString::fromUtf8(c.pedido)});
        else
            EXPECT_TRUE(pedidos.isEmpty()) << pedidos.join(" | ").toStdString();
    }
}

TEST(EnergiaLogind, SemBarramentoOuSemLogindNaoFazNada)
{
    {
        // Barramento no ar, mas ninguém atende por org.freedesktop.login1.
        BarramentoSistemaFalso barramento;
        ASSERT_TRUE(barramento.Pronto());
        EXPECT_FALSE(zEnergia::PedirRepouso(false));
        EXPECT_FALSE(zEnergia::PedirRepouso(true));
    }
    QTemporaryDir vazio;
    const QByteArray anterior = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
    // The folder is empty, so no socket exists at this address and the connection itself fails,
    // unlike the block above, where only the service is absent.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + vazio.filePath("nao-existe").toUtf8());
    EXPECT_EQ(zEnergia::EnderecoBarramentoSistema(), "unix:path=" + vazio.filePath("nao-existe"));
    EXPECT_FALSE(zEnergia::PedirRepouso(false));
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", anterior);
}
