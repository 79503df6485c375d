/*
 * Turns a typed folder into path levels: slashes unified first, then split.
 */
#include "backup/envio/zPastaFTP.h"

QString PastaFTPComBarras(const QString &_APasta)
{
    QString r = _APasta;
    r.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return r;
}

QStringList NiveisPastaFTP(const QString &_APasta)
{
    QStringList r = _APasta.split(QLatin1Char('/'));
    // "/a//b/" gives "", "a", "", "b".
    if (!r.isEmpty() && r.constLast().isEmpty())
        r.removeLast();
    return r;
}
