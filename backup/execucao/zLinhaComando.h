#pragma once
#include "backup/execucao/zFalhaExecucao.h"

#include <QString>
#include <QStringList>
#include <optional>

// Uma linha de "Linhas de Comando" traduzida em processo. O programa é um caminho (relativo à
// pasta atual), nunca procurado no PATH; um script ".sh" roda pelo /bin/sh, como o ".bat" pelo
// interpretador de comandos.
struct TzLinhaComando
{
    QString Arquivo;        // o programa ou script da linha, caminho absoluto; vazio: nada a rodar
    QString Programa;       // o que é iniciado: Arquivo, ou /bin/sh para um script
    QStringList Argumentos; // argv: a linha dividida nos brancos (o script entra com caminho absoluto)
    QString Pasta;          // pasta de trabalho: a do programa, absoluta
};

// Entre aspas no início: até a próxima aspa (ou o fim); senão, até o primeiro branco.
QString ProgramaDaLinha(const QString &_ALinha);
// O texto até a última "/", com ela; vazio sem "/".
QString PastaDoPrograma(const QString &_APrograma);
bool EhScriptShell(const QString &_APrograma);

TzLinhaComando InterpretarLinhaComando(const QString &_ALinha, const QString &_APastaAtual);

// "Linha de comando não iniciada: " + a linha + " (" + o motivo + ")".
QString TextoLinhaNaoIniciada(const QString &_ALinha, const QString &_AMotivo);
// A falha da linha _ANumero que rodou com o resultado _AStatus do executor (-2: não iniciou,
// _AErrno diz por quê; -1: morta por um sinal; outro não zero: o código de saída, com o fim do
// que ela escreveu); nullopt quando terminou com 0.
std::optional<TzFalhaExecucao> FalhaLinhaComando(const QString &_ALinha, int _ANumero, int _AStatus, int _AErrno,
                                                 const QString &_ASaida);
