/*
 * Reads the log line by line, with the last list entry as its state: a table line opens an entry
 * at 0, and each count line overwrites that entry's number.
 */
#include "shared/zContagemGbak.h"

#include <QRegularExpression>

namespace {
// O Firebird 4 e o 5 citam o nome entre aspas (as de dentro dobradas).
QString semAspas(const QString &_ANome)
{
    // A lone quote mark would pass both end tests, hence the size check.
    if (_ANome.size() < 2 || !_ANome.startsWith(QLatin1Char('"')) || !_ANome.endsWith(QLatin1Char('"')))
        return _ANome;
    return _ANome.mid(1, _ANome.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
}
} // namespace

QList<QPair<QString, qint64>> ContagemGbak(const QString &_ATextoLog)
{
    static const QRegularExpression tabela(QStringLiteral("(?:writing|restoring) data for table (.+)$"));
    static const QRegularExpression registros(
        QStringLiteral("^(?:gbak:)?\\s*(\\d+) records (?:written|restored)\\s*$"));
    // CR LF comes first so that it counts as one break.
    static const QRegularExpression fimDeLinha(QStringLiteral("\r\n|\r|\n"));
    QList<QPair<QString, qint64>> r;
    for (const QString &linha : _ATextoLog.split(fimDeLinha)) {
        // Counts of 10000 and then 12345 leave 12345; a count before the first table is dropped.
        if (const auto m = tabela.match(linha); m.hasMatch())
            r.append({semAspas(m.captured(1).trimmed()), 0});
        else if (const auto n = registros.match(linha); n.hasMatch() && !r.isEmpty())
            r.last().second = n.captured(1).toLongLong();
    }
    return r;
}
