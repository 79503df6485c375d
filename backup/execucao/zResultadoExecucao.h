#pragma once
#include "backup/execucao/zFalhaExecucao.h"
#include "backup/execucao/zFimExecucao.h"
#include "backup/execucao/zRegistroExecucao.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>

#include <cstdint>

// O que uma execução devolve a quem a rodou.
struct TzResultadoExecucao
{
    TzFalhasExecucao Falhas;
    QString Avisos; // o que não é falha (destino aberto a outros usuários), CR LF entre eles
    QString Resumo; // "Backup Finalizado! ..."; vazio quando a execução não chegou ao fim
    QString Fim;    // a linha de situação do fim: o resumo e, sem sucesso, o que houve e onde ler
    int CodigoSaida = SaidaFalha;
    TzRegistroExecucao Registro; // o bloco do registro da execução
    QString RegistroGravado;     // onde ele foi gravado; vazio: não foi
    QString DirDestino;          // a primeira linha dos destinos, com "/" no fim
    QString Saida;               // a saída do 7-Zip e das linhas de comando, CR LF entre as linhas
    // O que chegou aonde: o SHA-256 de cada nome na primeira pasta, os nomes conferidos em outro
    // lugar (outra pasta ou o servidor) e, por linha dos destinos, os nomes conferidos lá.
    QHash<QString, QString> Sha256;
    QSet<QString> Chegaram;
    QMap<int, QSet<QString>> CopiasConferidas;
    // Blocos dos .FBK que o zip copiou do que foi comprimido enquanto o gbak gravava.
    int64_t BlocosCopiadosDoGbak = 0;
};
