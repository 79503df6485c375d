/*
 * Small independent helpers: a stopwatch with a text format for durations, separator-based list
 * and token functions, a one-button message, and a file stream that reads Windows-1252 as UTF-16.
 * The stopwatch works in nanosecond ticks and reports microseconds. The token functions all rest
 * on one extractor that uses 1-based positions and moves the caller's position past the separator.
 */
#include "shared/zUtilMini.h"

#include "platform/zCodificacao.h"
#include "shared/zDialogos.h"
#include "shared/zExcecao.h"

#include <chrono>

// The steady clock ignores changes to the system time, but its origin is arbitrary, so only
// differences between two readings mean anything.
int64_t ContadorAtual()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Must match the nanosecond unit of ContadorAtual, since MicrossegundosEntre derives its divisor
// from it.
int64_t FrequenciaContador() { return 1000000000; }

int64_t MicrossegundosEntre(int64_t _AInicio, int64_t _AFim)
{
    // The divisor is 1000, so 1499 ticks give 1, 1500 give 2 and -1500 give -2.
    const int64_t porMicro = FrequenciaContador() / 1000000;
    const int64_t d = _AFim - _AInicio;
    // Meio para longe do zero, em inteiros: sem perda de precisão em durações longas.
    return d >= 0 ? (d + porMicro / 2) / porMicro : -((-d + porMicro / 2) / porMicro);
}

void IniciarCronometro(TCronometro &_ACronometro) { _ACronometro.Inicio = ContadorAtual(); }

// Needs an earlier IniciarCronometro. The start is left alone, so stopping again measures the
// total time since that start.
void PararCronometro(TCronometro &_ACronometro)
{
    _ACronometro.Fim = ContadorAtual();
    _ACronometro.Microssegundos = MicrossegundosEntre(_ACronometro.Inicio, _ACronometro.Fim);
}

QString FormatarMicrossegundos(int64_t _AMicrossegundos)
{
    // Sem sinal: o módulo de INT64_MIN cabe.
    const uint64_t a =
        _AMicrossegundos < 0 ? 0 - static_cast<uint64_t>(_AMicrossegundos) : static_cast<uint64_t>(_AMicrossegundos);
    // Raiz arredondada de a div 800000: vale k de k² - k + 1 até k² + k.
    const uint64_t x = a / 800000;
    // Longer durations hide more trailing characters, up to eight. For 12345678 µs, x is 15, which
    // exceeds 3² + 3 = 12 but not 4² + 4 = 20, so four are hidden.
    int oculto = 0;
    while (oculto < 8 && x > static_cast<uint64_t>(oculto) * oculto + oculto)
        ++oculto;

    const QChar zero(u'0');
    QString t = QStringLiteral("%1:%2:%3,%4.%5")
                    .arg(a / 3600000000ULL, 2, 10, zero)
                    .arg((a % 3600000000ULL) / 60000000ULL, 2, 10, zero)
                    .arg((a % 60000000ULL) / 1000000ULL, 2, 10, zero)
                    .arg((a % 1000000ULL) / 1000ULL, 3, 10, zero)
                    .arg(a % 1000ULL, 3, 10, zero);
    // Separators count as characters: the same example turns "00:00:12,345.678" into
    // "00:00:12,345####".
    t.replace(t.size() - oculto, oculto, QString(oculto, u'#'));
    if (_AMicrossegundos < 0)
        t.prepend(u'-');
    return t;
}

QString TempoDecorrido(TCronometro &_ACronometro)
{
    PararCronometro(_ACronometro);
    return FormatarMicrossegundos(_ACronometro.Microssegundos);
}

void AdicionarItemLista(QString &_ALista, const QString &_AItem, const QString &_ASeparador, bool _AUnico)
{
    // Wrapping both sides in separators makes only whole items match, ignoring case: "A" is not
    // found in "AB,C", but "ab" is.
    if (_AUnico
        && (_ASeparador + _ALista + _ASeparador).toUpper().contains((_ASeparador + _AItem + _ASeparador).toUpper()))
        return;
    if (!_ALista.isEmpty())
        _ALista += _ASeparador;
    _ALista += _AItem;
}

