#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Executor de programas de console: saída e erro num só pipe, entregues linha a linha.

// Chamado a cada linha; pôr _AParar = true encerra o filho (resultado 1223).
using TzCallbackLinha = std::function<void(const QString &_ALinha, bool &_AParar)>;

struct TzOpcoesProcesso
{
    // Variáveis a acrescentar só ao ambiente do filho (ex.: ISC_PASSWORD): segredos fora da linha de comando.
    QHash<QString, QString> ambiente;
    // Quando presente, escrito na entrada padrão do filho, que é fechada em seguida
    // (ex.: a senha do 7-Zip). Ausente: o filho herda a entrada padrão de quem chama.
    std::optional<QByteArray> entrada;
    // Pasta de trabalho do filho; vazia: a de quem chama.
    QString pasta;
    // Chamado a cada intervaloOcioso ms em que o filho fica calado (ex.: a janela atende ao
    // cancelar enquanto o 7-Zip comprime um arquivo grande); pôr _AParar = true o encerra.
    std::function<void(bool &_AParar)> ocioso;
    int intervaloOcioso = 100;
    // Chamado com cada pedaço lido da saída, depois das linhas completas dele (ex.: o progresso
    // do 7-Zip, que redesenha a linha com backspaces e só a termina no fim); _AParar o encerra.
    std::function<void(const QByteArray &_APedaco, bool &_AParar)> pedaco;
};

inline constexpr int ErroCancelado = 1223;

// Linha de comando _AComando + " " + _AParametros, dividida em argumentos nos brancos (trecho
// entre aspas é um argumento, sem as aspas). O programa sem pasta é procurado na pasta do
// programa, na pasta atual e no PATH. Resultado: código de saída; -2 quando não inicia; -1
// quando o código não pode ser lido; 1223 quando parado pelo callback (um filho que já tinha
// terminado sozinho quando o pedido chegou fica com o código dele). Depois de um sinal de fim
// (zSinaisFim) lança EzInterrupcao em vez de iniciar o filho ou de devolver o resultado dele.
int ExecutarProcessoSaida(const QString &_AComando, const QString &_AParametros, const TzCallbackLinha &_ACallback,
                          const TzOpcoesProcesso &_AOpcoes = {});

// _APrograma é um caminho, nunca procurado; _AArgumentos vira o argv (o primeiro é o argv[0]).
// Resultados como os de ExecutarProcessoSaida.
int ExecutarProgramaSaida(const QString &_APrograma, const QStringList &_AArgumentos, const TzCallbackLinha &_ACallback,
                          const TzOpcoesProcesso &_AOpcoes = {});
