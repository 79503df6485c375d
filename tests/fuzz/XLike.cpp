// Máscaras e nomes quaisquer: nunca quebra nem trava, e a negação inverte sempre.
#include "shared/zListarArquivos.h"

#include <QString>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // 1º byte: opções; depois o nome até o primeiro NUL e a máscara no resto.
    const bool diferenciar = data[0] & 1;
    const char *texto = reinterpret_cast<const char *>(data + 1);
    const size_t resto = size - 1;
    const void *nul = std::memchr(texto, 0, resto);
    const size_t tamNome = nul ? static_cast<const char *>(nul) - texto : resto / 2;
    const size_t inicioMascara = nul ? tamNome + 1 : tamNome;
    const QString nome = QString::fromUtf8(texto, static_cast<qsizetype>(tamNome));
    const QString mascara = QString::fromUtf8(texto + inicioMascara, static_cast<qsizetype>(resto - inicioMascara));

    const bool r = XLike(nome, mascara, diferenciar);
    if (!mascara.isEmpty() && !mascara.startsWith(u'>') && XLike(nome, u'>' + mascara, diferenciar) == r)
        std::abort();
    if (mascara.isEmpty() && r)
        std::abort();
    // Uma máscara sozinha numa lista, sem brancos nas pontas, dá o mesmo resultado.
    if (!mascara.contains(u';') && mascara == mascara.trimmed() && XLikeLista(nome, mascara, u';', diferenciar) != r)
        std::abort();
    return 0;
}
