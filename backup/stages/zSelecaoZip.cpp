/*
 * Expands a backup item into the files to zip, searching its folder recursively with the mask and
 * the exclusions, and adds up their sizes.
 */
#include "backup/stages/zSelecaoZip.h"

#include "shared/zListarArquivos.h"

#include <QRegularExpression>

QString MascaraDoItem(const QString &_AFileName)
{
    return _AFileName.mid(_AFileName.lastIndexOf(QLatin1Char('/')) + 1);
}

QString ExclusoesDoMemo(const QString &_ATexto)
{
    // "\r\n" comes first so that a Windows line break yields one semicolon, not two.
    static const QRegularExpression quebra(QStringLiteral("\r\n|\r|\n"));
    return QString(_ATexto).replace(quebra, QStringLiteral(";"));
}

TzSelecaoZip SelecaoDoItem(const QString &_ADir, const QString &_AFileName, const QString &_AExclusoes)
{
    TzListaNumerada lista;
    ListarArquivos(_ADir, MascaraDoItem(_AFileName), _AExclusoes, &lista, nullptr, olRecursivo);
    TzSelecaoZip r;
    r.Arquivos.reserve(lista.size());
    for (const TzItemNumerado &i : lista)
        if (!i.Texto.isEmpty()) {
            r.Arquivos.append(i.Texto);
            r.Bytes += i.Numero;
        }
    return r;
}

QStringList ArquivosDoItem(const QString &_ADir, const QString &_AFileName, const QString &_AExclusoes)
{
    return SelecaoDoItem(_ADir, _AFileName, _AExclusoes).Arquivos;
}
