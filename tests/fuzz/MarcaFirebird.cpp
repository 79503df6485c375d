// Bytes quaisquer, montados com marcas inteiras e cortadas: entregar em pedaços de qualquer tamanho
// dá a mesma versão que entregar tudo de uma vez, e a versão achada está nos bytes.
#include "shared/zMarcaFirebird.h"

#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Os bytes escolhem entre marcas inteiras (com ou sem sufixo), marcas cortadas e bytes soltos.
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(size) * 16);
    for (size_t i = 0; i < size; ++i) {
        const uint8_t b = data[i];
        if (b % 4 >= 2) {
            bytes += char(b);
            continue;
        }
        const auto num = [&](size_t k) { return i + k < size ? int(data[i + k] % 12) : 0; };
        char marca[96];
        int n = std::snprintf(marca, sizeof marca, "LI-V%d.%d.%d.%d", num(1), num(2), num(3), num(4) * 997);
        if (b & 8)
            n += std::snprintf(marca + n, sizeof marca - size_t(n), " Firebird %d.%d", num(1) ^ (b >> 7), num(2));
        bytes.append(marca, b % 4 == 0 ? n : b % n);
    }
    const QString inteira = VersaoMarcaFirebird(bytes);

    uint32_t semente = static_cast<uint32_t>(size) * 2654435761u;
    TzProcuraMarcaFirebird p;
    for (qsizetype i = 0; i < bytes.size();) {
        semente = semente * 1664525u + 1013904223u;
        const qsizetype n = qMin<qsizetype>(bytes.size() - i, (semente >> 24) % 9);
        p.Alimentar(QByteArrayView(bytes).sliced(i, n));
        i += n;
    }
    p.Terminar();
    if (p.Versao() != inteira)
        std::abort();
    // Cada parte da versão é um número que aparece nos bytes.
    if (!inteira.isEmpty())
        for (const QString &parte : inteira.split(QLatin1Char('.')))
            if (!bytes.contains(parte.toLatin1()))
                std::abort();
    return 0;
}
