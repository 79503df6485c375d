#include "dbmender/zConsultaViolacoes.h"

#include "dbmender/zBancoRecuperado.h"

namespace {
QString coluna(const QString &_AApelido, const QString &_AColuna)
{
    return _AApelido + QLatin1Char('.') + TzBancoRecuperado::Citar(_AColuna);
}

// Uma quebra de linha no valor cortaria a linha do isql que o traz.
QString semQuebras(const QString &_AExpressao)
{
    return QStringLiteral("replace(replace(") + _AExpressao
           + QStringLiteral(", ascii_char(10), ' '), ascii_char(13), ' ')");
}

QStringList colunas(const QString &_AApelido, const QStringList &_AColunas)
{
    QStringList r;
    for (const QString &c : _AColunas)
        r << coluna(_AApelido, c);
    return r;
}
} // namespace

QString ExpressaoChave(const QString &_AApelido, const QStringList &_AColunas, const QStringList &_ANomes)
{
    QStringList partes;
    for (qsizetype i = 0; i < _AColunas.size(); ++i) {
        const QString nome = TzBancoRecuperado::Citar(_ANomes.value(i, _AColunas[i]));
        partes << QStringLiteral("coalesce(") + TzBancoRecuperado::Literal(nome + QStringLiteral(" = '"))
                      + QStringLiteral(" || ")
                      + semQuebras(QStringLiteral("replace(") + coluna(_AApelido, _AColunas[i])
                                   + QStringLiteral(", '''', '''''')"))
                      + QStringLiteral(" || '''', ") + TzBancoRecuperado::Literal(nome + QStringLiteral(" is null"))
                      + QLatin1Char(')');
    }
    return partes.join(QStringLiteral(" || ', ' || "));
}

QString ExpressaoDbKey(const QString &_AApelido)
{
    // O uuid_to_char escreve os bytes em hexadecimal na ordem em que estão.
    return QStringLiteral("'RDB$DB_KEY = x''' || left(replace(uuid_to_char(") + _AApelido
           + QStringLiteral(".rdb$db_key || x'0000000000000000'), '-', ''), 16) || ''''");
}

QString TzConsultaViolacoes::Contagem() const { return QStringLiteral("select count(*) ") + De; }

QString TzConsultaViolacoes::Lista(int _ALimite) const
{
    // No modo lista o isql não completa cada valor com brancos até o tamanho declarado.
    return QStringLiteral("set list on;\nselect first %1 'Z|' || ").arg(_ALimite) + Chave
           + QStringLiteral(" || ascii_char(1) || ") + Registro + QStringLiteral(" || '|' ") + De
           + QStringLiteral(" order by ") + Ordem + QStringLiteral(";");
}

TzConsultaViolacoes ConsultaSemPai(const QString &_ATabela, const QStringList &_AColunas, const QString &_APai,
                                   const QStringList &_AColunasPai, const QStringList &_AChaveFilho)
{
    QStringList naoNulos, iguais;
    for (qsizetype i = 0; i < _AColunas.size(); ++i) {
        naoNulos << coluna(QStringLiteral("f"), _AColunas[i]) + QStringLiteral(" is not null");
        iguais << coluna(QStringLiteral("p"), _AColunasPai.value(i)) + QStringLiteral(" = ")
                      + coluna(QStringLiteral("f"), _AColunas[i]);
    }
    TzConsultaViolacoes c;
    c.De = QStringLiteral("from ") + TzBancoRecuperado::Citar(_ATabela) + QStringLiteral(" f where ")
           + naoNulos.join(QStringLiteral(" and ")) + QStringLiteral(" and not exists (select 1 from ")
           + TzBancoRecuperado::Citar(_APai) + QStringLiteral(" p where ") + iguais.join(QStringLiteral(" and "))
           + QLatin1Char(')');
    // A chave que falta, com os nomes das colunas do pai.
    c.Chave = ExpressaoChave(QStringLiteral("f"), _AColunas, _AColunasPai);
    c.Registro = _AChaveFilho.isEmpty() ? ExpressaoDbKey(QStringLiteral("f"))
                                        : ExpressaoChave(QStringLiteral("f"), _AChaveFilho);
    c.Ordem = colunas(QStringLiteral("f"), _AColunas + _AChaveFilho).join(QStringLiteral(", "));
    return c;
}

TzConsultaViolacoes ConsultaRepetidas(const QString &_ATabela, const QStringList &_AColunas)
{
    QStringList citadas, iguais;
    for (const QString &c : _AColunas) {
        citadas << TzBancoRecuperado::Citar(c);
        iguais << coluna(QStringLiteral("d"), c) + QStringLiteral(" = ") + coluna(QStringLiteral("f"), c);
    }
    const QString tabela = TzBancoRecuperado::Citar(_ATabela);
    TzConsultaViolacoes c;
    // Sem índice ativo, a junção com os valores repetidos é por hash, não uma busca por linha.
    c.De = QStringLiteral("from ") + tabela + QStringLiteral(" f join (select ") + citadas.join(QStringLiteral(", "))
           + QStringLiteral(" from ") + tabela + QStringLiteral(" group by ") + citadas.join(QStringLiteral(", "))
           + QStringLiteral(" having count(*) > 1) d on ") + iguais.join(QStringLiteral(" and "));
    c.Chave = ExpressaoChave(QStringLiteral("f"), _AColunas);
    c.Registro = ExpressaoDbKey(QStringLiteral("f"));
    c.Ordem = colunas(QStringLiteral("f"), _AColunas).join(QStringLiteral(", "));
    return c;
}
