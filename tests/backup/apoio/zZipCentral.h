/*
 * Parses a zip's central directory straight from its bytes, independently of the code that wrote
 * the archive, and runs external tools for a second opinion. LerCentral finds the end record,
 * follows it to the directory and returns one entry per header, taking 64-bit values where the
 * short fields are saturated.
 */
#pragma once
#include "tests/comum/zTesteUtil.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Leitura do diretório central de um .zip, para ver o que os leitores de zip veem.
struct TzEntradaCentral
{
    QByteArray Nome;
    quint16 Flags = 0;
    quint16 Metodo = 0;
    quint32 Externos = 0;
    quint64 Tamanho = 0;
    bool Zip64 = false;
    // Bit 11 of the flags says the name is encoded in UTF-8.
    bool Utf8() const { return Flags & 0x0800; }
};

inline QList<TzEntradaCentral> LerCentral(const QByteArray &_AZip)
{
    // Inteiro little-endian de _ABytes bytes; fora do arquivo vale 0.
    const auto le = [&](qsizetype p, int _ABytes) {
        // Goes from the highest byte down: bytes 34 12 give 0x34 + 0x12 * 256 = 0x1234.
        quint64 v = 0;
        for (int i = _ABytes - 1; i >= 0; --i)
            v = (v << 8) | (p + i >= 0 && p + i < _AZip.size() ? quint8(_AZip.at(p + i)) : 0u);
        return v;
    };
    const auto u16 = [&](qsizetype p) { return quint16(le(p, 2)); };
    const auto u32 = [&](qsizetype p) { return quint32(le(p, 4)); };
    const auto u64 = [&](qsizetype p) { return le(p, 8); };
    QList<TzEntradaCentral> r;
    // The end record sits at the tail, after the entries, hence the search from the end.
    const qsizetype fim = _AZip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (fim < 0)
        return r;
    quint64 quantas = u16(fim + 10);
    quint64 pos = u32(fim + 16);
    // Saturated fields send the reader to the Zip64 locator, the 20 bytes just before the end
    // record, whose offset 8 holds the position of the Zip64 end record.
    if (pos == 0xFFFFFFFFu || quantas == 0xFFFFu) {
        const qsizetype z = static_cast<qsizetype>(u64(fim - 20 + 8));
        quantas = u64(z + 32);
        pos = u64(z + 48);
    }
    for (quint64 i = 0; i < quantas; ++i) {
        const qsizetype p = static_cast<qsizetype>(pos);
        // A wrong signature ends the reading and keeps the entries found so far.
        if (_AZip.mid(p, 4) != QByteArray("PK\x01\x02", 4))
            break;
        TzEntradaCentral e;
        e.Flags = u16(p + 8);
        e.Metodo = u16(p + 10);
        e.Tamanho = u32(p + 24);
        const quint16 n = u16(p + 28), x = u16(p + 30), c = u16(p + 32);
        e.Externos = u32(p + 38);
        e.Nome = _AZip.mid(p + 46, n);
        // Each extra field is a 2-byte id, a 2-byte size and the data: a size of 8 advances q by
        // 12.
        for (qsizetype q = p + 46 + n; q + 4 <= p + 46 + n + x; q += 4 + u16(q + 2))
            if (u16(q) == 0x0001 && e.Tamanho == 0xFFFFFFFFu) {
                e.Zip64 = true;
                e.Tamanho = u64(q + 4);
            }
        r.append(e);
        // The fixed header has 46 bytes; a 10-byte name with no extra or comment moves pos by 56.
        pos += 46u + n + x + c;
    }
    return r;
}

using TzSaida = zTesteUtil::TzSaidaPrograma;

// Uma ferramenta de verdade (unzip, 7z), com saída e erro juntos.
inline TzSaida Rodar(const QString &_APrograma, const QStringList &_AArgumentos, const QByteArray &_AEntrada = {})
{
    zTesteUtil::TzOpcoesPrograma o;
    o.Entrada = _AEntrada;
    return zTesteUtil::RodarPrograma(_APrograma, _AArgumentos, o);
}
