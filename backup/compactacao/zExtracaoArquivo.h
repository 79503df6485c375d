#pragma once
#include "backup/compactacao/zConteudoArquivo.h"
#include "backup/compactacao/zLeitura7Zip.h"

#include <QStringList>

#include <functional>

class TzZipLido;

// A extração das entradas escolhidas de um compactado para dentro de uma pasta: pastas, depois
// arquivos, por fim atalhos; o que sairia da pasta ou cairia em cima de algo é recusado e dito.

struct TzAndamentoExtracao
{
    std::function<void(qint64 _AFeitos)> Bytes; // bytes de dados já gravados
    std::function<void(const QString &)> Status;
    std::function<bool()> Cancelado;
};

struct TzResultadoExtracao
{
    QStringList Restaurados;
    QStringList Falhas; // "nome: motivo"
    qint64 Bytes = 0;
    bool Cancelado = false;

    bool Tudo() const { return Falhas.isEmpty() && !Cancelado; }
};

TzResultadoExtracao ExtrairDoZip(const TzZipLido &_AZip, const QList<TzEntradaArquivo> &_AEntradas,
                                 const QString &_APasta, const TzAndamentoExtracao &_AAndamento);
TzResultadoExtracao ExtrairDo7Zip(const TzSeteZip &_AArquivo, const QList<TzEntradaArquivo> &_AEntradas,
                                  const QString &_APasta, const TzAndamentoExtracao &_AAndamento);
