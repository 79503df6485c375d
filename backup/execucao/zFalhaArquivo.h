#pragma once
#include "shared/zUtilArquivos.h"

#include <QString>

// Texto de um arquivo local que não abriu, com o erro do sistema do momento.
inline QString TextoFalhaAbrirArquivo(const QString &_AArquivo)
{
    return QStringLiteral("Não foi possível abrir o arquivo \"%1\". %2").arg(_AArquivo, TextoUltimoErroWindows());
}
