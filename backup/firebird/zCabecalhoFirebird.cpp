#include "backup/firebird/zCabecalhoFirebird.h"

#include <QtEndian>

#include <cerrno>
#include <unistd.h>

namespace {

// Deslocamentos de header_page (ods.h): depois dos 16 bytes da página comum.
constexpr int TipoPagina = 0;
constexpr uchar PaginaCabecalho = 1;
constexpr int VersaoOds = 18;
constexpr int Conexao = 52;
constexpr int ConexaoAlta = 120;
constexpr int Tamanho = 124;
// O bit de "banco criado pelo Firebird" fica no alto da versão da ODS.
constexpr quint16 MascaraOds = 0x7FFF;

quint32 U32(const QByteArray &_ABytes, int _APos) { return qFromLittleEndian<quint32>(_ABytes.constData() + _APos); }
quint16 U16(const QByteArray &_ABytes, int _APos) { return qFromLittleEndian<quint16>(_ABytes.constData() + _APos); }

} // namespace

std::optional<TzCabecalhoFirebird> CabecalhoFirebird(const QByteArray &_AInicio)
{
    if (_AInicio.size() < Tamanho || uchar(_AInicio[TipoPagina]) != PaginaCabecalho)
        return std::nullopt;
    TzCabecalhoFirebird c;
    c.Ods = U16(_AInicio, VersaoOds) & MascaraOds;
    // Outra disposição do cabeçalho (Firebird 6 em diante): não se adivinha.
    if (c.Ods != 12 && c.Ods != 13)
        return std::nullopt;
    c.UltimaConexao = (quint64(U32(_AInicio, ConexaoAlta)) << 32) | U32(_AInicio, Conexao);
    return c;
}

std::optional<TzCabecalhoFirebird> LerCabecalhoFirebird(int _ADescritor)
{
    QByteArray b(Tamanho, '\0');
    ssize_t lidos;
    do {
        lidos = ::pread(_ADescritor, b.data(), size_t(b.size()), 0);
    } while (lidos < 0 && errno == EINTR);
    if (lidos != Tamanho)
        return std::nullopt;
    return CabecalhoFirebird(b);
}
