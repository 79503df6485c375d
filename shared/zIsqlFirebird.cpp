/*
 * Drives Firebird's isql tool from outside: finds the program, quotes names and text for SQL,
 * supplies a row-count script and parses the printed output. The script tags its rows with "Z|"
 * and the parser searches for that same tag, so the two must change together.
 */
#include "shared/zIsqlFirebird.h"

#include "platform/zProcessos.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {
const QRegularExpression &FimDeLinha()
{
    // "\r\n" comes first so that a CRLF counts as one break, not two with an empty line between.
    static const QRegularExpression r(QStringLiteral("\r\n|\r|\n"));
    return r;
}
} // namespace

QString LocalizarAoLadoDoGbak(const QString &_AGbak, const QStringList &_ANomes)
{
    const QStringList pastaGbak{QFileInfo(zProcessos::LocalizarPrograma(_AGbak)).absolutePath()};
    // Folders are the outer loop, so a later name beside gbak wins over the first name elsewhere.
    for (const QStringList &pastas : {pastaGbak, zProcessos::PastasDeBusca()})
        for (const QString &nome : _ANomes)
            if (QString achado = zProcessos::LocalizarPrograma(nome, pastas); !achado.isEmpty())
                return achado;
    return {};
}

QString LocalizarIsql(const QString &_AGbak)
{
    return LocalizarAoLadoDoGbak(_AGbak, {QStringLiteral("isql-fb"), QStringLiteral("isql")});
}

QString CitarNomeSql(const QString &_ANome)
{
    return QLatin1Char('"') + QString(_ANome).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QString LiteralSql(const QString &_ATexto)
{
    return QLatin1Char('\'') + QString(_ATexto).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

QString SqlContagemTabelas()
{
    // "set term" lets the block contain semicolons; the inner replace doubles quotes because the
    // table name goes into dynamic SQL.
    return QStringLiteral(
        "set term ^;\n"
        "execute block returns (l varchar(300)) as declare n varchar(63); declare c bigint; begin\n"
        "for select trim(rdb$relation_name) from rdb$relations where coalesce(rdb$system_flag, 0) = 0 "
        "and rdb$view_blr is null and coalesce(rdb$relation_type, 0) = 0 order by 1 into :n do begin\n"
        "execute statement 'select count(*) from \"' || replace(n, '\"', '\"\"') || '\"' into :c;\n"
        "l = 'Z|' || n || '|' || c || '|'; suspend; end end^\n"
        "set term ;^");
}

QList<QStringList> LinhasMarcadasIsql(const QString &_ASaida)
{
    QList<QStringList> r;
    for (const QString &l : _ASaida.split(FimDeLinha())) {
        const qsizetype p = l.indexOf(QStringLiteral("Z|"));
        const qsizetype f = l.lastIndexOf(QLatin1Char('|'));
        // For "Z|A|5|", p = 0 and f = 5, so mid(2, 3) gives "A|5", two fields; a bare "Z|" has f =
        // p + 1 and is dropped.
        if (p >= 0 && f > p + 1)
            r << l.mid(p + 2, f - p - 2).split(QLatin1Char('|'));
    }
    return r;
}

QString ErroDoIsql(const QString &_ASaida)
{
    QStringList r;
    // The prefixes are tested before trimming, so they match only at the start of the line.
    for (const QString &l : _ASaida.split(FimDeLinha(), Qt::SkipEmptyParts))
        if (!l.startsWith(QStringLiteral("Statement failed")) && !l.startsWith(QStringLiteral("After line")))
            r << l.trimmed();
    return r.join(QStringLiteral("\r\n"));
}