// In "a;b", position 1 yields "a" and moves to 3; the next call yields "b" and moves to 4, one
// past the end. Positions below 1 count as 1, and a start beyond the end gives an empty token.
QString ExtrairToken(const QString &_ATexto, int &_APosicao, const QString &_ASeparador)
{
    const qsizetype inicio = qMax(_APosicao, 1) - 1;
    // Separador vazio: o resto inteiro é um token só.
    const qsizetype achado = _ASeparador.isEmpty() ? -1 : _ATexto.indexOf(_ASeparador, inicio);
    if (achado < 0) {
        _APosicao = static_cast<int>(qMax<qsizetype>(_ATexto.size(), inicio) + 1);
        return _ATexto.mid(inicio);
    }
    _APosicao = static_cast<int>(achado + _ASeparador.size() + 1);
    return _ATexto.mid(inicio, achado - inicio);
}

// Removes the token and its separator from the caller's text.
QString PrimeiroToken(QString &_ATexto, const QString &_ASeparador)
{
    int p = 1;
    const QString token = ExtrairToken(_ATexto, p, _ASeparador);
    _ATexto = _ATexto.mid(p - 1);
    return token;
}

QString PegarPrimeiroToken(const QString &_ATexto, const QString &_ASeparador)
{
    int p = 1;
    return ExtrairToken(_ATexto, p, _ASeparador);
}

TzStringArray SepararTexto(const QString &_ATexto, const QString &_ASeparador)
{
    TzStringArray r;
    QString resto = _ATexto;
    // Each pass consumes a separator or all the remaining text, so the loop ends. "a;;b" gives
    // three items, the middle one empty, while a trailing separator adds none.
    while (!resto.isEmpty())
        r.append(PrimeiroToken(resto, _ASeparador));
    return r;
}

void MostrarMensagem(const QString &_ATexto)
{
    zDialogos::Mensagem m;
    m.tipo = zDialogos::Tipo::Simples;
    m.texto = _ATexto;
    m.botoes = {zDialogos::Botao::Ok};
    m.padrao = zDialogos::Botao::Ok;
    zDialogos::Perguntar(m);
}

QString EnvolverTexto(const QString &_APrefixo, const QString &_AValor, const QString &_ASufixo)
{
    return _AValor.isEmpty() ? QString() : _APrefixo + _AValor + _ASufixo;
}

TzFileStreamNotUnicodeMini::TzFileStreamNotUnicodeMini(const QString &_AArquivo, QIODevice::OpenMode _AModo)
    : FArquivo(_AArquivo)
{
    if (!FArquivo.open(_AModo))
        throw EzErro(QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(_AArquivo, FArquivo.errorString()));
}

// The buffer needs room for _AContador UTF-16 units, and no terminator is written. The byte count
// returned is also the number of units stored; end of file and a read error both return 0.
int64_t TzFileStreamNotUnicodeMini::Read(char16_t *_ABuffer, int64_t _AContador)
{
    if (_AContador <= 0 || !_ABuffer)
        return 0;
    const QByteArray bytes = FArquivo.read(_AContador);
    // Windows-1252 dá sempre um caractere por byte.
    const QString texto = zCodificacao::DeWindows1252(bytes);
    for (qsizetype k = 0; k < texto.size(); ++k)
        _ABuffer[k] = texto.at(k).unicode();
    return bytes.size();
}

// Takes raw bytes, counted as such, with no conversion, unlike Read. A failed write returns 0
// instead of Qt's -1.
int64_t TzFileStreamNotUnicodeMini::Write(const void *_ABuffer, int64_t _AContador)
{
    if (_AContador <= 0 || !_ABuffer)
        return 0;
    return qMax<int64_t>(FArquivo.write(static_cast<const char *>(_ABuffer), _AContador), 0);
}

bool TzFileStreamNotUnicodeMini::Seek(int64_t _APosicao) { return FArquivo.seek(_APosicao); }

int64_t TzFileStreamNotUnicodeMini::Posicao() const { return FArquivo.pos(); }

int64_t TzFileStreamNotUnicodeMini::Tamanho() const { return FArquivo.size(); }
