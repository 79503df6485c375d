#include "backup/execucao/zBackupTipos.h"

TBackupItem::TBackupItem(const QString &_ALinha) : Dir(DiretorioDoItem(_ALinha)), FileName(_ALinha) {}

QString DiretorioDoItem(const QString &_ALinha)
{
    const qsizetype i = _ALinha.lastIndexOf(QLatin1Char('/'));
    if (i < 0)
        return {};
    // A barra só sai quando o caractere anterior não é outra barra (a raiz "/" fica).
    if (i > 0 && _ALinha.at(i - 1) != QLatin1Char('/'))
        return _ALinha.left(i);
    return _ALinha.left(i + 1);
}
