#pragma once
#include "backup/execucao/zContextoEtapa.h"
#include "backup/execucao/zObservadorGbak.h"
#include "backup/firebird/zBackupGbakComandos.h"
#include "backup/firebird/zVerificacaoBackup.h"

#include <QList>
#include <QStringList>
#include <functional>

// A etapa Firebird: um backup gbak por base em DirDestino + "Firebird/", com o restore por cima
// da base quando pedido. A restaurada só toma o lugar da base quando a base passa na validação
// só de leitura, o restore tem as contagens do backup, sem avisos do gbak, passa na validação,
// e ninguém mais conectou à base do começo do backup até a troca; a antiga fica no nome velho. Falha no modo manual:
// EzErro, que encerra a execução. No automático: aviso no banco e as outras bases seguem.
// Uma verificação que falha vai para os erros nos dois modos (o backup ainda entra no arquivo,
// pode ser o único do dia), com aviso próprio no automático, e impede o restore por cima da base.
struct TzContextoFirebird
{
    TzContextoEtapa Etapa;
    QList<TzConexaoGbak> Bases; // na ordem dos quadros, com a senha verdadeira
    bool Restore = false;
    QString ProgramaGbak = QStringLiteral("gbak"); // sem pasta: procurado como numa linha de comando
    QString ProgramaGfix = QStringLiteral("gfix"); // a validação do restore, procurado como o gbak
    QString SenhaPadrao;                           // quando a conexão não traz "-pas"
    // Cada backup feito é restaurado num rascunho, validado e contado antes de seguir.
    bool Verificar = false;
    QString ProgramaIsql; // vazio: isql-fb ou isql ao lado do gbak

    // Aviso para os administradores do ERP (título, texto).
    std::function<void(const QString &, const QString &)> GravarAviso;
    // A chave de pausa, lida a cada restore; com ela, cada passo espera por um Ok.
    std::function<bool()> Pausado;
    std::function<void(const QString &)> MostrarPausa;
    // Milissegundos do gbak de cada base, na ordem (para o registro da execução).
    std::function<void(qint64)> TempoGbak;
    // O que a verificação achou de cada base (a posição dela em Bases).
    std::function<void(qsizetype, const TzRelatorioVerificacao &)> Verificado;
    // Avisado do começo e do fim de cada gbak de backup; nulo: ninguém acompanha.
    IzObservadorGbak *Observador = nullptr;
};

// Devolve os arquivos de backup na ordem das bases, também o de uma falha avisada.
QStringList ExecutarEtapaFirebird(const TzContextoFirebird &_AContexto);
