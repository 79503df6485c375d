#pragma once
#include <QString>
#include <optional>

// Os campos do job que podem ter um valor que não serve, conferidos no começo da execução
// (antes de qualquer backup) e quando o usuário sai do campo. A mensagem nomeia o campo pela
// legenda que o usuário vê, nunca pela chave do job.

// "Valor inválido em "<legenda>": "<valor>". <o que informar>"
QString TextoValorInvalido(const QString &_ALegenda, const QString &_AValor, const QString &_AEsperado);

// Vazio ou um número inteiro de 0 em diante (sem sinal, sem unidade).
std::optional<QString> ProblemaInteiroNaoNegativo(const QString &_ALegenda, const QString &_AValor,
                                                  const QString &_AEsperado);

// Com a opção _ALegendaOpcao marcada, o servidor _ALegendaHost não pode ficar vazio: cada
// arquivo falharia só depois de feito.
std::optional<QString> ProblemaServidorVazio(bool _AMarcada, const QString &_ALegendaOpcao,
                                             const QString &_ALegendaHost, const QString &_AHost);
