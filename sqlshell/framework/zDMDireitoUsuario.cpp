/*
 * Works out who the connected user is and what he may do, through a chain of queries on one
 * connection. The constructor asks the server for the login, looks it up in USUARIO and, only when
 * it is found, tests membership of the administrator group. The code and the registered flag kept
 * from that chain are what PegarDireito relies on later, with a new query on each call.
 */
#include "sqlshell/framework/zDMDireitoUsuario.h"

#include "shared/zExcecao.h"
#include "sqlshell/framework/zErroBanco.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

QPointer<TzDMDireitoUsuario> zDMDireitoUsuario;

namespace {

const char *const SqlLogin = "select current_user from rdb$database";
const char *const SqlUsuario = "select CODIGOUSUARIO from USUARIO where LOGIN = :login";
const char *const SqlAdministrador =
    "select 1 from USUARIOGRUPOUSU U join GRUPOUSUARIO G on G.CODIGOGRUPOUSUARIO = U.CODIGOGRUPOUSUARIO "
    "where U.CODIGOUSUARIO = :codigo and G.DESCRGRUPOUSUARIO = :grupo";
const char *const SqlDireito = "select NIVEL from DIREITOUSUARIO where CODIGOUSUARIO = :codigo and NOMEDIREITO = :nome";

// Consulta parametrizada, já executada; EzErro com a mensagem do servidor.
QSqlQuery consultar(const QSqlDatabase &_AConexao, const char *_ASql, const QVariantMap &_AParametros = {})
{
    QSqlQuery q(_AConexao);
    q.setForwardOnly(true);
    if (!q.prepare(QString::fromLatin1(_ASql)))
        throw EzErro(QStringLiteral("Erro ao ler os direitos do usuário:\r\n") + MensagemDoServidor(q.lastError()));
    // The map keys carry the leading colon, just as the placeholders appear in the SQL text.
    for (auto p = _AParametros.cbegin(); p != _AParametros.cend(); ++p)
        q.bindValue(p.key(), p.value());
    if (!q.exec())
        throw EzErro(QStringLiteral("Erro ao ler os direitos do usuário:\r\n") + MensagemDoServidor(q.lastError()));
    return q;
}

} // namespace

TzDMDireitoUsuario::TzDMDireitoUsuario(QObject *_AOwner, QSqlDatabase _AConexao) : QObject(_AOwner), FConexao(_AConexao)
{
    setObjectName(QStringLiteral("zDMDireitoUsuario"));
    {
        QSqlQuery q = consultar(FConexao, SqlLogin);
        if (q.next())
            FLogin = q.value(0).toString().trimmed();
    }
    {
        QSqlQuery q = consultar(FConexao, SqlUsuario, {{QStringLiteral(":login"), FLogin}});
        // Without a row the constructor ends here with the code at 0 and both flags false, so
        // PegarDireito answers '0' without querying.
        if (!q.next())
            return;
        FCodigoUsuario = q.value(0).toInt();
        FUsuarioCadastrado = true;
    }
    QSqlQuery q = consultar(FConexao, SqlAdministrador,
                            {{QStringLiteral(":codigo"), FCodigoUsuario},
                             {QStringLiteral(":grupo"), QString::fromLatin1(GrupoAdministrador)}});
    FAdministrador = q.next();
}

QChar TzDMDireitoUsuario::PegarDireito(const QString &_ANome) const
{
    if (!FUsuarioCadastrado)
        return QLatin1Char('0');
    QSqlQuery q = consultar(FConexao, SqlDireito,
                            {{QStringLiteral(":codigo"), FCodigoUsuario}, {QStringLiteral(":nome"), _ANome}});
    if (!q.next())
        return QLatin1Char('0');
    // Only the first character counts: a NIVEL of "25" gives '2', while a null or empty one gives
    // '0'.
    const QString nivel = q.value(0).toString();
    return nivel.isEmpty() ? QLatin1Char('0') : nivel.at(0);
}
