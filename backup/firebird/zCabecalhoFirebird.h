#pragma once
#include <QByteArray>
#include <QtGlobal>

#include <optional>

// O que a página de cabeçalho de um banco Firebird (página 0, ODS 12 e 13) diz das conexões:
// o número da última conexão dada (cada conexão, também as internas do servidor, toma o
// seguinte). Lido direto do arquivo, sem conectar: conectar muda o cabeçalho. Só vale com o
// banco fechado (a trava do arquivo livre): aberto, o servidor o tem na memória.
struct TzCabecalhoFirebird
{
    unsigned Ods = 0;
    quint64 UltimaConexao = 0;
};

// Dos bytes do começo do arquivo; vazio quando não é um cabeçalho de ODS conhecida.
std::optional<TzCabecalhoFirebird> CabecalhoFirebird(const QByteArray &_AInicio);

// Lido do descritor (do começo do arquivo, sem mexer na posição).
std::optional<TzCabecalhoFirebird> LerCabecalhoFirebird(int _ADescritor);
