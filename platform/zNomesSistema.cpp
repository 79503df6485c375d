/*
 * Converts file names between raw bytes and QString without losing bytes that are not UTF-8.
 * Decodificar tries plain ASCII, then valid UTF-8, and escapes single bytes when both fail;
 * Codificar undoes this, with Escape telling an escaped byte from half of a real character. Both
 * directions must agree on BaseEscape and on the range that Escape accepts.
 */
#include "platform/zNomesSistema.h"

namespace zNomesSistema {

namespace {

// Added to the byte: 0xE9 becomes U+DCE9. Bytes below 0x80 are valid by themselves, so escapes
// start at U+DC80.
constexpr char16_t BaseEscape = 0xDC00;

// Um substituto baixo que não fecha um par: os de um par são metade de um caractere de verdade.
bool Escape(const QString &_ANome, qsizetype _AI)
{
    const char16_t c = _ANome.at(_AI).unicode();
    // U+1F480 is stored as D83D DC80; its second half is in the range, but the high surrogate
    // before it shows that it is no escape.
    return c >= 0xDC80 && c <= 0xDCFF && (_AI == 0 || !QChar::isHighSurrogate(_ANome.at(_AI - 1).unicode()));
}

// Tamanho da sequência UTF-8 válida que começa em _AP (até _AFim), ou 0.
int Sequencia(const unsigned char *_AP, const unsigned char *_AFim)
{
    const unsigned char c = *_AP;
    int n;
    char32_t v;
    if (c < 0x80)
        return 1;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        v = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        v = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        v = c & 0x07;
    } else
        return 0;
    if (_AFim - _AP < n)
        return 0;
    for (int i = 1; i < n; ++i) {
        if ((_AP[i] & 0xC0) != 0x80)
            return 0;
        v = (v << 6) | (_AP[i] & 0x3F);
    }
    // Formas longas, substitutos e além de U+10FFFF não são UTF-8.
    if ((n == 3 && (v < 0x800 || (v >= 0xD800 && v <= 0xDFFF))) || (n == 4 && (v < 0x10000 || v > 0x10FFFF)))
        return 0;
    // Refusing encoded surrogates also protects the round trip: ED B2 80 would decode to U+DC80
    // and come back as the single byte 80.
    return n;
}

} // namespace

QString Decodificar(const char *_ABytes, qsizetype _ATamanho)
{
    const auto *p = reinterpret_cast<const unsigned char *>(_ABytes);
    const auto *fim = p + _ATamanho;
    // Quase todo nome é ASCII: sem conversão nenhuma.
    const auto *q = p;
    while (q < fim && *q < 0x80)
        ++q;
    if (q == fim)
        return QString::fromLatin1(_ABytes, _ATamanho);
    bool valido = true;
    for (const auto *r = q; r < fim && valido;) {
        const int n = Sequencia(r, fim);
        valido = n > 0;
        r += n;
    }
    if (valido)
        return QString::fromUtf8(_ABytes, _ATamanho);
    QString s;
    s.reserve(_ATamanho);
    while (p < fim) {
        const int n = Sequencia(p, fim);
        if (n == 0) {
            // One byte is escaped at a time: a cut sequence E2 82 gives U+DCE2 and then U+DC82.
            s.append(QChar(char16_t(BaseEscape + *p)));
            ++p;
        } else {
            s.append(QString::fromUtf8(reinterpret_cast<const char *>(p), n));
            p += n;
        }
    }
    return s;
}

QByteArray Codificar(const QString &_ANome)
{
    if (EhUtf8(_ANome))
        return _ANome.toUtf8();
    QByteArray r;
    r.reserve(_ANome.size() * 2);
    qsizetype inicio = 0;
    // Runs one step past the end to flush the last stretch: for "a", U+DCE9, "b" it appends "a"
    // and byte E9 at i = 1, then "b" at i = 3.
    for (qsizetype i = 0; i <= _ANome.size(); ++i) {
        if (i < _ANome.size() && !Escape(_ANome, i))
            continue;
        r.append(QStringView(_ANome).mid(inicio, i - inicio).toUtf8());
        if (i < _ANome.size())
            r.append(char(_ANome.at(i).unicode() - BaseEscape));
        inicio = i + 1;
    }
    return r;
}

bool EhUtf8(const QString &_ANome)
{
    for (qsizetype i = 0; i < _ANome.size(); ++i)
        if (Escape(_ANome, i))
            return false;
    return true;
}

} // namespace zNomesSistema
