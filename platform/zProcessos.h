#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <sys/types.h>

// Camada POSIX dos processos filhos: linha de comando, busca do programa, início, leitura,
// encerramento e espera.
namespace zProcessos {

// Divide a linha em argumentos. Brancos (espaço, tabulação) separam; um trecho entre aspas
// duplas faz parte do argumento, sem as aspas ("" sozinho é um argumento vazio). Não há
// escape: "\" é um caractere comum. Aspas sem par: o resto da linha entra no argumento.
QStringList DividirLinhaComando(const QString &_ALinha);

// Onde um nome sem pasta é procurado, nesta ordem: a pasta do programa, a pasta atual e as
// pastas do PATH (uma entrada vazia do PATH é a pasta atual).
QStringList PastasDeBusca();

// Nome com "/": o próprio nome (relativo à pasta atual). Sem "/": o primeiro arquivo comum
// executável com esse nome nas pastas; vazio quando não há.
QString LocalizarPrograma(const QString &_ANome, const QStringList &_APastas);
QString LocalizarPrograma(const QString &_ANome);

} // namespace zProcessos

// Um filho com saída e erro num só pipe, no seu próprio grupo de processos, que morre junto
// com este programa (PR_SET_PDEATHSIG), mesmo por SIGKILL. O que ele deixar no grupo ao acabar
// é encerrado no fim do programa ou num sinal de fim (zGruposFilhos). Só os descritores
// 0, 1 e 2 passam ao filho. O destrutor encerra e espera um filho que ainda não foi esperado.
class TzProcessoFilho
{
public:
    enum class Inicio { Ok, FalhaPipe, FalhaInicio };

    TzProcessoFilho() = default;
    ~TzProcessoFilho();
    TzProcessoFilho(const TzProcessoFilho &) = delete;
    TzProcessoFilho &operator=(const TzProcessoFilho &) = delete;

    // _APrograma é um caminho (não é procurado); _AArgumentos vira o argv (o primeiro é o
    // argv[0]). _AAmbiente acrescenta ou troca variáveis só no ambiente do filho. Com
    // _AEntrada, o texto vai para a entrada padrão do filho, que é fechada depois; sem ela,
    // a entrada padrão é herdada. _APasta: pasta de trabalho do filho (vazia: a atual); um
    // _APrograma relativo é então relativo a ela. _AMascara: o umask do filho (sem ela, o de
    // quem chama), para o que ele cria nascer só do usuário.
    Inicio Iniciar(const QString &_APrograma, const QStringList &_AArgumentos,
                   const QHash<QString, QString> &_AAmbiente = {},
                   const std::optional<QByteArray> &_AEntrada = std::nullopt, const QString &_APasta = {},
                   std::optional<mode_t> _AMascara = std::nullopt);

    // errno da falha de Iniciar.
    int Erro() const { return FErro; }
    pid_t Pid() const { return FPid; }

    // Lê até _ATamanho bytes da saída, alimentando a entrada enquanto espera, para não travar
    // com um filho que enche o pipe de saída. 0 no fim da saída; -1 em erro; LeituraExpirou
    // quando _AEsperaMs (>= 0) passou sem nada para ler.
    static constexpr qint64 LeituraExpirou = -2;
    qint64 Ler(char *_ABuffer, qint64 _ATamanho, int _AEsperaMs = -1);

    // SIGKILL ao grupo do filho (leva junto o que ele iniciou no mesmo grupo).
    void Encerrar();

    // Espera o fim: o código de saída; -1 quando terminou por sinal (não há código).
    // TerminouPorSinal diz depois qual dos dois foi.
    // Fecha os pipes antes, para que um filho bloqueado escrevendo não trave a espera.
    int Esperar();
    bool TerminouPorSinal() const { return FPorSinal; }

private:
    void EscreverEntrada();
    void FecharEntrada();
    void FecharSaida();

    pid_t FPid = -1;
    bool FEsperado = false;
    bool FEncerrado = false; // o grupo já levou o SIGKILL
    int FErro = 0;
    int FSaida = -1;
    int FEntrada = -1;
    QByteArray FTextoEntrada;
    qsizetype FEscrito = 0;
    int FCodigo = -1;
    bool FPorSinal = false;
};
