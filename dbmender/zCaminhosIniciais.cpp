/*
 * Resolves the starting paths of the database and tools by trying folders in order and, on
 * request, the PATH, leaving the text as it was when nothing matches.
 */
#include "dbmender/zCaminhosIniciais.h"

#include "dbmender/zDbMenderNomes.h"
#include "platform/zCaminhos.h"

#include <QDir>
#include <QStandardPaths>

QString PastaFerramentasFirebird(const QString &_AInstancia)
{
    return zCaminhos::IncluirBarra(_AInstancia.isEmpty() ? QStringLiteral("/") : _AInstancia) + QStringLiteral("bin/");
}

QString CaminhoInicial(const QString &_ATexto, const QStringList &_APastas, bool _AProcurarNoPath)
{
    if (_ATexto.isEmpty() || QDir::isAbsolutePath(_ATexto))
        return _ATexto;
    // Folder and text are joined as they are, so each folder must already end in "/"; the first
    // match wins.
    for (const QString &pasta : _APastas)
        if (ArquivoExiste(pasta + _ATexto))
            return pasta + _ATexto;
    // No Debian as ferramentas ficam em /usr/bin, fora da pasta da instância.
    if (_AProcurarNoPath && !_ATexto.contains(QLatin1Char('/'))) {
        const QString achado = QStandardPaths::findExecutable(_ATexto);
        if (!achado.isEmpty())
            return achado;
    }
    return _ATexto;
}
