/*
 * Walks the blocks of a raw Deflate stream by bit position and reports where the last one starts
 * and ends. For each block, Percorrer reads the header, the matching method fills the literal and
 * distance tables when the type needs them, and Codigos then consumes symbols until the end
 * marker. FPos is the shared cursor. Reads past the end yield zeros instead of failing, so the
 * loops compare FPos with the stream size to reject truncated input.
 */
#include "backup/compactacao/zPercorrerDeflate.h"

#include <array>
#include <bit>
#include <cstring>
#include <memory>

namespace zPercorrerDeflate {
namespace {

constexpr unsigned MaxBits = 15;
constexpr unsigned SimbolosLiteral = 288;
constexpr unsigned SimbolosDistancia = 32;
// Bits extras dos comprimentos (257..285) e das distâncias (0..29); 99 marca um símbolo inválido.
constexpr std::array<uint8_t, 32> ExtraComprimento = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2,  2,  2,
                                                      3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0, 99, 99, 99};
constexpr std::array<uint8_t, 32> ExtraDistancia = {0, 0, 0, 0, 1, 1, 2,  2,  3,  3,  4,  4,  5,  5,  6,  6,
                                                    7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 99, 99};

// Tabela de decodificação indexada pelos próximos Bits bits do fluxo: símbolo << 4 | comprimento
// do código; 0 onde nenhum código cai (um código incompleto), o que o percurso recusa.
struct TzTabela
{
    std::array<uint16_t, 1u << MaxBits> Entradas{};
    unsigned Bits = 0;

    // Builds the table from code lengths, zero meaning an unused symbol, and returns false when
    // they ask for more codes than exist. Lengths 1, 2, 2 give the codes 0, 10 and 11: proximo[2]
    // is (0 + 1) << 1 = 2.
    bool Montar(const uint8_t *_AComprimentos, unsigned _ASimbolos)
    {
        std::array<unsigned, MaxBits + 1> quantos{};
        for (unsigned s = 0; s < _ASimbolos; ++s)
            ++quantos[_AComprimentos[s]];
        quantos[0] = 0;
        Bits = 1;
        int sobra = 1; // códigos ainda livres em cada comprimento (Kraft)
        std::array<unsigned, MaxBits + 2> proximo{};
        for (unsigned l = 1; l <= MaxBits; ++l) {
            // For lengths 1, 2, 2 this goes 1, then 0; a third code of length 2 would make it -1.
            sobra = sobra * 2 - int(quantos[l]);
            if (sobra < 0)
                return false;
            proximo[l + 1] = (proximo[l] + quantos[l]) << 1;
            if (quantos[l] > 0)
                Bits = l;
        }
        const unsigned tamanho = 1u << Bits;
        // The tables are reused from block to block, so old entries must go; the part beyond Bits
        // is not indexed.
        std::memset(Entradas.data(), 0, tamanho * sizeof(uint16_t));
        for (unsigned s = 0; s < _ASimbolos; ++s) {
            const unsigned l = _AComprimentos[s];
            if (l == 0)
                continue;
            const unsigned codigo = proximo[l]++;
            // Deflate stores Huffman codes from their top bit while the lookup index has the first
            // stream bit lowest, so the code is reversed.
            unsigned invertido = 0;
            for (unsigned i = 0; i < l; ++i)
                invertido |= ((codigo >> i) & 1u) << (l - 1 - i);
            // A short code fills every index that ends in its bits: with Bits 2, code 0 of length
            // 1 takes entries 0 and 2.
            for (unsigned i = invertido; i < tamanho; i += 1u << l)
                Entradas[i] = uint16_t(s << 4 | l);
        }
        return true;
    }
};

class TzPercurso
{
public:
    TzPercurso(const unsigned char *_AFluxo, std::size_t _ATamanho) : FFluxo(_AFluxo), FTamanho(_ATamanho) {}
    TzPercurso(const TzPercurso &) = delete;
    TzPercurso &operator=(const TzPercurso &) = delete;

