#include "dbmender/zBancoRecuperado.h"

#include "dbmender/zContagemGstat.h"
#include "dbmender/zExecutarCapturando.h"
#include "platform/zProcessos.h"
#include "shared/zExcecao.h"
#include "shared/zIsqlFirebird.h"
#include "shared/zUtilArquivos.h"

#include <cerrno>

QString TzIndiceInativo::Descricao() const
{
    if (Restricao.isEmpty())
        return Indice + QStringLiteral(" (índice em ") + Tabela + QLatin1Char(')');
    return Restricao + QStringLiteral(" (") + Tipo + QStringLiteral(" em ") + Tabela + QStringLiteral(", índice ")
           + Indice + QLatin1Char(')');
}

TzBancoRecuperado::TzBancoRecuperado(const TzFerramentas &_AFerramentas, const QString &_ABanco)
    : FFerramentas(_AFerramentas), FBanco(_ABanco), FIsql(LocalizarIsql(_AFerramentas.Gbak))
{}

QString TzBancoRecuperado::LocalizarIsql(const QString &_AGbak) { return ::LocalizarIsql(_AGbak); }

QString TzBancoRecuperado::Citar(const QString &_ANome) { return CitarNomeSql(_ANome); }

QString TzBancoRecuperado::Literal(const QString &_ATexto) { return LiteralSql(_ATexto); }

bool TzBancoRecuperado::Rodar(const QString &_ASql, QString *_ASaida)
{
    if (FIsql.isEmpty())
        throw EzErro(QStringLiteral("Não foi possível executar isql-fb\r\n") + TextoErroWindows(ENOENT));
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
    const QList<QStringList> linhas = Linhas(QStringLiteral(
        "select 'Z|' || trim(i.rdb$index_name) || '|' || trim(i.rdb$relation_name) || '|' || "
        "coalesce(trim(c.rdb$constraint_name), '') || '|' || coalesce(trim(c.rdb$constraint_type), '') || '|' || "
        "coalesce(trim(i.rdb$foreign_key), '') || '|' from rdb$indices i "
        "left join rdb$relation_constraints c on c.rdb$index_name = i.rdb$index_name "
        "where coalesce(i.rdb$system_flag, 0) = 0 and i.rdb$index_inactive = 1 "
        "order by case when i.rdb$foreign_key is null then 0 else 1 end, i.rdb$index_name;"));
    QList<TzIndiceInativo> r;
    for (const QStringList &c : linhas)
        r << TzIndiceInativo{c.value(0), c.value(1), c.value(2), c.value(3), c.value(4)};
    return r;
}

QString TzBancoRecuperado::Ativar(const QString &_AIndice)
{
    QString saida;
    if (Rodar(QStringLiteral("alter index ") + Citar(_AIndice) + QStringLiteral(" active;\ncommit;"), &saida))
        return {};
    const QString erro = ErroDoIsql(saida);
    return erro.isEmpty() ? QStringLiteral("isql falhou") : erro;
}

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

qint64 TzBancoRecuperado::ContarViolacoes(const TzIndiceInativo &_AIndice)
{
    const QStringList colunas = Colunas(_AIndice.Indice);
    if (colunas.isEmpty())
        return -1;
    if (_AIndice.Tipo == QLatin1String("FOREIGN KEY")) {
        const QList<QStringList> pai =
            Linhas(QStringLiteral("select 'Z|' || trim(rdb$relation_name) || '|' from rdb$indices where "
                                  "rdb$index_name = ")
                   + Literal(_AIndice.IndicePai) + QLatin1Char(';'));
        const QStringList colunasPai = Colunas(_AIndice.IndicePai);
        if (pai.isEmpty() || colunasPai.size() != colunas.size())
            return -1;
        QStringList naoNulos, iguais;
        for (qsizetype i = 0; i < colunas.size(); ++i) {
            naoNulos << QStringLiteral("f.") + Citar(colunas[i]) + QStringLiteral(" is not null");
            iguais << QStringLiteral("p.") + Citar(colunasPai[i]) + QStringLiteral(" = f.") + Citar(colunas[i]);
        }
        return Numero(QStringLiteral("select count(*) from ") + Citar(_AIndice.Tabela) + QStringLiteral(" f where ")
                      + naoNulos.join(QStringLiteral(" and ")) + QStringLiteral(" and not exists (select 1 from ")
                      + Citar(pai.first().value(0)) + QStringLiteral(" p where ") + iguais.join(QStringLiteral(" and "))
                      + QLatin1Char(')'));
    }
    if (_AIndice.Tipo == QLatin1String("PRIMARY KEY") || _AIndice.Tipo == QLatin1String("UNIQUE")) {
        QStringList citadas;
        for (const QString &c : colunas)
            citadas << Citar(c);
        return Numero(QStringLiteral("select coalesce(sum(n), 0) from (select count(*) n from ")
                      + Citar(_AIndice.Tabela) + QStringLiteral(" group by ") + citadas.join(QLatin1Char(','))
                      + QStringLiteral(" having count(*) > 1)"));
    }
    return -1;
}
