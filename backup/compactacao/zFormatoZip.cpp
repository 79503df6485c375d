#include "backup/compactacao/zFormatoZip.h"

#include "platform/zCodificacao.h"

#include <ctime>
#include <limits>
#include <sys/stat.h>

namespace zFormatoZip {

namespace {

constexpr uint32_t Maximo32 = 0xFFFFFFFFu;
constexpr uint16_t Maximo16 = 0xFFFFu;
// Unix, versão 6.3 do formato.
constexpr uint16_t FeitoPor = (3u << 8) | 63u;
constexpr uint16_t BitUtf8 = 1u << 11;
constexpr uint16_t BitDescritor = 1u << 3;
// Acima disto os tamanhos de uma entrada podem passar de 32 bits: o Deflate de dados que não
// comprimem cresce um pouco, e um arquivo pode crescer enquanto é lido.
constexpr uint64_t LimiteZip64Local = 0xFF000000u;

// Os campos little-endian de um registro, na ordem.
class TzRegistro
{
public:
    TzRegistro &U16(uint32_t _AValor) { return Bytes(_AValor, 2); }
    TzRegistro &U32(uint64_t _AValor) { return Bytes(_AValor, 4); }
    TzRegistro &U64(uint64_t _AValor) { return Bytes(_AValor, 8); }
    TzRegistro &Bytes8(uint32_t _AValor) { return Bytes(_AValor, 1); }
    TzRegistro &Texto(const QByteArray &_ATexto)
    {
        FDados.append(_ATexto);
        return *this;
    }
    const QByteArray &Dados() const { return FDados; }
    bool Gravar(TzDestinoZip &_ADestino) const
    {
        return _ADestino.Escrever(FDados.constData(), std::size_t(FDados.size()));
    }

private:
    TzRegistro &Bytes(uint64_t _AValor, int _AQuantos)
    {
        for (int i = 0; i < _AQuantos; ++i)
            FDados.append(char((_AValor >> (8 * i)) & 0xFF));
        return *this;
    }
    QByteArray FDados;
};

bool Ascii(const QByteArray &_ANome)
{
    for (const char c : _ANome)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// O bit 11 diz UTF-8: só quando é verdade.
uint16_t Flags(const QByteArray &_ANome, const TzEntrada &_AEntrada)
{
    return (Ascii(_ANome) || !zCodificacao::EhUtf8Valido(_ANome) ? 0 : BitUtf8)
           | (_AEntrada.Descritor ? BitDescritor : 0);
}

// O campo de hora estendida (0x5455) como o Info-ZIP o grava, em UTC: no cabeçalho local a
// modificação e o acesso, no central só a modificação (os bits dizem o que o local tem).
void HoraEstendida(TzRegistro &_AExtra, const TzEntrada &_AEntrada, const int64_t *_AAcesso = nullptr)
{
    if (!_AEntrada.ComHora)
        return;
    const bool acesso = _AAcesso && *_AAcesso >= std::numeric_limits<int32_t>::min()
                        && *_AAcesso <= std::numeric_limits<int32_t>::max();
    _AExtra.U16(0x5455).U16(_AAcesso ? 9 : 5).Bytes8(3).U32(uint32_t(_AEntrada.HoraUnix));
    if (_AAcesso)
        _AExtra.U32(uint32_t(acesso ? int32_t(*_AAcesso) : _AEntrada.HoraUnix));
}

// A pasta leva também o atributo de pasta do DOS, como no Info-ZIP.
uint32_t AtributosExternos(const TzEntrada &_AEntrada)
{
    return uint32_t(_AEntrada.Modo) << 16 | (S_ISDIR(_AEntrada.Modo) ? 0x10u : 0u);
}

uint16_t Metodo(const TzEntrada &_AEntrada) { return _AEntrada.Guardada ? 0 : 8; }

uint16_t Versao(const TzEntrada &_AEntrada, bool _AZip64) { return _AZip64 ? 45 : _AEntrada.Guardada ? 10 : 20; }

// Os tamanhos vão no Zip64 também no diretório central quando o cabeçalho local os tem lá:
// os dois lugares dizem o mesmo.
bool TamanhosZip64(const TzEntrada &_AEntrada)
{
    return _AEntrada.Zip64Local || _AEntrada.Tamanho >= Maximo32 || _AEntrada.Comprimido >= Maximo32;
}

bool Central(TzDestinoZip &_ADestino, const TzEntrada &_AEntrada, const QByteArray &_ANome)
{
    const bool tamanhos = TamanhosZip64(_AEntrada);
    const bool posicao = _AEntrada.Cabecalho >= Maximo32;
    TzRegistro extra;
    if (tamanhos || posicao) {
        extra.U16(0x0001).U16((tamanhos ? 16 : 0) + (posicao ? 8 : 0));
        if (tamanhos)
            extra.U64(_AEntrada.Tamanho).U64(_AEntrada.Comprimido);
        if (posicao)
            extra.U64(_AEntrada.Cabecalho);
    }
    HoraEstendida(extra, _AEntrada);
    TzRegistro r;
    r.U32(0x02014b50)
        .U16(FeitoPor)
        .U16(Versao(_AEntrada, tamanhos || posicao))
        .U16(Flags(_ANome, _AEntrada))
        .U16(Metodo(_AEntrada))
        .U32(_AEntrada.DataDos)
        .U32(_AEntrada.Crc)
        .U32(tamanhos ? Maximo32 : _AEntrada.Comprimido)
        .U32(tamanhos ? Maximo32 : _AEntrada.Tamanho)
        .U16(uint32_t(_ANome.size()))
        .U16(uint32_t(extra.Dados().size()))
        .U16(0) // comentário
        .U16(0) // disco
        .U16(0) // atributos internos
        .U32(AtributosExternos(_AEntrada))
        .U32(posicao ? Maximo32 : _AEntrada.Cabecalho)
        .Texto(_ANome)
        .Texto(extra.Dados());
    return r.Gravar(_ADestino);
}

} // namespace

uint32_t DataDos(int64_t _ASegundos)
{
    const time_t t = time_t(_ASegundos);
    struct tm l
    {
    };
    if (!::localtime_r(&t, &l) || l.tm_year < 80)
        return (1u << 5 | 1u) << 16; // 1980-01-01 00:00
    if (l.tm_year > 207)
        return uint32_t((127u << 9 | 12u << 5 | 31u) << 16 | (23u << 11 | 59u << 5 | 29u));
    const uint32_t data = uint32_t((l.tm_year - 80) << 9 | (l.tm_mon + 1) << 5 | l.tm_mday);
    const uint32_t hora = uint32_t(l.tm_hour << 11 | l.tm_min << 5 | l.tm_sec / 2);
    return data << 16 | hora;
}

void DefinirHora(TzEntrada &_AEntrada, int64_t _ASegundos)
{
    _AEntrada.DataDos = DataDos(_ASegundos);
    _AEntrada.ComHora =
        _ASegundos >= std::numeric_limits<int32_t>::min() && _ASegundos <= std::numeric_limits<int32_t>::max();
    _AEntrada.HoraUnix = _AEntrada.ComHora ? int32_t(_ASegundos) : 0;
}

bool Comecar(TzDestinoZip &_ADestino, TzEntrada &_AEntrada, const QByteArray &_ANome, uint64_t _APrevisto,
             int64_t _AAcesso)
{
    _AEntrada.Cabecalho = uint64_t(_ADestino.Posicao());
    _AEntrada.Zip64Local = _APrevisto >= LimiteZip64Local;
    const bool z = _AEntrada.Zip64Local;
    // O Zip64 vem primeiro: Terminar corrige os tamanhos logo depois do nome.
    TzRegistro extra;
    if (z)
        extra.U16(0x0001).U16(16).U64(0).U64(0);
    HoraEstendida(extra, _AEntrada, &_AAcesso);
    TzRegistro r;
    r.U32(0x04034b50)
        .U16(Versao(_AEntrada, z))
        .U16(Flags(_ANome, _AEntrada))
        .U16(Metodo(_AEntrada))
        .U32(_AEntrada.DataDos)
        .U32(0) // CRC e tamanhos: em Terminar
        .U32(z ? Maximo32 : 0)
        .U32(z ? Maximo32 : 0)
        .U16(uint32_t(_ANome.size()))
        .U16(uint32_t(extra.Dados().size()))
        .Texto(_ANome)
        .Texto(extra.Dados());
    if (!_AEntrada.Descritor)
        _ADestino.Reter(int64_t(_AEntrada.Cabecalho));
    return r.Gravar(_ADestino);
}

bool Terminar(TzDestinoZip &_ADestino, const TzEntrada &_AEntrada, std::size_t _ATamanhoNome)
{
    const bool grande = _AEntrada.Tamanho >= Maximo32 || _AEntrada.Comprimido >= Maximo32;
    if (_AEntrada.Descritor) {
        // Com o Zip64 no cabeçalho local, os tamanhos do descritor têm 8 bytes.
        if (grande && !_AEntrada.Zip64Local)
            return false;
        TzRegistro d;
        d.U32(0x08074b50).U32(_AEntrada.Crc);
        if (_AEntrada.Zip64Local)
            d.U64(_AEntrada.Comprimido).U64(_AEntrada.Tamanho);
        else
            d.U32(_AEntrada.Comprimido).U32(_AEntrada.Tamanho);
        return d.Gravar(_ADestino);
    }
    const int64_t base = int64_t(_AEntrada.Cabecalho);
    TzRegistro r;
    r.U32(_AEntrada.Crc);
    bool feito = false;
    if (!_AEntrada.Zip64Local) {
        if (grande)
            return false;
        r.U32(_AEntrada.Comprimido).U32(_AEntrada.Tamanho);
        feito = _ADestino.Corrigir(base + 14, r.Dados().constData(), std::size_t(r.Dados().size()));
    } else {
        // Os tamanhos de verdade no campo Zip64, logo depois do nome (e da marca e tamanho do campo).
        TzRegistro tamanhos;
        tamanhos.U64(_AEntrada.Tamanho).U64(_AEntrada.Comprimido);
        feito = _ADestino.Corrigir(base + 14, r.Dados().constData(), 4)
                && _ADestino.Corrigir(base + 30 + int64_t(_ATamanhoNome) + 4, tamanhos.Dados().constData(),
                                      std::size_t(tamanhos.Dados().size()));
    }
    if (feito)
        _ADestino.Soltar();
    return feito;
}

bool Fechar(TzDestinoZip &_ADestino, const std::vector<TzEntrada> &_AEntradas, std::size_t _AQuantas,
            const std::function<QByteArray(std::size_t)> &_ANome)
{
    const uint64_t inicio = uint64_t(_ADestino.Posicao());
    std::size_t gravadas = 0;
    for (std::size_t i = 0; i < _AQuantas; ++i) {
        if (_AEntradas[i].Fora)
            continue;
        if (!Central(_ADestino, _AEntradas[i], _ANome(i)))
            return false;
        ++gravadas;
    }
    _AQuantas = gravadas;
    const uint64_t fim = uint64_t(_ADestino.Posicao());
    const uint64_t tamanho = fim - inicio;
    const bool zip64 = _AQuantas >= Maximo16 || inicio >= Maximo32 || tamanho >= Maximo32;
    TzRegistro r;
    if (zip64) {
        r.U32(0x06064b50)
            .U64(44)
            .U16(FeitoPor)
            .U16(45)
            .U32(0)
            .U32(0)
            .U64(_AQuantas)
            .U64(_AQuantas)
            .U64(tamanho)
            .U64(inicio);
        r.U32(0x07064b50).U32(0).U64(fim).U32(1);
    }
    const uint32_t quantas = _AQuantas >= Maximo16 ? Maximo16 : uint32_t(_AQuantas);
    r.U32(0x06054b50)
        .U16(0)
        .U16(0)
        .U16(quantas)
        .U16(quantas)
        .U32(tamanho >= Maximo32 ? Maximo32 : tamanho)
        .U32(inicio >= Maximo32 ? Maximo32 : inicio)
        .U16(0);
    return r.Gravar(_ADestino);
}

} // namespace zFormatoZip
