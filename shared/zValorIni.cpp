#include "shared/zValorIni.h"

#include "shared/zUtilTexto.h"

#include <QStringList>

namespace {

const QLatin1String QuebraCodificada("{#13#10}");
const QLatin1String CrLf("\r\n");

} // namespace

// Uma quebra é uma quebra em qualquer forma: CR ou LF sozinho gravado cru cortaria a linha
// do arquivo, então vira CR LF (e depois "{#13#10}").
QString QuebrasCrLf(const QString &_ATexto)
{
    if (!_ATexto.contains(QLatin1Char('\r')) && !_ATexto.contains(QLatin1Char('\n')))
        return _ATexto;
    QStringList l = LinhasDoTexto(_ATexto);
    const bool quebraFinal = _ATexto.endsWith(QLatin1Char('\r')) || _ATexto.endsWith(QLatin1Char('\n'));
    return l.join(CrLf) + (quebraFinal ? CrLf : QLatin1String());
}

QString QuebrasLf(const QString &_ATexto) { return QuebrasCrLf(_ATexto).replace(CrLf, QLatin1String("\n")); }

QString CodificarQuebras(const QString &_ATexto)
{
    QString t = _ATexto;
    return t.replace(CrLf, QuebraCodificada);
}

QString DecodificarQuebras(const QString &_ATexto)
{
    QString t = _ATexto;
    return t.replace(QuebraCodificada, CrLf);
}

std::optional<int> LerInteiro(const QString &_ATexto)
{
    // Só dígitos ASCII: toInt/toUInt aceitariam brancos e sinais no meio.
    const bool hex = _ATexto.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
    const bool sinal = !hex && (_ATexto.startsWith(QLatin1Char('+')) || _ATexto.startsWith(QLatin1Char('-')));
    const QString digitos = _ATexto.mid(hex ? 2 : sinal ? 1 : 0);
    if (digitos.isEmpty() || (hex && digitos.size() > 8))
        return std::nullopt;
    for (const QChar c : digitos) {
        const char16_t u = c.unicode();
        const bool dec = u >= '0' && u <= '9';
        if (!dec && !(hex && ((u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F'))))
            return std::nullopt;
    }
    bool ok = false;
    if (hex) {
        // Como no Delphi, os 32 bits valem com sinal: 0xFFFFFFFF = -1.
        const uint v = digitos.toUInt(&ok, 16);
        return ok ? std::optional<int>(static_cast<int>(v)) : std::nullopt;
    }
    const int v = _ATexto.toInt(&ok, 10);
    return ok ? std::optional<int>(v) : std::nullopt;
}
