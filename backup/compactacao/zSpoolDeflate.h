#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <sys/stat.h>
#include <vector>

// Os blocos Deflate de um arquivo já comprimidos (os mesmos de zFilaDeflate), guardados num
// arquivo sem nome (só o descritor, 0600), com a identidade do arquivo de que saíram.
class TzSpoolDeflate
{
public:
    struct TzBloco
    {
        int64_t Posicao = 0; // no spool
        uint32_t Tamanho = 0;
        uint64_t Lidos = 0; // bytes da origem
        uint32_t Crc = 0;
        bool Ultimo = false;
    };

    // Toma _ADescritor.
    TzSpoolDeflate(int _ADescritor, const struct stat &_AOrigem, std::vector<TzBloco> _ABlocos);
    ~TzSpoolDeflate();
    TzSpoolDeflate(const TzSpoolDeflate &) = delete;
    TzSpoolDeflate &operator=(const TzSpoolDeflate &) = delete;

    // O mesmo arquivo, sem mudança desde que o gbak terminou: dispositivo, inode, tamanho e hora.
    bool DoArquivo(const struct stat &_AInfo) const;
    // Os bytes comprimidos do bloco _ANumero quando ele saiu dos mesmos bytes (tamanho e CRC)
    // e fecha o fluxo do mesmo modo; false (comprimir de novo) em qualquer diferença ou erro.
    // Cada bloco sai uma vez só: o espaço dele no disco é liberado logo, para que o spool e o
    // zip juntos não peçam mais disco que o zip sozinho. Seguro entre threads.
    bool Copiar(int _ANumero, uint64_t _ALidos, uint32_t _ACrc, bool _AUltimo,
                std::vector<unsigned char> &_ASaida) const;
    int64_t Copiados() const { return FCopiados.load(); }

private:
    int FDescritor;
    struct stat FOrigem;
    std::vector<TzBloco> FBlocos;
    std::unique_ptr<std::atomic<bool>[]> FUsados;
    mutable std::atomic<int64_t> FCopiados{0};
};
