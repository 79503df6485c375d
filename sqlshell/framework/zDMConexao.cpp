/*
 * Logs the user in to Firebird and owns the named Qt connection that results. The constructor
 * passes the dialog's data to Conectar, which tries it on a throwaway connection in a worker
 * thread and only then opens the real one. Failures come back as text, and an empty string means
 * success. After a cancel or the last failed attempt the connection stays closed, so callers must
 * check isOpen().
 */
#include "sqlshell/framework/zDMConexao.h"

#include "shared/zDialogos.h"
#include "shared/zExcecao.h"
#include "sqlshell/framework/zConexaoTexto.h"
#include "sqlshell/framework/zErroBanco.h"
#include "sqlshell/framework/zUltimoBanco.h"

#include <QAtomicInteger>
#include <QEventLoop>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

QPointer<TzDMConexao> zDMConexao;

namespace {
QString novoNome()
{
    // Qt replaces a connection when addDatabase gets a name already in use, so each one takes a
    // fresh number: zDMConexao-0, then zDMConexao-1.
    static QAtomicInteger<quint64> contador;
    return QStringLiteral("zDMConexao-%1").arg(contador.fetchAndAddRelaxed(1));
}
void Preparar(QSqlDatabase &_ADb, const TzConexaoTexto &_AAlvo, const TzDadosLogin &_ADados)
{
    _ADb.setHostName(_AAlvo.Servidor);
    _ADb.setPort(_AAlvo.Porta);
    _ADb.setDatabaseName(_AAlvo.Caminho);
    _ADb.setUserName(_ADados.Usuario);
    _ADb.setPassword(_ADados.Senha);
    _ADb.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
}

// Uma senha errada o servidor responde devagar (segundos, depois de várias), e um servidor que
// não responde segura até o tempo limite do cliente: a prova roda numa thread, com a sua própria
// conexão, enquanto as janelas continuam se pintando. Vazio quando entrou.
QString Provar(const TzConexaoTexto &_AAlvo, const TzDadosLogin &_ADados)
{
    QString erro;
    const QString nome = novoNome();
    QThread *thread = QThread::create([&] {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), nome);
            Preparar(db, _AAlvo, _ADados);
            if (!db.open())
                erro = MensagemDoServidor(db.lastError());
            db.close();
        }
        // The inner block has already destroyed db; removing a connection while a handle to it
        // lives would leave that handle unusable.
        QSqlDatabase::removeDatabase(nome);
    });
    QEventLoop laco;
    QObject::connect(thread, &QThread::finished, &laco, &QEventLoop::quit);
    thread->start();
    laco.exec(QEventLoop::ExcludeUserInputEvents);
    // finished is emitted just before the thread really ends. Waiting protects the delete and
    // makes sure that erro, which the worker writes through a reference, is complete before it is
    // returned.
    thread->wait();
    delete thread;
    return erro;
}

} // namespace

TzDMConexao::TzDMConexao(QObject *_AOwner, TzFrmLoginClass _AClasseLogin) : QObject(_AOwner), FNome(novoNome())
{
    setObjectName(QStringLiteral("zDMConexao"));
    QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), FNome);
    const std::unique_ptr<TzFrmLoginMalvero> login = _AClasseLogin(nullptr);
    for (int tentativa = 1; tentativa <= TentativasLogin; ++tentativa) {
        const std::optional<TzDadosLogin> dados = login->Executar();
        // Cancelling leaves FEsgotadas false, which is how the caller tells it from three
        // failures.
        if (!dados)
            return;
        const QString erro = Conectar(*dados);
        if (erro.isEmpty())
            return;
        QString mensagem =
            QStringLiteral("Não foi possível entrar no banco de dados \"%1\":\r\n%2").arg(dados->Banco, erro);
        // Sem isto o programa fecharia depois da última tentativa sem dizer por quê.
        if (tentativa == TentativasLogin) {
            FEsgotadas = true;
            mensagem += QStringLiteral("\r\n\r\n%1 tentativas de entrar falharam; o programa será encerrado.")
                            .arg(TentativasLogin);
        }
        zDialogos::MostrarErro(mensagem);
    }
}

TzDMConexao::~TzDMConexao()
{
    {
        QSqlDatabase db = QSqlDatabase::database(FNome, false);
        if (db.isOpen()) {
            // O que não foi confirmado não vale (sem transação aberta, não faz nada).
            db.rollback();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(FNome);
}

QSqlDatabase TzDMConexao::Conexao() const { return QSqlDatabase::database(FNome, false); }

QString TzDMConexao::Conectar(const TzDadosLogin &_ADados)
{
    TzConexaoTexto alvo;
    try {
        alvo = InterpretarConexao(_ADados.Banco);
    } catch (const EzErro &e) {
        return e.Mensagem();
    }
    QSqlDatabase db = Conexao();
    db.close();
    // The open() below runs on the calling thread and would freeze the windows on a bad password
    // or a silent server, so the data must pass the trial first.
    if (const QString erro = Provar(alvo, _ADados); !erro.isEmpty())
        return erro;
    Preparar(db, alvo, _ADados);
    const bool aberto = db.open();
    // A senha não fica guardada depois de usada.
    db.setPassword(QString());
    if (!aberto)
        return MensagemDoServidor(db.lastError());

    // current_user gives the name as the server knows it: sysdba typed in lower case comes back as
    // SYSDBA. If this query fails the connection is closed again, so the login counts as failed.
    QSqlQuery quem(db);
    quem.setForwardOnly(true);
    if (!quem.exec(QStringLiteral("select current_user from rdb$database")) || !quem.next()) {
        const QString erro = MensagemDoServidor(quem.lastError());
        db.close();
        return erro;
    }
    FUsuario = quem.value(0).toString().trimmed();
    FBanco = _ADados.Banco;
    // The login already stands here; failing to remember the database only earns a warning.
    try {
        GravarUltimoBanco(FBanco);
    } catch (const std::exception &e) {
        zDialogos::Informar(QStringLiteral("O último banco usado não pôde ser guardado:\r\n") + MensagemDaExcecao(e),
                            zDialogos::Tipo::Aviso);
    }
    return {};
}

QSqlDatabase ConexaoPrincipal() { return zDMConexao ? zDMConexao->Conexao() : QSqlDatabase(); }
