/*
 * Loads a shared library with dlopen and turns the outcome into text, where an empty string means
 * success.
 */
#include "platform/zCarregarBiblioteca.h"

#include <QFile>

#include <dlfcn.h>

namespace zCarregarBiblioteca {

QString CarregarGlobal(const QString &_ACaminho)
{
    if (dlopen(QFile::encodeName(_ACaminho).constData(), RTLD_NOW | RTLD_GLOBAL))
        return {};
    const char *erro = dlerror();
    return erro ? QString::fromLocal8Bit(erro) : QStringLiteral("dlopen falhou");
}

} // namespace zCarregarBiblioteca
