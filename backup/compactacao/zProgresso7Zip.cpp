/*
 * Reads progress out of 7-Zip's output: the last percentage in a raw chunk, and what is left of a
 * line once the redrawn part is dropped.
 */
#include "backup/compactacao/zProgresso7Zip.h"

#include <QRegularExpression>

namespace {

// Bastam para "100%" partido em qualquer ponto, com um branco antes.
constexpr qsizetype TamanhoResto = 8;

} // namespace

std::optional<int> Percentual7Zip(const QByteArray &_APedaco, QByteArray &_AResto)
{
    // The lookbehind stops "1234%" from matching as 234.
    static const QRegularExpression percentual(QStringLiteral("(?<![0-9])([0-9]{1,3})%"));
    const QString texto = QString::fromLatin1(_AResto + _APedaco);
    // Replaced only after texto is built, because " 5" kept from one chunk and "2%" in the next
    // must join into 52.
    _AResto = (_AResto + _APedaco).right(TamanhoResto);
    std::optional<int> r;
    for (auto i = percentual.globalMatch(texto); i.hasNext();) {
        const int p = i.next().captured(1).toInt();
        if (p <= 100)
            r = p;
    }
    return r;
}

std::optional<QString> LinhaSemProgresso7Zip(const QString &_ALinha)
{
    const qsizetype b = _ALinha.lastIndexOf(QLatin1Char('\b'));
    if (b < 0)
        return _ALinha;
    const QString depois = _ALinha.mid(b + 1).trimmed();
    if (depois.isEmpty())
        return std::nullopt;
    return depois;
}
