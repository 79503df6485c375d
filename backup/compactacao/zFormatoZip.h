#pragma once
#include "backup/compactacao/zDestinoZip.h"

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

// Os registros do formato zip, gravados em sequência num TzDestinoZip: o cabeçalho local de
// cada entrada antes dos dados (com o CRC e os tamanhos corrigidos depois deles, ou num
// descritor logo depois dos dados) e, no fim, o diretório central. Feito aqui, e não pela libzip, porque ela guarda
// ~450 bytes por entrada até fechar o zip: com centenas de milhares de arquivos pequenos, mais memória que o próprio
// Info-ZIP; aqui cada entrada custa o registro abaixo, e o nome vem de quem grava.
namespace zFormatoZip {

// O que o diretório central precisa de uma entrada (40 bytes: há uma por arquivo até o fim).
struct TzEntrada
{
    uint64_t Tamanho = 0;
    uint64_t Comprimido = 0;
    uint64_t Cabecalho = 0; // posição do cabeçalho local
    uint32_t Crc = 0;
    uint32_t DataDos = 0;
    int32_t HoraUnix = 0;        // a mesma data em segundos UTC, no campo de hora estendida
    uint16_t Modo = 0;           // st_mode, nos atributos externos (Unix); pasta e atalho por ele
    bool Guardada : 1 = false;   // sem compressão
    bool Zip64Local : 1 = false; // cabeçalho local com espaço para tamanhos de 64 bits
    bool ComHora : 1 = false;    // HoraUnix cabe em 32 bits
    bool Fora : 1 = false;       // não terminou: fica fora do diretório central
    // CRC e tamanhos no descritor depois dos dados (bit 3), e não corrigidos no cabeçalho: o
    // hash do zip acompanha os dados de uma entrada grande, em vez de reler o que já foi ao disco.
    bool Descritor : 1 = false;
};

// Data-hora local na forma do DOS (data nos 16 bits altos); fora de 1980..2107, o extremo.
uint32_t DataDos(int64_t _ASegundos);

// DataDos, HoraUnix e ComHora da entrada a partir do mtime.
void DefinirHora(TzEntrada &_AEntrada, int64_t _ASegundos);

// Grava o cabeçalho local de _AEntrada (Guardada, Descritor, hora e Modo já definidos) na
// posição atual; sem Descritor, o destino fica retido nele até Terminar; _APrevisto é o tamanho da origem, que decide
// se os tamanhos podem passar de 4 GiB. O nome vai com o bit de UTF-8 só quando não é ASCII e é UTF-8 válido: um nome
// que veio em outra codificação vai com os bytes como estão, sem o bit, como no Info-ZIP. _AAcesso: a hora do último
// acesso (segundos UTC), que só o cabeçalho local leva; fora de 32 bits (o padrão), vale a de modificação.
bool Comecar(TzDestinoZip &_ADestino, TzEntrada &_AEntrada, const QByteArray &_ANome, uint64_t _APrevisto,
             int64_t _AAcesso = std::numeric_limits<int64_t>::min());
// Depois dos dados: o CRC e os tamanhos no cabeçalho local (ou no descritor). Falso quando o disco recusa (com
// Erro no destino) ou quando os tamanhos passaram de 32 bits sem espaço para o Zip64.
bool Terminar(TzDestinoZip &_ADestino, const TzEntrada &_AEntrada, std::size_t _ATamanhoNome);
// O diretório central das _AQuantas primeiras entradas, menos as que ficaram Fora, e o fim do
// zip (Zip64 quando preciso).
bool Fechar(TzDestinoZip &_ADestino, const std::vector<TzEntrada> &_AEntradas, std::size_t _AQuantas,
            const std::function<QByteArray(std::size_t)> &_ANome);

} // namespace zFormatoZip
