#include "backup/agenda/zEscapeSystemd.h"

#include <QByteArray>

namespace zEscapeSystemd {
namespace {

void AcrescentarHex(QByteArray &_ASaida, unsigned char _AByte)
{
    static const char digitos[] = "0123456789abcdef";
    _ASaida += "\\x";
    _ASaida += digitos[_AByte >> 4];
    _ASaida += digitos[_AByte & 0xF];
}

int ValorHex(char _AChar)
{
    if (_AChar >= '0' && _AChar <= '9')
        return _AChar - '0';
    if (_AChar >= 'a' && _AChar <= 'f')
        return _AChar - 'a' + 10;
    if (_AChar >= 'A' && _AChar <= 'F')
        return _AChar - 'A' + 10;
    return -1;
}

// \xHH em _ABytes a partir de _AI; -1 quando não é um escape completo.
int ByteEscapado(const QByteArray &_ABytes, qsizetype _AI)
{
    if (_AI + 3 >= _ABytes.size() || _ABytes[_AI] != '\\' || _ABytes[_AI + 1] != 'x')
        return -1;
    const int a = ValorHex(_ABytes[_AI + 2]);
    const int b = ValorHex(_ABytes[_AI + 3]);
    return a < 0 || b < 0 ? -1 : a * 16 + b;
}

bool Controle(unsigned char _AByte) { return _AByte < 0x20 || _AByte == 0x7F; }

} // namespace

QString EscaparNomeUnidade(const QString &_ANome)
{
    const QByteArray bytes = _ANome.toUtf8();
    QByteArray saida;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        const bool valido = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ':'
                            || c == '_' || (c == '.' && i > 0);
        if (c == '/')
            saida += '-';
        else if (valido)
            saida += static_cast<char>(c);
        else
            AcrescentarHex(saida, c);
    }
    return QString::fromLatin1(saida);
}

QString DesescaparNomeUnidade(const QString &_ANome)
{
    const QByteArray bytes = _ANome.toUtf8();
    QByteArray saida;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const int b = ByteEscapado(bytes, i);
        if (b >= 0) {
            saida += static_cast<char>(b);
            i += 3;
        } else {
            saida += bytes[i] == '-' ? '/' : bytes[i];
        }
    }
    return QString::fromUtf8(saida);
}

QString EscaparEspecificadores(const QString &_ATexto)
{
    QString saida = _ATexto;
    return saida.replace(QLatin1Char('%'), QLatin1String("%%"));
}

QString PalavraExec(const QString &_AArgumento)
{
    const QByteArray bytes = _AArgumento.toUtf8();
    QByteArray saida = "\"";
    for (const char ch : bytes) {
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
        case '\\':
            saida += "\\\\";
            break;
        case '"':
            saida += "\\\"";
            break;
        case '%':
            saida += "%%";
            break;
        case '$':
            saida += "$$";
            break;
        default:
            if (Controle(c))
                AcrescentarHex(saida, c);
            else
                saida += ch;
        }
    }
    saida += '"';
    return QString::fromUtf8(saida);
}

QString EscaparValor(const QString &_AValor)
{
    const QByteArray bytes = _AValor.toUtf8();
    QByteArray saida;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        const bool ponta = (i == 0 || i == bytes.size() - 1) && (c == ' ' || c == '\t');
        if (c == '\\')
            saida += "\\\\";
        else if (Controle(c) || ponta)
            AcrescentarHex(saida, c);
        else
            saida += static_cast<char>(c);
    }
    return QString::fromUtf8(saida);
}

QString DesescaparValor(const QString &_AValor)
{
    const QByteArray bytes = _AValor.toUtf8();
    QByteArray saida;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\\' && i + 1 < bytes.size() && bytes[i + 1] == '\\') {
            saida += '\\';
            ++i;
            continue;
        }
        const int b = ByteEscapado(bytes, i);
        if (b >= 0) {
            saida += static_cast<char>(b);
            i += 3;
        } else {
            saida += bytes[i];
        }
    }
    return QString::fromUtf8(saida);
}

} // namespace zEscapeSystemd
