// Bytes quaisquer como arquivo INI: nunca quebra, e o texto gravado lido de novo dá o mesmo texto.
#include "shared/zIniArquivo.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TzIniArquivo ini;
    ini.CarregarBytes(QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    const QString texto = ini.Texto();
    const QByteArray bytes = ini.Bytes();

    TzIniArquivo relido;
    relido.CarregarBytes(bytes);
    if (relido.Texto() != texto || relido.Bom() != ini.Bom() || relido.Secoes() != ini.Secoes())
        std::abort();
    for (const QString &s : ini.Secoes())
        if (relido.Chaves(s) != ini.Chaves(s))
            std::abort();
    return 0;
}
