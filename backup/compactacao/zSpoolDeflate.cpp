/*
 * Serves blocks that were compressed earlier from a spool descriptor, each at most once, and only
 * when the caller's own figures for the block match the stored ones.
 */
#include "backup/compactacao/zSpoolDeflate.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

// FUsados takes its size from FBlocos, so FBlocos must stay declared before it; make_unique starts
// the flags as false.
TzSpoolDeflate::TzSpoolDeflate(int _ADescritor, const struct stat &_AOrigem, std::vector<TzBloco> _ABlocos)
    : FDescritor(_ADescritor),
      FOrigem(_AOrigem),
      FBlocos(std::move(_ABlocos)),
      FUsados(std::make_unique<std::atomic<bool>[]>(FBlocos.size()))
{}

TzSpoolDeflate::~TzSpoolDeflate()
{
    if (FDescritor >= 0)
        ::close(FDescritor);
}

bool TzSpoolDeflate::DoArquivo(const struct stat &_AInfo) const
{
    return _AInfo.st_dev == FOrigem.st_dev && _AInfo.st_ino == FOrigem.st_ino && _AInfo.st_size == FOrigem.st_size
           && _AInfo.st_mtim.tv_sec == FOrigem.st_mtim.tv_sec && _AInfo.st_mtim.tv_nsec == FOrigem.st_mtim.tv_nsec;
}

bool TzSpoolDeflate::Copiar(int _ANumero, uint64_t _ALidos, uint32_t _ACrc, bool _AUltimo,
                            std::vector<unsigned char> &_ASaida) const
{
    if (_ANumero < 0 || std::size_t(_ANumero) >= FBlocos.size())
        return false;
    const TzBloco &b = FBlocos[std::size_t(_ANumero)];
    // The exchange comes last, so a mismatch does not use up the block, and only one thread gets
    // past it. A read that fails afterwards does use it up.
    if (b.Lidos != _ALidos || b.Crc != _ACrc || b.Ultimo != _AUltimo || FUsados[std::size_t(_ANumero)].exchange(true))
        return false;
    std::vector<unsigned char> saida(b.Tamanho);
    std::size_t lidos = 0;
    while (lidos < saida.size()) {
        // pread takes its own offset, so threads can share the descriptor without moving a common
        // position.
        const ssize_t n =
            ::pread(FDescritor, saida.data() + lidos, saida.size() - lidos, off_t(b.Posicao) + off_t(lidos));
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means the spool ended before Tamanho bytes; _ASaida is still untouched here.
        if (n <= 0)
            return false;
        lidos += std::size_t(n);
    }
    // Sem suporte a buracos no sistema de arquivos, o espaço só volta quando o spool fecha.
    (void)::fallocate(FDescritor, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, off_t(b.Posicao), off_t(b.Tamanho));
    _ASaida = std::move(saida);
    ++FCopiados;
    return true;
}
