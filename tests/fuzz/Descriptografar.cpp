// Texto qualquer na decifra: nunca quebra; decifrar o que foi cifrado devolve o texto
// (com o que a página 1252 não guarda trocado).
#include "platform/zCodificacao.h"
#include "shared/zUtilCripto.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString texto = Descriptografar(QString::fromUtf8(bytes));
    // Um caractere por byte decifrado, todos da página 1252.
    if (texto.size() != DecodificarBase64(QString::fromUtf8(bytes).toLatin1()).size())
        std::abort();
    // Ida e volta: o texto como a página 1252 o guarda.
    const QString t = (size % 2) ? QString::fromUtf8(bytes) : zCodificacao::DeWindows1252(bytes);
    if (Descriptografar(Criptografar(t)) != zCodificacao::DeWindows1252(zCodificacao::ParaWindows1252(t)))
        std::abort();
    return 0;
}
