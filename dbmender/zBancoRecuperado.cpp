/*
 * Inspects a Firebird database and reactivates its indexes by sending SQL text to isql and parsing
 * the text that comes back. Every statement goes through Rodar; Linhas adds error handling and row
 * splitting for the queries, while Ativar calls Rodar directly to hand the error back as text.
 * Inativos yields the index records that Consulta turns into a violation query, which
 * ContarViolacoes and ListarViolacoes then run. Each call is a separate isql run, so no
 * transaction carries over from one to the next.
 */
#include "dbmender/zBancoRecuperado.h"

#include "dbmender/zConsultaViolacoes.h"
#include "dbmender/zContagemGstat.h"
#include "dbmender/zExecutarCapturando.h"
#include "platform/zProcessos.h"
#include "shared/zExcecao.h"
#include "shared/zIsqlFirebird.h"
#include "shared/zUtilArquivos.h"

#include <cerrno>

// A constraint is named first, with its index at the end, as in "PK_CLIENTE (PRIMARY KEY em
// CLIENTE, índice RDB$PRIMARY1)"; a plain index gets the short form.
QString TzIndiceInativo::Descricao() const
{
    if (Restricao.isEmpty())
        return Indice + QStringLiteral(" (índice em ") + Tabela + QLatin1Char(')');
    return Restricao + QStringLiteral(" (") + Tipo + QStringLiteral(" em ") + Tabela + QStringLiteral(", índice ")
           + Indice + QLatin1Char(')');
}

// A missing isql does not fail here: FIsql stays empty and the first Rodar throws.
TzBancoRecuperado::TzBancoRecuperado(const TzFerramentas &_AFerramentas, const QString &_ABanco)
    : FFerramentas(_AFerramentas), FBanco(_ABanco), FIsql(LocalizarIsql(_AFerramentas.Gbak))
{}

// The leading :: is required; without it the member would call itself forever.
QString TzBancoRecuperado::LocalizarIsql(const QString &_AGbak) { return ::LocalizarIsql(_AGbak); }

// For names used as identifiers, as in "alter index"; names compared with system table columns go
// through Literal instead.
QString TzBancoRecuperado::Citar(const QString &_ANome) { return CitarNomeSql(_ANome); }

QString TzBancoRecuperado::Literal(const QString &_ATexto) { return LiteralSql(_ATexto); }

