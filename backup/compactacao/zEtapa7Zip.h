#pragma once
#include "backup/execucao/zBackupTipos.h"
#include "backup/execucao/zContextoEtapa.h"

#include <QStringList>

#include <cstdint>

// A etapa do 7-Zip: para cada nome de cada arquivo, a lista das origens, a de exclusões e o
// script em DirDestino, e o script rodado pelo sh. Cada script que falha vira uma entrada de
// Erros e os outros continuam; o compactado só ganha o nome final com status 0 ou 1 (o 7-Zip não
// leu parte das origens: fica o resto, com a falha relatada), e o que falta
// quem aponta é a conferência da execução. EmCurso fica ligado enquanto um script roda;
// Cancelado, zerado no começo de cada um, para o 7-Zip na linha seguinte (o arquivo pela metade
// sai).
struct TzContexto7Zip
{
    TzContextoEtapa Etapa;
    QString Programa;       // o 7-Zip encontrado
    QString Senha;          // vazia: sem senha; vai pela entrada padrão, nunca para um arquivo
    QStringList Exclusoes;  // linhas do memo de exclusões
    int64_t MemoriaMiB = 0; // o limite de memória do 7-Zip; 0: sem limite
    int Threads = 0;        // threads do 7-Zip, como as do zip; 0: o 7-Zip escolhe
};

void ExecutarEtapa7Zip(const TzContexto7Zip &_AContexto, const TBackupFileLista &_AArquivos);
