/*
 * Converts bytes to text and back, choosing the encoding from the bytes themselves. A byte order
 * mark decides first; without one the bytes are tried as UTF-8, and an error there sends them to
 * the Windows-1252 table. That table serves both directions, so decoding Windows-1252 bytes and
 * encoding the result gives the same bytes back. The functions share no mutable state.
 */
#include "platform/zCodificacao.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace zCodificacao {
namespace {

// 0x80..0x9F do Windows-1252; 0 onde a página não define caractere.
constexpr char16_t Faixa80[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                  0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

} // namespace

bool EhUtf8Valido(const QByteArray &_ABytes)
{
    // Stateless makes a sequence cut off at the end count as an error instead of being kept for a
    // next call, so a lone C3 at the end is invalid.
    QStringDecoder d(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() só converte quando o resultado vira QString.
    const QString s = d.decode(_ABytes);
    return !d.hasError();
}

QString DecodificarTexto(const QByteArray &_ABytes)
{
    QStringDecoder d(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The bytes 63 61 66 E9, "café" in Windows-1252, fail here because E9 opens a sequence that
    // never continues, so they are decoded again from the start.
    QString s = d.decode(_ABytes);
    if (!d.hasError())
        return s;
    return DeWindows1252(_ABytes);
}

Bom DetectarBom(const QByteArray &_ABytes)
{
    if (_ABytes.startsWith("\xEF\xBB\xBF"))
        return Bom::Utf8;
    if (_ABytes.startsWith("\xFF\xFE"))
        return Bom::Utf16LE;
    if (_ABytes.startsWith("\xFE\xFF"))
        return Bom::Utf16BE;
    return Bom::Nenhum;
}

int TamanhoBom(Bom _ABom)
{
    switch (_ABom) {
    case Bom::Utf8:
        return 3;
    case Bom::Utf16LE:
    case Bom::Utf16BE:
        return 2;
    case Bom::Nenhum:
        break;
    }
    return 0;
}

QString DecodificarComBom(const QByteArray &_ABytes, Bom *_ABomEncontrado)
{
    const Bom b = DetectarBom(_ABytes);
    if (_ABomEncontrado)
        *_ABomEncontrado = b;
    const QByteArray resto = _ABytes.mid(TamanhoBom(b));
    switch (b) {
    case Bom::Utf8:
        // The mark settles the encoding, so bad sequences become replacement characters instead of
        // triggering the Windows-1252 fallback.
        return QString::fromUtf8(resto);
    case Bom::Utf16LE:
        return QStringDecoder(QStringDecoder::Utf16LE).decode(resto);
    case Bom::Utf16BE:
        return QStringDecoder(QStringDecoder::Utf16BE).decode(resto);
    case Bom::Nenhum:
        break;
    }
    return DecodificarTexto(_ABytes);
}

QByteArray CodificarComBom(const QString &_ATexto, Bom _ABom)
{
    switch (_ABom) {
    case Bom::Utf8:
        return QByteArray("\xEF\xBB\xBF") + _ATexto.toUtf8();
    case Bom::Utf16LE:
        // The encoder writes no mark by default, so it is prepended by hand.
        return QByteArray("\xFF\xFE") + QByteArray(QStringEncoder(QStringEncoder::Utf16LE).encode(_ATexto));
    case Bom::Utf16BE:
        return QByteArray("\xFE\xFF") + QByteArray(QStringEncoder(QStringEncoder::Utf16BE).encode(_ATexto));
    case Bom::Nenhum:
        break;
    }
    return _ATexto.toUtf8();
}

QByteArray ParaWindows1252(const QString &_ATexto)
{
    QByteArray r;
    r.reserve(_ATexto.size());
    for (qsizetype i = 0; i < _ATexto.size(); ++i) {
        const char16_t c = _ATexto.at(i).unicode();
        // Os cinco bytes indefinidos voltam como os controles C1 em que foram lidos.
        const bool indefinido = c >= 0x80 && c <= 0x9F && Faixa80[c - 0x80] == 0;
        // ASCII and A0 to FF have the same value in both sets. U+0081 passes too, since its table
        // entry is 0, but U+0080 does not: that byte means the euro sign, so the control ends as
        // "?".
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF) || indefinido) {
            r.append(static_cast<char>(c));
            continue;
        }
        char b = '?';
        // The euro sign U+20AC sits at k = 0 and becomes byte 0x80; the trademark sign U+2122 at k
        // = 25 becomes 0x99.
        for (int k = 0; k < 32; ++k)
            if (Faixa80[k] != 0 && Faixa80[k] == c) {
                b = static_cast<char>(0x80 + k);
                break;
            }
        // Um par substituto é um só caractere fora da página: um só "?".
        if (QChar::isHighSurrogate(c) && i + 1 < _ATexto.size() && _ATexto.at(i + 1).isLowSurrogate())
            ++i;
        r.append(b);
    }
    return r;
}

QString DeWindows1252(const QByteArray &_ABytes)
{
    QString r;
    r.reserve(_ABytes.size());
    for (const char ch : _ABytes) {
        const auto b = static_cast<unsigned char>(ch);
        // Os indefinidos ficam como o controle C1 de mesmo valor, como no Windows.
        const bool definido = b >= 0x80 && b <= 0x9F && Faixa80[b - 0x80] != 0;
        r.append(QChar(definido ? Faixa80[b - 0x80] : char16_t(b)));
    }
    return r;
}

} // namespace zCodificacao
