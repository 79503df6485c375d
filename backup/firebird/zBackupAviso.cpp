/*
 * Writes a notice into the ERP database over a connection that lives for one call. The call opens
 * the database, takes the next notice number, inserts the notice and then one recipient row per
 * administrator, both under that number. Any database error becomes an EzErro, and the guard
 * object closes and removes the connection on the way out. The signal handlers are put back after
 * opening and again after removal, because the client library changes them.
 */
#include "backup/firebird/zBackupAviso.h"

#include "platform/zSinaisFim.h"
#include "shared/zExcecao.h"

#include <QAtomicInteger>
#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTime>
#include <QVariant>

namespace {

const char *const SqlMaximo = "select max(NUMEROWZJAVISO) from WZJAVISO where TIPOWZJAVISO = 'I'";
const char *const SqlAviso =
    "insert into WZJAVISO(TIPOWZJAVISO,NUMEROWZJAVISO,DATAHORA,ASSUNTO,TEXTOAVISO,CODIGOUSUARIO,NUMEROATENDIMENTO) "
    "values('I',:NUMEROWZJAVISO,:DATAHORA,:ASSUNTO,:TEXTOAVISO,0,null)";
const char *const SqlDestinatarios =
    "insert into WZJAVISODESTIN select 'I', :pCodigo , CODIGOUSUARIO, :pData  from usuariogrupousu U "
    " join grupousuario G  on G.CODIGOGRUPOUSUARIO = U.CODIGOGRUPOUSUARIO "
    " where G.DESCRGRUPOUSUARIO = 'Administrador' ";

// Nome único por chamada: duas chamadas nunca dividem a mesma conexão.
QString novoNomeConexao()
{
    // Shared by all threads. Relaxed ordering is enough, since the number only has to be unique
    // and protects no other data.
    static QAtomicInteger<quint64> contador;
    return QStringLiteral("zBackupAviso-%1").arg(contador.fetchAndAddRelaxed(1));
}

// Fecha e retira a conexão ao sair do escopo, também quando um passo falhou.
class TzConexaoTemporaria
{
public:
    explicit TzConexaoTemporaria(const QString &_ANome) : FNome(_ANome) {}
    ~TzConexaoTemporaria()
    {
        {
            // The inner block ends the life of this handle before removeDatabase, which requires
            // that no QSqlDatabase object still refers to the connection. The false argument keeps
            // the lookup from opening a connection that is closed.
            QSqlDatabase db = QSqlDatabase::database(FNome, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(FNome);
        zSinaisFim::Reinstalar();
    }
    TzConexaoTemporaria(const TzConexaoTemporaria &) = delete;
    TzConexaoTemporaria &operator=(const TzConexaoTemporaria &) = delete;

private:
    QString FNome;
};

[[noreturn]] void falhar(const QSqlError &_AErro)
{
    // A driver may give no text, so a fixed message stands in and the exception is never blank.
    QString texto = _AErro.text().trimmed();
    if (texto.isEmpty())
        texto = QStringLiteral("Erro desconhecido no acesso ao banco de dados");
    throw EzErro(texto);
}

void executar(QSqlQuery &_AConsulta)
{
    if (!_AConsulta.exec())
        falhar(_AConsulta.lastError());
}

void preparar(QSqlQuery &_AConsulta, const char *_ASql)
{
    if (!_AConsulta.prepare(QString::fromLatin1(_ASql)))
        falhar(_AConsulta.lastError());
}

} // namespace

void TzBackupAviso::GravarErro(const QString &_AServidor, const QString &_APorta, const QString &_ADataBase,
                               const QString &_AUsername, const QString &_APassword, const QString &_ATitulo,
                               const QString &_AMensagem)
{
    const QString nome = novoNomeConexao();
    // Declared before db on purpose: locals are destroyed in reverse order, so db and the queries
    // are gone when the guard removes the connection. It also covers the exception for a bad port,
    // thrown before anything is opened.
    TzConexaoTemporaria guarda(nome);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), nome);
    db.setHostName(_AServidor.trimmed());
    const QString porta = _APorta.trimmed();
    if (!porta.isEmpty()) {
        bool ok = false;
        const int numero = porta.toInt(&ok);
        // Text that is not a number, 0, negatives and values above 65535 are refused; "3050"
        // passes. A blank port skips this block and leaves the driver's default.
        if (!ok || numero <= 0 || numero > 65535)
            throw EzErro(QStringLiteral("Porta inválida: %1").arg(_APorta));
        db.setPort(numero);
    }
    db.setDatabaseName(_ADataBase);
    db.setUserName(_AUsername);
    db.setPassword(_APassword);
    // Textos com acento chegam certos em qualquer conjunto de caracteres do banco.
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    const bool aberto = db.open();
    // A biblioteca cliente põe os tratadores dela ao conectar: SIGTERM não pararia mais a execução.
    zSinaisFim::Reinstalar();
    if (!aberto)
        falhar(db.lastError());
    // A stop requested while the connection was being opened is noticed here, before anything is
    // written.
    zSinaisFim::VerificarInterrupcao();

    // Sem transação explícita, cada comando confirma sozinho.
    int maximo = 0;
    {
        QSqlQuery consulta(db);
        consulta.setForwardOnly(true);
        preparar(consulta, SqlMaximo);
        executar(consulta);
        // max() over no rows still returns one row, holding null. maximo then stays 0 and the
        // first notice gets number 1; with a highest number of 41 the next is 42.
        if (consulta.next() && !consulta.value(0).isNull())
            maximo = consulta.value(0).toInt();
    }
    const int numero = maximo + 1;
    {
        QSqlQuery aviso(db);
        preparar(aviso, SqlAviso);
        aviso.bindValue(QStringLiteral(":NUMEROWZJAVISO"), numero);
        aviso.bindValue(QStringLiteral(":DATAHORA"), QDateTime::currentDateTime());
        aviso.bindValue(QStringLiteral(":ASSUNTO"), _ATitulo);
        aviso.bindValue(QStringLiteral(":TEXTOAVISO"), _AMensagem);
        executar(aviso);
    }
    {
        // Data-hora zero do Delphi: 30/12/1899 00:00:00.
        QSqlQuery destinatarios(db);
        // Runs after the notice so that the recipients point to a row that exists. If this step
        // fails, the notice is already confirmed and remains without recipients.
        preparar(destinatarios, SqlDestinatarios);
        destinatarios.bindValue(QStringLiteral(":pCodigo"), numero);
        destinatarios.bindValue(QStringLiteral(":pData"), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
        executar(destinatarios);
    }
}
