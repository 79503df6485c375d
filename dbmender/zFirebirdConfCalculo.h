#pragma once
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// O cálculo da memória do servidor Firebird, sem janela: inteiros de 64 bits, arredondamentos
// "metade para o par", e qualquer falha (caixa sem número, divisão por zero, estouro) dá nada.

// Número decimal exato: Numerador / 10^Casas.
struct TzDecimal
{
    int64_t Numerador = 0;
    int Casas = 0;
};

// Número inteiro da caixa (brancos em volta aceitos); nada quando não é um.
std::optional<int64_t> LerInteiro(const QString &_ATexto);
// Decimal com "," ou "." como separador; nada quando não é um.
std::optional<TzDecimal> LerDecimal(const QString &_ATexto);

// _AValor × _ANum ÷ _ADen arredondado (metade para o par), sem estouro intermediário;
// nada quando o resultado não cabe em 64 bits ou _ADen é zero.
std::optional<int64_t> MultDivArredondado(int64_t _AValor, int64_t _ANum, int64_t _ADen);

// Como o servidor reparte a memória: no Super um cache e um espaço temporário para todos; no
// SuperClassic um processo só, com cache por conexão e espaço temporário comum; no Classic um
// processo, com os dois, por conexão.
enum class TzModoServidor { Super, SuperClassic, Classic };

// Cache de páginas por conexão: o "Firebird Classic?" da janela marcado.
bool CachePorConexao(TzModoServidor _AModo);

struct TzEntradaCalculo
{
    int64_t MemoriaMB = 0;
    TzDecimal Percentual;
    int64_t PageSize = 0;
    int64_t Usuarios = 0;
    TzModoServidor Modo = TzModoServidor::Super;
};

struct TzValoresPropostos
{
    int64_t DefaultDbCachePages = 0;
    int64_t SortMemBlockSize = 0;  // TempBlockSize
    int64_t SortMemUpperLimit = 0; // TempCacheLimit
    int64_t LockMemSize = 0;
    int64_t FileSystemCacheThreshold = 0;
    int64_t MemoriaMaxima = 0; // o que o servidor pode chegar a usar
};

// O Firebird usa o cache do sistema só enquanto o cache em páginas fica abaixo deste limite;
// o padrão (64K páginas) desliga-o a partir de uns 4,5 GB de Firebird com páginas de 8192.
// O maior cache possível tem 2147483646 páginas e o valor é lido como int: este o mantém ligado.
inline constexpr int64_t LimiteCacheSistemaSempre = 2147483647;

// Os valores da proposta; nada quando falta dado ou a conta não fecha. Valores negativos nas
// caixas também dão nada: gravariam um firebird.conf sem sentido.
std::optional<TzValoresPropostos> CalcularValores(const TzEntradaCalculo &_AEntrada);

// As mesmas entradas como textos das caixas.
std::optional<TzValoresPropostos> CalcularValores(const QString &_AMemoriaMB, const QString &_APercentual,
                                                  const QString &_APageSize, const QString &_AUsuarios,
                                                  TzModoServidor _AModo);

// O que falta para haver proposta, com os nomes das caixas, na ordem da janela; vazio quando
// nada falta. _AValores: o CalcularValores das mesmas caixas; sem ele, com todas as caixas
// preenchidas, a conta não fecha.
QStringList FaltasProposta(const QString &_AMemoriaMB, const QString &_APercentual, const QString &_APageSize,
                           const QString &_AUsuarios, TzModoServidor _AModo, bool _AAlgumaCPU,
                           const std::optional<TzValoresPropostos> &_AValores);
// Dica do memo vazio: o que falta, ou vazio quando há proposta.
QString DicaSemProposta(const QStringList &_AFaltas);

// Linhas do memo da proposta.
QStringList LinhasProposta(const TzValoresPropostos &_AValores);

// Memória em MB para o Firebird (memória × percentual div 100) ou vazio.
QString TextoMemoriaFirebird(const QString &_AMemoriaMB, const QString &_APercentual);

// Quais CPUs ficam marcadas: todas no Classic ou em máquina dedicada, a única quando só há uma,
// e da segunda em diante nos outros casos (a primeira fica para o sistema operacional).
bool CPUMarcada(int _AIndice, int _AQuantidade, bool _AClassic, bool _ADedicado);

// Chaves do firebird.conf; as duas de espaço temporário levam o prefixo "Temp".
QString PrefixoTemp();
QString ChaveDefaultDbCachePages();
QString ChaveTempBlockSize();
QString ChaveTempCacheLimit();
QString ChaveLockMemSize();
QString ChaveFileSystemCacheThreshold();
QString ChaveRemoteServicePort();

// O que o servidor usa quando o arquivo não tem a chave (as notas do firebird.conf do Firebird 3).
QString PadraoDefaultDbCachePages(TzModoServidor _AModo);
QString PadraoTempCacheLimit(TzModoServidor _AModo);
QString PadraoFileSystemCacheThreshold();
