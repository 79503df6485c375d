#include "backup/execucao/zSelecaoZip.h"

#include "platform/zConfiguracoes.h"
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

TzSelecaoZip SelecaoDoItem(const QString &_ADir, const QString &_AFileName, const QString &_AExclusoes)
{
    TzListaNumerada lista;
    // Um stat por arquivo pesa numa árvore grande: as pastas são lidas pelas threads do zip.
    ListarArquivos(_ADir, MascaraDoItem(_AFileName), _AExclusoes, &lista, nullptr, olRecursivo, nullptr, nullptr, false,
                   zConfiguracoes::ThreadsZip());
    TzSelecaoZip r;
    r.Arquivos.reserve(lista.size());
    for (TzItemNumerado &i : lista)
        if (!i.Texto.isEmpty()) {
            r.Bytes += i.Numero;
            r.Arquivos.append(std::move(i.Texto));
        }
    return r;
}

QStringList ArquivosDoItem(const QString &_ADir, const QString &_AFileName, const QString &_AExclusoes)
{
    return SelecaoDoItem(_ADir, _AFileName, _AExclusoes).Arquivos;
}
