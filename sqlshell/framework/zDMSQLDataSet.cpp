/*
 * Runs SQL text in an explicit transaction and tracks whether it holds changes. ExecutarScript
 * splits the text and feeds the commands to Executar, which closes older cursors, opens the
 * transaction if needed and returns rows, a count or the fact of a commit or rollback.
 * TerminarTransacao is the one place that clears the transaction flags, so commits typed in a
 * script and those asked for by method share a path. EstadoMudou tells listeners when a flag
 * changes.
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
    // Erro goes in last: each arg() rescans the text, so a %1 inside the server's message would be
    // replaced if other values followed it.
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
    FecharCursores();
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
    FEmTransacao = true;
    emit EstadoMudou();
}

void TzDMSQLDataSet::FecharCursores()
{
    // The list holds weak pointers because the result owns the cursor through Restante; one whose
    // result is gone fails to lock and is skipped. Fechar acts on the shared object, so a result
    // still in use sees Interrompido().
    for (const std::weak_ptr<TzCursorConsulta> &c : std::as_const(FCursores))
        if (const std::shared_ptr<TzCursorConsulta> aberto = c.lock())
            aberto->Fechar();
    FCursores.clear();
}

TzResultadoComando TzDMSQLDataSet::Executar(const QString &_AComando, int _APrimeiras)
{
    FecharCursores();
    TzResultadoComando r;
    r.Comando = _AComando;
    switch (ClassificarComando(_AComando)) {
    case TzTipoComando::Commit:
        // Goes through the method, not to the server as text, so the flags stay in step. With no
        // transaction open nothing happens, yet the result still says Commit.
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
            r.Escalas << std::max(0, registro.field(c).precision());
        }
        // The cursor takes over the query, so the column data had to be read from consulta before
        // this move.
        auto cursor = std::make_shared<TzCursorConsulta>(std::move(consulta), int(registro.count()), 0, LimiteLinhas);
        // Lida até o limite, uma tentativa a mais diz se a consulta passava dele.
        cursor->Ler(r.Linhas, _APrimeiras >= LimiteLinhas ? LimiteLinhas + 1 : _APrimeiras);
        r.MaisLinhas = cursor->PassouDoLimite();
        // Still open means that the end was not reached: a query of exactly 256 rows read with
        // _APrimeiras 256 stays open, since only the next read finds nothing more.
        if (cursor->Aberto()) {
            FCursores.append(cursor);
            r.Restante = std::move(cursor);
        }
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
            const bool ultimo = i == comandos.size() - 1;
            TzResultadoComando r = Executar(comandos.at(i).Texto, ultimo ? PrimeirasLinhas : LimiteLinhas);
            r.Linha = comandos.at(i).Linha;
            e.Resultados << r;
        } catch (const EzErro &erro) {
            e.Erro = erro.Mensagem();
            // Counted from 1: when the third of five commands fails, i is 2, ComandoErro is 3 and
            // Resultados holds two entries.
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
    FecharCursores();
    // On failure the flags keep their values, so the user can try again or roll back; the cursors,
    // however, are already closed.
    if (!(_AConfirmar ? FConexao.commit() : FConexao.rollback()))
        throw EzErro(MensagemDoServidor(FConexao.lastError()));
    FEmTransacao = false;
    FPendentes = false;
    emit EstadoMudou();
}
