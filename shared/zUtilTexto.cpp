/*
 * Trims text and converts between one string and a list of lines, always returning new text. The
 * two line functions are not exact inverses: joining writes CR LF whatever break was read.
 */
#include "shared/zUtilTexto.h"

namespace {

// Not the same as QString::trimmed(): a no-break space (0xA0) stays, and controls such as NUL go.
bool EhBranco(QChar _AC) { return _AC.unicode() <= 0x20; }

} // namespace

QString AparaBrancosEsquerda(const QString &_ATexto)
{
    qsizetype i = 0;
    while (i < _ATexto.size() && EhBranco(_ATexto.at(i)))
        ++i;
    return _ATexto.mid(i);
}

QString AparaBrancosDireita(const QString &_ATexto)
{
    qsizetype n = _ATexto.size();
    while (n > 0 && EhBranco(_ATexto.at(n - 1)))
        --n;
    return _ATexto.left(n);
}

QString AparaBrancos(const QString &_ATexto) { return AparaBrancosDireita(AparaBrancosEsquerda(_ATexto)); }

QStringList LinhasDoTexto(const QString &_ATexto)
{
    QStringList r;
    qsizetype inicio = 0;
    for (qsizetype i = 0; i < _ATexto.size(); ++i) {
        const QChar c = _ATexto.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        r << _ATexto.mid(inicio, i - inicio);
        // Skips the LF of a CR LF pair so it counts as one break; "a\n\nb" still yields an empty
        // middle line.
        if (c == QLatin1Char('\r') && i + 1 < _ATexto.size() && _ATexto.at(i + 1) == QLatin1Char('\n'))
            ++i;
        inicio = i + 1;
    }
    if (inicio < _ATexto.size())
        r << _ATexto.mid(inicio);
    return r;
}

QString TextoDasLinhas(const QStringList &_ALinhas)
{
    QString t;
    for (const QString &l : _ALinhas)
        t += l + QLatin1String("\r\n");
    return t;
}