    std::optional<TzFimFluxo> Percorrer()
    {
        for (;;) {
            const uint64_t inicio = FPos;
            const uint64_t cabecalho = Ler(3);
            bool ok = false;
            switch (cabecalho >> 1) {
            case 0:
                ok = Guardado();
                break;
            case 1:
                ok = Fixo() && Codigos();
                break;
            case 2:
                ok = Dinamico() && Codigos();
                break;
            default:
                break;
            }
            // A stored block can jump past the end without reading there, so this check catches
            // it.
            if (!ok || FPos > uint64_t(FTamanho) * 8)
                return std::nullopt;
            if (cabecalho & 1) {
                // O fluxo tem de acabar no último byte: nada depois dele.
                if ((FPos + 7) / 8 != FTamanho)
                    return std::nullopt;
                return TzFimFluxo{inicio, FPos};
            }
        }
    }

private:
    // 64 bits a partir de FPos (só os 57 primeiros contam); depois do fim, zeros.
    uint64_t Espiar() const
    {
        const std::size_t byte = std::size_t(FPos >> 3);
        uint64_t v = 0;
        if (byte + 8 <= FTamanho) {
            std::memcpy(&v, FFluxo + byte, 8);
            if constexpr (std::endian::native == std::endian::big)
                v = __builtin_bswap64(v);
        } else {
            // Fewer than 8 bytes remain, so a full copy would read outside the buffer.
            for (std::size_t i = byte; i < FTamanho && i < byte + 8; ++i)
                v |= uint64_t(FFluxo[i]) << (8 * (i - byte));
        }
        return v >> (FPos & 7);
    }

    uint64_t Ler(unsigned _ABits)
    {
        const uint64_t v = Espiar() & ((uint64_t(1) << _ABits) - 1);
        FPos += _ABits;
        return v;
    }

    bool Guardado()
    {
        FPos = (FPos + 7) & ~uint64_t(7);
        // The length comes with its one's complement; a length of 5 needs 0xFFFA in the upper
        // half.
        const uint64_t v = Ler(32);
        if ((v & 0xFFFF) != (~v >> 16 & 0xFFFF))
            return false;
        FPos += (v & 0xFFFF) * 8;
        return true;
    }

    bool Fixo()
    {
        // The tables are filled anew because a dynamic block may have overwritten them. Symbols
        // 286 and 287 get codes to complete the set, and Codigos rejects them through the 99
        // entries.
        std::array<uint8_t, SimbolosLiteral + SimbolosDistancia> c{};
        for (unsigned s = 0; s < SimbolosLiteral; ++s)
            c[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
        for (unsigned s = 0; s < SimbolosDistancia; ++s)
            c[SimbolosLiteral + s] = 5;
        return FLiteral.Montar(c.data(), SimbolosLiteral) && FDistancia.Montar(c.data() + SimbolosLiteral, 32);
    }

    bool Dinamico()
    {
        static constexpr std::array<uint8_t, 19> Ordem = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                          11, 4,  12, 3, 13, 2, 14, 1, 15};
        const unsigned literais = unsigned(Ler(5)) + 257;
        const unsigned distancias = unsigned(Ler(5)) + 1;
        const unsigned comprimentos = unsigned(Ler(4)) + 4;
        std::array<uint8_t, 19> cc{};
        for (unsigned i = 0; i < comprimentos; ++i)
            cc[Ordem[i]] = uint8_t(Ler(3));
        if (!FComprimentos.Montar(cc.data(), 19))
            return false;
        std::array<uint8_t, SimbolosLiteral + SimbolosDistancia> c{};
        // At most 288 + 32 = 320 lengths, the size of c. Both alphabets form one sequence, so a
        // repeat may run from the literals into the distances.
        const unsigned total = literais + distancias;
        for (unsigned i = 0; i < total;) {
            if (FPos > uint64_t(FTamanho) * 8)
                return false;
            const uint16_t e = FComprimentos.Entradas[Espiar() & ((1u << FComprimentos.Bits) - 1)];
            if ((e & 15) == 0)
                return false;
            FPos += e & 15;
            const unsigned s = e >> 4;
            unsigned repetir = 1;
            uint8_t valor = uint8_t(s);
            if (s == 16) {
                if (i == 0)
                    return false;
                valor = c[i - 1];
                repetir = 3 + unsigned(Ler(2));
            } else if (s == 17) {
                valor = 0;
                repetir = 3 + unsigned(Ler(3));
            } else if (s == 18) {
                valor = 0;
                repetir = 11 + unsigned(Ler(7));
            }
            if (i + repetir > total)
                return false;
            for (unsigned k = 0; k < repetir; ++k)
                c[i++] = valor;
        }
        // Without a code for 256 the block could not end.
        if (c[256] == 0)
            return false;
        // Distances with all lengths zero still build a table, of zero entries, so a block of
        // literals only passes and a length symbol fails in Codigos.
        return FLiteral.Montar(c.data(), literais) && FDistancia.Montar(c.data() + literais, distancias);
    }

