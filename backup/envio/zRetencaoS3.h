#pragma once
#include "backup/envio/zEnvioS3.h"

#include <QList>
#include <QString>

// Um objeto que uma execução deste job enviou, como o registro da retenção o guarda.
struct TzObjetoS3Guardado
{
    QString Nome;
    QString Versao; // vazia num bucket sem versões
    QString ETag;
    qint64 Tamanho = -1;
};

enum class TzApagamentoS3 {
    Apagado,
    Ausente, // já não existia
    Trocado, // outro objeto com a chave: deixado no lugar
    Travado, // Object Lock ainda vale: fica para uma execução depois da data
    Falha,
};
struct TzApagadoS3
{
    QString Nome;
    TzApagamentoS3 Situacao = TzApagamentoS3::Falha;
    QString Motivo; // de Trocado, Travado e Falha
};

// Apaga no bucket e prefixo do job só a versão registrada de cada objeto, e só quando ela ainda
// é a que a execução enviou (tamanho e ETag) e nenhuma trava do Object Lock vale. Nunca lança:
// um erro do destino vale para todos os nomes.
QList<TzApagadoS3> ApagarNoS3(const TzParametrosS3 &_AParametros, const QList<TzObjetoS3Guardado> &_AObjetos);
