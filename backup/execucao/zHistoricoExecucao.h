#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// O histórico de um job lido do registro das execuções ("zMalveroBackup.log" e o ".1" girado):
// só para mostrar. Um registro de outra versão, cortado ao meio ou com linhas estranhas nunca
// falha: o que não se entende fica só no texto do bloco.

struct TzExecucaoHistorico
{
    QDateTime Inicio; // inválida quando o bloco não diz
    QDateTime Fim;
    QString Job;
    QString Resultado;    // "SUCESSO", "FALHA", "CANCELADO", "INTERROMPIDO"...; "INCOMPLETO" sem a linha
    QStringList Arquivos; // "nome (tamanho)"
    QStringList Verificacao;
    QStringList Erros;
    QString Texto; // o bloco inteiro, como está no registro

    // Segundos entre o início e o fim; -1 quando um dos dois falta.
    qint64 Segundos() const;
};

// Os blocos do texto do registro, na ordem em que estão.
QList<TzExecucaoHistorico> LerBlocosRegistro(const QByteArray &_ARegistro);

// Os blocos deste job (pela linha "Job:", o caminho como digitado ou absoluto), do mais novo
// para o mais antigo: primeiro os do registro atual, depois os do girado, cada um de trás para
// a frente.
QList<TzExecucaoHistorico> HistoricoDoJob(const QByteArray &_ARegistro, const QByteArray &_AGirado,
                                          const QString &_AJob);

// A duração como "1 h 02 min 05 s", "3 min 10 s" ou "12 s"; vazia quando não se sabe.
QString TextoDuracao(qint64 _ASegundos);
