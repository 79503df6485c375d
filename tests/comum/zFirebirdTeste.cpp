/*
 * Gives the integration tests a Firebird server check, a shared folder for databases, and a way to
 * run SQL through isql-fb. CriarBancoErp joins a create statement and the script files into one
 * text and hands it to Isql, which passes the credentials from Ambiente to the tool.
 */
#include "tests/comum/zFirebirdTeste.h"

#include "platform/zConfiguracoes.h"
#include "tests/comum/zTesteUtil.h"

#include <QFile>
#include <QTcpSocket>

namespace zFirebirdTeste {

QString Usuario() { return QStringLiteral("SYSDBA"); }

QString Senha() { return zConfiguracoes::SenhaAdministradorPadrao(); }

bool ServidorNoAr()
{
    QTcpSocket s;
    s.connectToHost(QStringLiteral("127.0.0.1"), 3050);
    // Fora do ar a recusa é imediata; o limite largo é para uma máquina carregada.
    return s.waitForConnected(30000);
}

// QTemporaryDir creates the folder for its owner only, so access has to be opened before the
// server can create files there.
PastaBancos::PastaBancos() : FDir(QStringLiteral("/tmp/zm-fb-XXXXXX"))
{
    // O servidor roda como firebird: a pasta precisa ser dele também.
    QFile::setPermissions(FDir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                           | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                           | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
}

QString PastaBancos::Caminho(const QString &_ANome) const { return FDir.filePath(_ANome); }

QProcessEnvironment Ambiente()
{
    QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
    amb.insert(QStringLiteral("ISC_USER"), Usuario());
    amb.insert(QStringLiteral("ISC_PASSWORD"), Senha());
    return amb;
}

QString Isql(const QString &_ABanco, const QString &_ASql, int *_ACodigo)
{
    QStringList args{QStringLiteral("-q"), QStringLiteral("-b")};
    // With no database given, the SQL itself must create or connect to one, as CriarBancoErp does.
    if (!_ABanco.isEmpty())
        args << _ABanco;
    zTesteUtil::TzOpcoesPrograma o;
    o.Entrada = _ASql.toUtf8();
    o.Ambiente = Ambiente();
    const zTesteUtil::TzSaidaPrograma s = zTesteUtil::RodarPrograma(QStringLiteral("isql-fb"), args, o);
    if (_ACodigo)
        *_ACodigo = s.Codigo;
    return s.Texto;
}

namespace {
QString lerScript(const QString &_ANome)
{
    QFile f(QStringLiteral(ZM_RAIZ "/scripts/erp/") + _ANome);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}
} // namespace

bool CriarBancoErp(const QString &_ACaminho, bool _ADadosExemplo, bool _AEmbutido)
{
    // The prefix sends the creation through the server: /tmp/x.fdb becomes localhost:/tmp/x.fdb.
    // The embedded engine takes the bare path.
    const QString alvo = _AEmbutido ? _ACaminho : Conexao(_ACaminho);
    QString sql = QStringLiteral("create database '%1' page_size 8192 default character set UTF8;\n").arg(alvo);
    sql += lerScript(QStringLiteral("esquema.sql"));
    // The sample rows come after the schema because they need its tables.
    if (_ADadosExemplo)
        sql += lerScript(QStringLiteral("dados-exemplo.sql"));
    int codigo = -1;
    const QString saida = Isql(QString(), sql, &codigo);
    // With -q a successful run prints nothing, so any output counts as a failure even when the
    // exit code is 0.
    if (codigo != 0 || !saida.trimmed().isEmpty()) {
        ADD_FAILURE() << "criação do banco falhou: " << saida.toStdString();
        return false;
    }
    return true;
}

} // namespace zFirebirdTeste
