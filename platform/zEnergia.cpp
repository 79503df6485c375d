/*
 * Asks systemd-logind over the D-Bus system bus to suspend or hibernate the machine. PedirRepouso
 * opens a private connection, queries both capabilities and sends the request only when the answer
 * for the chosen one is exactly "yes". The connection lives for that one call, and a missing bus,
 * a refusal, a timeout or an error reply all come back as false.
 */
#include "platform/zEnergia.h"

#include <QAtomicInteger>
#include <QDBusConnection>
#include <QDBusMessage>

namespace zEnergia {
namespace {

const char *const Servico = "org.freedesktop.login1";
const char *const Objeto = "/org/freedesktop/login1";
const char *const Interface = "org.freedesktop.login1.Manager";
// Um barramento travado não pode prender o fim do backup.
constexpr int EsperaConsultaMs = 10000;
constexpr int EsperaPedidoMs = 30000;

// Conexão própria a cada chamada: o endereço pode mudar e nada fica guardado entre chamadas.
class TzConexaoSistema
{
public:
    // The counter gives each object its own name, zEnergia-0, then zEnergia-1. Qt returns the
    // existing connection when a name is already registered, so a repeated name would share one.
    // FNome must stay declared before FConexao, which uses it.
    TzConexaoSistema()
        : FNome(QStringLiteral("zEnergia-%1").arg(contador().fetchAndAddRelaxed(1))),
          FConexao(QDBusConnection::connectToBus(EnderecoBarramentoSistema(), FNome))
    {}
    ~TzConexaoSistema() { QDBusConnection::disconnectFromBus(FNome); }
    TzConexaoSistema(const TzConexaoSistema &) = delete;
    TzConexaoSistema &operator=(const TzConexaoSistema &) = delete;

    bool Conectada() const { return FConexao.isConnected(); }

    QDBusMessage Chamar(const char *_AMetodo, const QVariantList &_AArgumentos, int _AEsperaMs)
    {
        QDBusMessage m = QDBusMessage::createMethodCall(QString::fromLatin1(Servico), QString::fromLatin1(Objeto),
                                                        QString::fromLatin1(Interface), QString::fromLatin1(_AMetodo));
        m.setArguments(_AArgumentos);
        return FConexao.call(m, QDBus::Block, _AEsperaMs);
    }

    bool Pode(const char *_AMetodo)
    {
        // An error or timeout is not a ReplyMessage, so it counts as no, as does a reply without
        // arguments.
        const QDBusMessage r = Chamar(_AMetodo, {}, EsperaConsultaMs);
        return r.type() == QDBusMessage::ReplyMessage && !r.arguments().isEmpty()
               && PermitidoSemInteracao(r.arguments().constFirst().toString());
    }

private:
    static QAtomicInteger<quint64> &contador()
    {
        static QAtomicInteger<quint64> c;
        return c;
    }
    QString FNome;
    QDBusConnection FConexao;
};

} // namespace

bool PermitidoSemInteracao(const QString &_AResposta) { return _AResposta == QLatin1String("yes"); }

QString EnderecoBarramentoSistema()
{
    const QString amb = qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS");
    if (!amb.isEmpty())
        return amb;
    return QStringLiteral("unix:path=/run/dbus/system_bus_socket");
}

bool PedirRepouso(bool _ASuspender)
{
    TzConexaoSistema conexao;
    if (!conexao.Conectada())
        return false;
    // Lê as duas capacidades; decide a do pedido.
    const bool podeHibernar = conexao.Pode("CanHibernate");
    const bool podeSuspender = conexao.Pode("CanSuspend");
    if (_ASuspender ? !podeSuspender : !podeHibernar)
        return false;
    // false: sem interação, nunca pede senha nem força.
    const QDBusMessage r = conexao.Chamar(_ASuspender ? "Suspend" : "Hibernate", {QVariant(false)}, EsperaPedidoMs);
    // Only a real reply counts as accepted; a timeout arrives as an error message and gives false.
    return r.type() == QDBusMessage::ReplyMessage;
}

} // namespace zEnergia
