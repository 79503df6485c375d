#pragma once
#include "dbmender/zBancoRecuperado.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// O que voltou numa recuperação: por tabela, as linhas que o backup do gbak leu (do log -v) e
// as que o banco novo tem; os índices e restrições que ficaram inativos; o veredito do gfix.

struct TzContagemTabela
{
    QString Tabela;
    qint64 NoBackup = -1;  // -1: o log do backup não diz
    qint64 NoBanco = -1;   // -1: a tabela não está no banco novo
    qint64 NoArquivo = -1; // achados pelo gstat -r nas páginas do arquivo danificado; -1: não contados
    // Banco menos backup; "-" quando o backup não diz.
    QString Diferenca() const;
    // O banco novo tem menos registros do que o backup leu ou do que o arquivo tinha.
    bool Perdeu() const;
};

// Índice ou restrição que não pôde ser ativado, com as linhas que o impedem.
struct TzFalhaAtivacao
{
    TzIndiceInativo Indice;
    QString Erro;
    qint64 Violacoes = -1; // -1: não contadas
    QList<TzChaveViolada> Chaves;
    bool ChavesCortadas = false; // a lista parou no limite de registros
};

struct TzRelatorioRecuperacao
{
    QString Banco;
    QString LogBackup;
    QList<TzContagemTabela> Tabelas;
    QStringList Inativos;          // "NOME (tipo em TABELA)"
    QList<TzFalhaAtivacao> Falhas; // da recuperação avançada
    QString ArquivoChaves;         // a lista completa das chaves violadas ("" quando não há)
    bool Validado = false;
    QString SaidaGfix; // vazio com Validado: sem erros

    qint64 TotalBackup() const;
    qint64 TotalBanco() const;
    // "N de M registros recuperados" (sem M quando o log não diz).
    QString Total() const;
    QString Veredito() const;
    // Tabelas que perderam registros: "T (arquivo 8000, backup 7828, banco 7828)".
    QStringList Perdas() const;
    bool ComPerdas() const { return !Perdas().isEmpty(); }
    static constexpr int LimiteChavesNaTela = 20;
    // O que vem depois da tabela: as falhas, os inativos, o total e o veredito.
    QStringList Resumo() const;
    QString Texto() const;
};

// Junta as contagens do backup e do banco, tabela a tabela (as do banco por nome), e as do
// arquivo danificado quando há.
QList<TzContagemTabela> CompararContagens(const QList<QPair<QString, qint64>> &_ABackup,
                                          const QList<QPair<QString, qint64>> &_ABanco,
                                          const QList<QPair<QString, qint64>> &_AArquivo = {});

// Texto de uma falha: "INTEG_5 (FOREIGN KEY em PEDIDO, índice RDB$FOREIGN3): 66 registros violam".
QString DescreverFalha(const TzFalhaAtivacao &_AFalha);
