/*
 * Accumulates bytes in FPendente and hands them out line by line, with FInicio marking where the
 * unread part starts. The caller adds a piece, calls ProximaLinha until it returns nothing, and
 * calls Restante once the output has ended. Each search remembers its result and how far it went,
 * so those positions must move together with the buffer.
 */
#include "shared/zCortadorLinhas.h"

#include "platform/zCodificacao.h"

#include <algorithm>
#include <cstring>

void TzCortadorLinhas::Acrescentar(const char *_ABytes, qsizetype _ATamanho)
{
    if (const void *zero = std::memchr(_ABytes, 0, size_t(_ATamanho)))
        _ATamanho = static_cast<const char *>(zero) - _ABytes;
    FPendente.append(_ABytes, _ATamanho);
}

qsizetype TzCortadorLinhas::Achar(char _ACaractere, Busca &_ABusca)
{
    // A result still ahead of FInicio stays valid; one behind it belongs to a line already
    // delivered and forces a new search.
    if (_ABusca.pos >= FInicio)
        return _ABusca.pos;
    const qsizetype p = FPendente.indexOf(_ACaractere, std::max(_ABusca.ate, FInicio));
    _ABusca.pos = p;
    _ABusca.ate = p >= 0 ? p + 1 : FPendente.size();
    return p;
}

std::optional<QString> TzCortadorLinhas::ProximaLinha()
{
    qsizetype c = Achar('\r', FCR);
    // On an empty buffer both sides are -1, so nothing changes.
    if (c == FPendente.size() - 1)
        c = -1; // talvez seja a primeira metade de um CR LF
    const qsizetype l = Achar('\n', FLF);
    qsizetype fim;
    // In "a\r\nb" CR is at 1 and LF at 2: they are adjacent, so the line ends at the LF and the
    // pair counts once. In "a\rb\n" CR at 1 comes well before LF at 3 and ends the line "a".
    if (c >= 0 && (l < 0 || c + 1 < l))
        fim = c;
    else if (l >= 0)
        fim = l;
    else {
        Compactar();
        return std::nullopt;
    }
    QString linha = Linha(fim);
    FInicio = fim + 1;
    return linha;
}

std::optional<QString> TzCortadorLinhas::Restante()
{
    if (FInicio >= FPendente.size())
        return std::nullopt;
    // Takes everything left as one string, including a final CR that was waiting for its LF; lines
    // not yet drained by ProximaLinha would come out joined.
    QString linha = Linha(FPendente.size() - 1);
    FPendente.clear();
    FInicio = 0;
    FCR = {};
    FLF = {};
    return linha;
}

QString TzCortadorLinhas::Linha(qsizetype _AFim)
{
    qsizetype fim = _AFim + 1;
    while (fim > FInicio && (FPendente.at(fim - 1) == '\r' || FPendente.at(fim - 1) == '\n'))
        --fim;
    // fromRawData does not copy: the bytes must stay in FPendente until the decoding is done.
    return zCodificacao::DecodificarTexto(QByteArray::fromRawData(FPendente.constData() + FInicio, fim - FInicio));
}

void TzCortadorLinhas::Compactar()
{
    // Só quando o consumido é pelo menos metade: o custo total fica linear.
    if (FInicio == 0 || FInicio < FPendente.size() - FInicio)
        return;
    FPendente.remove(0, FInicio);
    for (Busca *b : {&FCR, &FLF}) {
        // With 60 of 100 bytes consumed, a find at 70 moves to 10, one at 55 is forgotten, and a
        // search that had reached 100 now stands at 40.
        b->pos = b->pos >= FInicio ? b->pos - FInicio : -1;
        b->ate = std::max<qsizetype>(b->ate - FInicio, 0);
    }
    FInicio = 0;
}