    // Os códigos de um bloco até o fim dele (256), pulando os bits extras.
    bool Codigos()
    {
        const uint64_t limite = uint64_t(FTamanho) * 8;
        const uint64_t mLiteral = (uint64_t(1) << FLiteral.Bits) - 1;
        const uint64_t mDistancia = (uint64_t(1) << FDistancia.Bits) - 1;
        for (;;) {
            // Zeros read past the end could decode as literals forever, so the position is tested
            // before each refill.
            if (FPos > limite)
                return false;
            uint64_t b = Espiar();
            // At least 57 bits are left after the shift, enough for the worst pair: 15 + 5 + 15 +
            // 13 = 48.
            unsigned disponivel = 64 - unsigned(FPos & 7);
            // Um literal ou um par comprimento/distância com os extras cabe em 48 bits.
            while (disponivel >= 48) {
                const uint16_t e = FLiteral.Entradas[b & mLiteral];
                unsigned l = e & 15;
                if (l == 0)
                    return false;
                const unsigned s = e >> 4;
                if (s >= 256) {
                    if (s == 256) {
                        FPos += l;
                        return true;
                    }
                    const unsigned extra = ExtraComprimento[s - 257];
                    if (extra == 99)
                        return false;
                    l += extra;
                    b >>= l;
                    const uint16_t d = FDistancia.Entradas[b & mDistancia];
                    const unsigned ld = d & 15;
                    if (ld == 0 || ExtraDistancia[d >> 4] == 99)
                        return false;
                    const unsigned ldTotal = ld + ExtraDistancia[d >> 4];
                    b >>= ldTotal;
                    l += ldTotal;
                } else {
                    b >>= l;
                }
                FPos += l;
                disponivel -= l;
            }
        }
    }

    const unsigned char *FFluxo;
    std::size_t FTamanho;
    uint64_t FPos = 0;
    // 192 KiB: uma vez por thread, no heap.
    struct TzTabelas
    {
        TzTabela Literal, Distancia, Comprimentos;
    };
    // One set per thread, shared by its TzPercurso objects, so two walks must not be interleaved
    // on a thread.
    static TzTabelas &Tabelas()
    {
        thread_local std::unique_ptr<TzTabelas> t;
        if (!t)
            t = std::make_unique<TzTabelas>();
        return *t;
    }
    // Bound at construction to the tables of the constructing thread, so the walk belongs on that
    // thread.
    TzTabela &FLiteral = Tabelas().Literal;
    TzTabela &FDistancia = Tabelas().Distancia;
    TzTabela &FComprimentos = Tabelas().Comprimentos;
};

} // namespace

// An empty stream gives nullopt: the zeros read look like a stored block whose length check fails.
std::optional<TzFimFluxo> AcharFim(const unsigned char *_AFluxo, std::size_t _ATamanho)
{
    return TzPercurso(_AFluxo, _ATamanho).Percorrer();
}

} // namespace zPercorrerDeflate