// _ASaida is filled on failure too, since callers take the error message from it. Success needs
// both exit code 0 and no "Statement failed" in the output.
bool TzBancoRecuperado::Rodar(const QString &_ASql, QString *_ASaida)
{
    if (FIsql.isEmpty())
        throw EzErro(QStringLiteral("Não foi possível executar isql-fb\r\n") + TextoErroWindows(ENOENT));
    // The password stays out of the arguments, which process listings show, and goes in
    // ISC_PASSWORD. The -b option makes isql stop at the first error.
    const QStringList args{
        FIsql, QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-user"), FFerramentas.Usuario, FBanco};
    const QByteArray sql = (QStringLiteral("set heading off;\n") + _ASql + QLatin1Char('\n')).toUtf8();
    const TzSaidaPrograma saida =
        ExecutarColetando(FIsql, args, {{QStringLiteral("ISC_PASSWORD"), FFerramentas.Senha}}, sql);
    *_ASaida = saida.Texto;
    return saida.Codigo == 0 && !_ASaida->contains(QStringLiteral("Statement failed"));
}

QList<QStringList> TzBancoRecuperado::Linhas(const QString &_ASql)
{
    QString saida;
    if (!Rodar(_ASql, &saida))
        throw EzErro(ErroDoIsql(saida));
    return LinhasMarcadasIsql(saida);
}

// _ASql must be a select of a single value without a semicolon, because it is placed inside
// parentheses. The one row of rdb$database makes the outer select return one line: a count of 12
// arrives as "Z|12|" and becomes 12. No line, or text that is not a number, gives 0.
qint64 TzBancoRecuperado::Numero(const QString &_ASql)
{
    const QList<QStringList> r =
        Linhas(QStringLiteral("select 'Z|' || (") + _ASql + QStringLiteral(") || '|' from rdb$database;"));
    return r.isEmpty() ? 0 : r.first().value(0).toLongLong();
}

QList<QPair<QString, qint64>> TzBancoRecuperado::Contagens()
{
    QList<QPair<QString, qint64>> r;
    const QList<QStringList> linhas = Linhas(SqlContagemTabelas());
    for (const QStringList &l : linhas)
        r.append({l.value(0), l.value(1).toLongLong()});
    return r;
}

QList<TzIndiceInativo> TzBancoRecuperado::Inativos()
{
    // In SQL, joining a null to a string makes the whole string null, so each optional column
    // needs its coalesce. The left join keeps indexes that belong to no constraint. Foreign keys
    // sort last, so activating in list order handles the keys they reference first.
    const QList<QStringList> linhas = Linhas(QStringLiteral(
        "select 'Z|' || trim(i.rdb$index_name) || '|' || trim(i.rdb$relation_name) || '|' || "
        "coalesce(trim(c.rdb$constraint_name), '') || '|' || coalesce(trim(c.rdb$constraint_type), '') || '|' || "
        "coalesce(trim(i.rdb$foreign_key), '') || '|' from rdb$indices i "
        "left join rdb$relation_constraints c on c.rdb$index_name = i.rdb$index_name "
        "where coalesce(i.rdb$system_flag, 0) = 0 and i.rdb$index_inactive = 1 "
        "order by case when i.rdb$foreign_key is null then 0 else 1 end, i.rdb$index_name;"));
    QList<TzIndiceInativo> r;
    // Filled by position: the order of the selected columns must match the order of the struct's
    // fields.
    for (const QStringList &c : linhas)
        r << TzIndiceInativo{c.value(0), c.value(1), c.value(2), c.value(3), c.value(4)};
    return r;
}

// Empty means activated; otherwise the text of the failure. A missing isql still throws.
QString TzBancoRecuperado::Ativar(const QString &_AIndice)
{
    QString saida;
    if (Rodar(QStringLiteral("alter index ") + Citar(_AIndice) + QStringLiteral(" active;\ncommit;"), &saida))
        return {};
    const QString erro = ErroDoIsql(saida);
    // The fallback text keeps a failure without a recognizable message from looking like success.
    return erro.isEmpty() ? QStringLiteral("isql falhou") : erro;
}

// The order by position matters: Consulta pairs the columns of a foreign key with those of its
// parent by place in the list.
QStringList TzBancoRecuperado::Colunas(const QString &_AIndice)
{
    QStringList r;
    for (const QStringList &l :
         Linhas(QStringLiteral("select 'Z|' || trim(rdb$field_name) || '|' from rdb$index_segments where "
                               "rdb$index_name = ")
                + Literal(_AIndice) + QStringLiteral(" order by rdb$field_position;")))
        r << l.value(0);
    return r;
}

// Takes two steps, from table to constraint index and from index to columns. A table without a
// primary key gives an empty list.
QStringList TzBancoRecuperado::ChavePrimaria(const QString &_ATabela)
{
    const QList<QStringList> r =
        Linhas(QStringLiteral("select 'Z|' || trim(rdb$index_name) || '|' from rdb$relation_constraints where "
                              "rdb$constraint_type = 'PRIMARY KEY' and rdb$relation_name = ")
               + Literal(_ATabela) + QLatin1Char(';'));
    return r.isEmpty() ? QStringList() : Colunas(r.first().value(0));
}

// Gives nullopt when no query can be built: an index with no listed columns, a foreign key whose
// parent is not found, or an index with no key constraint.
std::optional<TzConsultaViolacoes> TzBancoRecuperado::Consulta(const TzIndiceInativo &_AIndice)
{
    const QStringList colunas = Colunas(_AIndice.Indice);
    if (colunas.isEmpty())
        return std::nullopt;
    if (_AIndice.Tipo == QLatin1String("FOREIGN KEY")) {
        const QList<QStringList> pai =
            Linhas(QStringLiteral("select 'Z|' || trim(rdb$relation_name) || '|' from rdb$indices where "
                                  "rdb$index_name = ")
                   + Literal(_AIndice.IndicePai) + QLatin1Char(';'));
        const QStringList colunasPai = Colunas(_AIndice.IndicePai);
        // Columns are matched one to one, so (A, B) against a parent with only (X) cannot be
        // compared.
        if (pai.isEmpty() || colunasPai.size() != colunas.size())
            return std::nullopt;
        return ConsultaSemPai(_AIndice.Tabela, colunas, pai.first().value(0), colunasPai,
                              ChavePrimaria(_AIndice.Tabela));
    }
    if (_AIndice.Tipo == QLatin1String("PRIMARY KEY") || _AIndice.Tipo == QLatin1String("UNIQUE"))
        return ConsultaRepetidas(_AIndice.Tabela, colunas);
    return std::nullopt;
}

// -1 says the index could not be checked, which differs from 0, no violations found.
qint64 TzBancoRecuperado::ContarViolacoes(const TzIndiceInativo &_AIndice)
{
    const auto c = Consulta(_AIndice);
    return c ? Numero(c->Contagem()) : -1;
}

// Groups the violating records by key. The limit counts records, not keys: with limit 2 and rows
// K1/r1, K1/r2, K2/r3, the result is K1 with two records, and *_ACortada becomes true.
QList<TzChaveViolada> TzBancoRecuperado::ListarViolacoes(const TzIndiceInativo &_AIndice, int _ALimite, bool *_ACortada)
{
    *_ACortada = false;
    const auto c = Consulta(_AIndice);
    if (!c)
        return {};
    QList<TzChaveViolada> r;
    int n = 0;
    // Um registro além do limite diz se a lista foi cortada.
    for (const QStringList &l : Linhas(c->Lista(_ALimite + 1))) {
        if (++n > _ALimite) {
            *_ACortada = true;
            break;
        }
        // Um "|" dentro de um valor dividiu os campos: o separador é o \x01.
        const QString linha = l.join(QLatin1Char('|'));
        // The key is before the separator and the record after it. Without one, p is -1 and both
        // become the whole line.
        const qsizetype p = linha.indexOf(QChar(1));
        const QString chave = linha.left(p);
        // Only the last group is compared, so rows of one key must arrive together to share an
        // entry.
        if (r.isEmpty() || r.last().Chave != chave)
            r << TzChaveViolada{chave, {}};
        r.last().Registros << linha.mid(p + 1);
    }
    return r;
}
