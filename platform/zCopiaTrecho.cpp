#include "platform/zCopiaTrecho.h"

#include "platform/zSinaisFim.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int64_t TamanhoBloco = 1 << 20;

} // namespace

bool EscreverTudo(int _AFd, const char *_ABytes, int64_t _ATamanho, int64_t _APosicao)
{
    while (_ATamanho > 0) {
        const ssize_t n = _APosicao < 0 ? ::write(_AFd, _ABytes, size_t(_ATamanho))
                                        : ::pwrite(_AFd, _ABytes, size_t(_ATamanho), off_t(_APosicao));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        _ABytes += n;
        _ATamanho -= n;
        if (_APosicao >= 0)
            _APosicao += n;
    }
    return true;
}

int64_t CopiarTrecho(int _AOrigem, int64_t _AInicio, int64_t _ATamanho, int _ADestino)
{
    struct stat st
    {
    };
    if (::fstat(_AOrigem, &st) != 0)
        return -1;
    int64_t fim =
        _AInicio + std::min<int64_t>(std::max<int64_t>(_ATamanho, 0), std::max<int64_t>(st.st_size - _AInicio, 0));
    std::vector<char> bloco;
    int64_t pos = _AInicio;
    while (pos < fim) {
        // Sem suporte a SEEK_DATA, tudo é dado.
        off_t dado = ::lseek(_AOrigem, off_t(pos), SEEK_DATA);
        if (dado < 0)
            dado = errno == ENXIO ? off_t(fim) : off_t(pos);
        if (dado >= fim)
            break;
        off_t buraco = ::lseek(_AOrigem, dado, SEEK_HOLE);
        if (buraco < 0 || buraco > fim)
            buraco = off_t(fim);
        if (bloco.empty())
            bloco.resize(size_t(TamanhoBloco));
        for (pos = dado; pos < buraco;) {
            // Um sinal de fim não espera a cópia de gigabytes: falha como chamada interrompida.
            if (zSinaisFim::Recebido()) {
                errno = EINTR;
                return -1;
            }
            const ssize_t n =
                ::pread(_AOrigem, bloco.data(), size_t(std::min<int64_t>(TamanhoBloco, buraco - pos)), off_t(pos));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return -1;
            }
            if (n == 0) {
                // A origem encolheu enquanto era copiada.
                fim = pos;
                break;
            }
            if (!EscreverTudo(_ADestino, bloco.data(), n, pos - _AInicio))
                return -1;
            pos += n;
        }
    }
    // Os buracos do fim só existem com o tamanho certo.
    if (::ftruncate(_ADestino, off_t(fim - _AInicio)) != 0)
        return -1;
    return fim - _AInicio;
}
