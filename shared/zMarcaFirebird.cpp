/*
 * Finds the first compilation mark in a byte stream by buffering input, jumping from one "-" to
 * the next and parsing the text around each. The parsers return one of three answers, and the
 * "need more bytes" one makes the scan keep the candidate in the buffer until the next piece
 * arrives. Once the end of the stream is signalled, that answer no longer occurs and every
 * candidate is settled. Feed the pieces in order, then finish, and only then treat an empty
 * version as not found.
 */
#include "shared/zMarcaFirebird.h"

#include <cstdint>

namespace {

enum class Decisao { Marca, NaoEh, Falta };

bool Letra(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool Digito(char c) { return c >= '0' && c <= '9'; }

// Lê um número a partir de _AI. Falta: acabaram os bytes no meio (ou logo no início).
Decisao LerNumero(QByteArrayView _AB, qsizetype &_AI, bool _AFim, uint64_t &_AValor)
{
    constexpr int MaxDigitos = 10;
    const qsizetype ini = _AI;
    _AValor = 0;
    while (_AI < _AB.size() && Digito(_AB[_AI])) {
        // Stopping at an eleventh digit keeps the 64-bit sum from overflowing; ten digits are
        // enough for 4294967295, the largest value accepted below.
        if (_AI - ini >= MaxDigitos)
            return Decisao::NaoEh;
        _AValor = _AValor * 10 + uint64_t(_AB[_AI] - '0');
        ++_AI;
    }
    // Digits that touch the end of the buffer may continue in the next piece: "33" could still
    // become "33637".
    if (_AI == _AB.size() && !_AFim)
        return Decisao::Falta;
    return _AI > ini && _AValor <= UINT32_MAX ? Decisao::Marca : Decisao::NaoEh;
}

// Sufixo " Firebird x.y" depois da versão: Marca quando ausente ou coerente com a versão.
Decisao ConferirSufixo(QByteArrayView _AB, qsizetype _AI, bool _AFim, uint64_t _AMaior, uint64_t _AMenor)
{
    static constexpr QByteArrayView Sufixo(" Firebird ");
    for (qsizetype k = 0; k < Sufixo.size(); ++k, ++_AI) {
        if (_AI == _AB.size())
            return _AFim ? Decisao::Marca : Decisao::Falta;
        // Any other text after the version means there is no suffix, so the mark stands.
        if (_AB[_AI] != Sufixo[k])
            return Decisao::Marca;
    }
    uint64_t maior = 0, menor = 0;
    Decisao d = LerNumero(_AB, _AI, _AFim, maior);
    if (d != Decisao::Marca)
        return d == Decisao::Falta ? d : Decisao::Marca;
    if (_AI == _AB.size())
        return _AFim ? Decisao::Marca : Decisao::Falta;
    if (_AB[_AI] != '.')
        return Decisao::Marca;
    ++_AI;
    d = LerNumero(_AB, _AI, _AFim, menor);
    if (d != Decisao::Marca)
        return d == Decisao::Falta ? d : Decisao::Marca;
    return maior == _AMaior && menor == _AMenor ? Decisao::Marca : Decisao::NaoEh;
}

// Decide se em _AB[0] começa uma marca.
Decisao Analisar(QByteArrayView _AB, bool _AFim, QString &_AVersao)
{
    if (_AB.size() < 4)
        return _AFim ? Decisao::NaoEh : Decisao::Falta;
    if (!Letra(_AB[0]) || !Letra(_AB[1]) || _AB[2] != '-' || !Letra(_AB[3]))
        return Decisao::NaoEh;
    qsizetype i = 4;
    uint64_t partes[4] = {};
    for (int k = 0; k < 4; ++k) {
        const Decisao d = LerNumero(_AB, i, _AFim, partes[k]);
        if (d != Decisao::Marca)
            return d;
        if (k < 3) {
            if (i == _AB.size())
                return _AFim ? Decisao::NaoEh : Decisao::Falta;
            if (_AB[i] != '.')
                return Decisao::NaoEh;
            ++i;
        }
    }
    const Decisao d = ConferirSufixo(_AB, i, _AFim, partes[0], partes[1]);
    if (d == Decisao::Marca)
        _AVersao = QStringLiteral("%1.%2.%3.%4").arg(partes[0]).arg(partes[1]).arg(partes[2]).arg(partes[3]);
    return d;
}

} // namespace

void TzProcuraMarcaFirebird::Alimentar(QByteArrayView _ABytes)
{
    if (Achou() || FFim)
        return;
    FPendente.append(_ABytes.data(), _ABytes.size());
    Varrer();
}

void TzProcuraMarcaFirebird::Terminar()
{
    if (FFim)
        return;
    // Set before the last scan, so that a mark ending exactly at the last byte is accepted instead
    // of waiting for more.
    FFim = true;
    if (!Achou())
        Varrer();
    FPendente.clear();
}

void TzProcuraMarcaFirebird::Varrer()
{
    // Cada marca tem um "-" na terceira posição: só ali vale olhar.
    qsizetype de = 2;
    while (!Achou()) {
        const qsizetype traco = FPendente.indexOf('-', de);
        if (traco < 0) {
            // As duas últimas letras podem ser o início de uma marca.
            FPendente.remove(0, qMax<qsizetype>(0, FPendente.size() - 2));
            return;
        }
        const qsizetype ini = traco - 2;
        const Decisao d = Analisar(QByteArrayView(FPendente).sliced(ini), FFim, FVersao);
        if (d == Decisao::Falta) {
            // The candidate now starts at index 0, so the next scan meets its "-" at index 2 and
            // parses it again from the start.
            FPendente.remove(0, ini);
            return;
        }
        de = traco + 1;
    }
    FPendente.clear();
}

QString VersaoMarcaFirebird(QByteArrayView _ABytes)
{
    TzProcuraMarcaFirebird p;
    p.Alimentar(_ABytes);
    p.Terminar();
    return p.Versao();
}
