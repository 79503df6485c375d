#include "backup/stages/zSelecaoZip.h"

#include "shared/zListarArquivos.h"

#include <QRegularExpression>

QString MascaraDoItem(const QString &_AFileName)
{
    return _AFileName.mid(_AFileName.lastIndexOf(QLatin1Char('/')) + 1);
}

QString ExclusoesDoMemo(const QString &_ATexto)
{
    static const QRegularExpression quebra(QStringLiteral("\r\n|\r|\n"));
    return QString(_ATexto).replace(quebra, QStringLiteral(";"));
}

QStringList ArquivosDoItem(const QString &_ADir, const QString &_AFileName, const QString &_AExclusoes)
{
    TzListaNumerada lista;
    ListarArquivos(_ADir, MascaraDoItem(_AFileName), _AExclusoes, &lista, nullptr, olRecursivo);
    QStringList r;
    for (const TzItemNumerado &i : lista)
        if (!i.Texto.isEmpty())
            r.append(i.Texto);
    return r;
}
