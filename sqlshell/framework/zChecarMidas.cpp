/*
 * Checks the client library first and the Qt driver second, and reports only the first problem,
 * since an empty text stands for success.
 */
#include "sqlshell/framework/zChecarMidas.h"

#include "shared/zDialogos.h"

#include <QLibrary>
#include <QSqlDatabase>

QString ProblemaAcessoDados(const QString &_ABiblioteca, int _AVersao, const QString &_ADriver)
{
    // The library stays loaded after this object is gone, because the QLibrary destructor does not
    // unload it.
    QLibrary biblioteca(_ABiblioteca, _AVersao);
    if (!biblioteca.load())
        return QStringLiteral("A biblioteca cliente do Firebird não pôde ser carregada: %1")
            .arg(biblioteca.errorString());
    if (!QSqlDatabase::isDriverAvailable(_ADriver))
        return QStringLiteral("O driver %1 do Qt para o Firebird não está instalado.").arg(_ADriver);
    return {};
}

bool ChecarMidas()
{
    const QString problema = ProblemaAcessoDados(QStringLiteral("fbclient"), 2, QStringLiteral("QIBASE"));
    if (problema.isEmpty())
        return true;
    zDialogos::MostrarErro(problema);
    return false;
}
