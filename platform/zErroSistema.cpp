/*
 * Turns errno values into Portuguese messages and throws them as EzFalhaArquivo with the code
 * attached.
 */
#include "platform/zErroSistema.h"

#include <cstring>

QString TextoErroSistema(int _ACodigo)
{
    char buffer[256];
    // The GNU strerror_r may return a static string and leave buffer untouched, so use the
    // returned pointer.
    const char *texto = ::strerror_r(_ACodigo, buffer, sizeof buffer);
    return QStringLiteral("Erro do sistema %1 - %2").arg(_ACodigo).arg(QString::fromLocal8Bit(texto));
}

void FalharArquivo(const QString &_AModelo, const QString &_ACaminho, int _AErro)
{
    throw EzFalhaArquivo(_AModelo.arg(_ACaminho) + u' ' + TextoErroSistema(_AErro), _AErro);
}
