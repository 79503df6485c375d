/*
 * Runs SQL inside one explicit transaction and turns each outcome into a result record.
 * ExecutarScript splits the text and hands each command to Executar, which either ends the
 * transaction or opens it on demand, runs the SQL and copies out the rows. FEmTransacao and
 * FPendentes are the shared state, and EstadoMudou tells listeners to read them again. Failures
 * travel as EzErro until ExecutarScript turns them into data.
 */
#include "sqlshell/framework/zDMSQLDataSet.h"

#include "shared/zExcecao.h"
#include "sqlshell/framework/zErroBanco.h"
#include "sqlshell/framework/zScriptSQL.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

QPointer<TzDMSQLDataSet> zDMSQLDataSet;

namespace {
bool TipoNumerico(QMetaType _ATipo)
{
    switch (_ATipo.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}
} // namespace

QString TzExecucaoScript::MensagemErro() const
{
    if (Erro.isEmpty() || Total <= 1)
        return Erro;
    return QStringLiteral("Erro no comando %1 de %2 (linha %3):\r\n%4")
        .arg(ComandoErro)
        .arg(Total)
        .arg(LinhaErro)
        .arg(Erro);
}

TzDMSQLDataSet::TzDMSQLDataSet(QObject *_AOwner, QSqlDatabase _AConexao) : QObject(_AOwner), FConexao(_AConexao)
{
    setObjectName(QStringLiteral("zDMSQLDataSet"));
}

TzDMSQLDataSet::~TzDMSQLDataSet()
{
    if (FEmTransacao && FConexao.isOpen())
        FConexao.rollback();
}

void TzDMSQLDataSet::IniciarTransacao()
{
    if (FEmTransacao)
        return;
    if (!FConexao.isOpen())
        throw EzErro(QStringLiteral("Não há conexão com o banco de dados."));
    if (!FConexao.transaction())
        throw EzErro(MensagemDoServidor(FConexao.lastError()));
    // Set only after transaction() succeeds, so after a failed start the next command tries to
    // open it again.
    FEmTransacao = true;
    emit EstadoMudou();
}

TzResultadoComando TzDMSQLDataSet::Executar(const QString &_AComando)
{
    TzResultadoComando r;
    r.Comando = _AComando;
    // Commit and Rollback typed as commands go through this class's own methods instead of exec(),
    // so that the flags follow the real transaction.
    switch (ClassificarComando(_AComando)) {
    case TzTipoComando::Commit:
        Commit();
        r.Tipo = TzResultadoComando::Tipo::Commit;
        return r;
    case TzTipoComando::Rollback:
        Rollback();
        r.Tipo = TzResultadoComando::Tipo::Rollback;
        return r;
    case TzTipoComando::Sql:
        break;
    }
    IniciarTransacao();
    QSqlQuery consulta(FConexao);
    consulta.setForwardOnly(true);
    // NUMERIC e DECIMAL chegam como o texto exato, sem passar por double.
    consulta.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // O texto vai ao servidor como está: sem parâmetros do Qt.
    if (!consulta.exec(_AComando))
        throw EzErro(MensagemDoServidor(consulta.lastError()));
    if (consulta.isSelect()) {
        r.Tipo = TzResultadoComando::Tipo::Consulta;
        const QSqlRecord registro = consulta.record();
        for (int c = 0; c < registro.count(); ++c) {
            r.Colunas << registro.fieldName(c);
            r.ColunaNumerica << TipoNumerico(registro.field(c).metaType());
            // A negative precision means that it is unknown, and becomes 0.
            r.Escalas << std::max(0, registro.field(c).precision());
        }
        while (consulta.next()) {
            // The test comes after next(), so MaisLinhas is set only when a further row exists:
            // exactly 100000 rows leave it false, and row 100001 sets it without being stored.
            if (r.Linhas.size() >= LimiteLinhas) {
                r.MaisLinhas = true;
                break;
            }
            QVariantList linha;
            linha.reserve(registro.count());
            for (int c = 0; c < registro.count(); ++c)
                linha << consulta.value(c);
            r.Linhas << linha;
        }
        // next() returns false both at the end and on a read error, so the error has to be checked
        // before the rows count as complete.
        if (consulta.lastError().isValid())
            throw EzErro(MensagemDoServidor(consulta.lastError()));
    } else {
        r.Tipo = TzResultadoComando::Tipo::Alteracao;
        r.LinhasAfetadas = consulta.numRowsAffected();
    }
    // Um procedimento ou um "returning" devolve linhas e também altera dados.
    if (!ComandoSomenteLeitura(_AComando) && !FPendentes) {
        FPendentes = true;
        emit EstadoMudou();
    }
    return r;
}

TzExecucaoScript TzDMSQLDataSet::ExecutarScript(const QString &_AScript)
{
    TzExecucaoScript e;
    const QList<TzComandoScript> comandos = DividirScript(_AScript);
    e.Total = int(comandos.size());
    for (int i = 0; i < comandos.size(); ++i) {
        try {
            TzResultadoComando r = Executar(comandos.at(i).Texto);
            r.Linha = comandos.at(i).Linha;
            e.Resultados << r;
        } catch (const EzErro &erro) {
            // The failed command leaves no entry in Resultados: when the third of five fails,
            // there are two results and ComandoErro is 3.
            e.Erro = erro.Mensagem();
            e.ComandoErro = i + 1;
            e.LinhaErro = comandos.at(i).Linha;
            break;
        }
    }
    return e;
}

void TzDMSQLDataSet::Commit() { TerminarTransacao(true); }

void TzDMSQLDataSet::Rollback() { TerminarTransacao(false); }

void TzDMSQLDataSet::TerminarTransacao(bool _AConfirmar)
{
    if (!FEmTransacao)
        return;
    // When the server refuses, the exception leaves both flags set, so the caller can try again
    // and the pending changes are still reported.
    if (!(_AConfirmar ? FConexao.commit() : FConexao.rollback()))
        throw EzErro(MensagemDoServidor(FConexao.lastError()));
    FEmTransacao = false;
    FPendentes = false;
    emit EstadoMudou();
}
