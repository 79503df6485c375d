#pragma once
#include <QList>
#include <QString>

// Um comando de um script e a linha (a partir de 1) em que começa.
struct TzComandoScript
{
    QString Texto;
    int Linha = 1;
    bool operator==(const TzComandoScript &) const = default;
};

// Divide um script nos seus comandos pelo terminador ";", como o isql: ignora terminadores
// dentro de textos '...', nomes "..." e comentários (-- e /* */) e segue "SET TERM x ;".
// Comandos vazios (só brancos e comentários) e os SET TERM não entram na lista.
QList<TzComandoScript> DividirScript(const QString &_AScript);

enum class TzTipoComando { Sql, Commit, Rollback };

// COMMIT e ROLLBACK (com ou sem WORK) são da transação do executor, não do servidor.
TzTipoComando ClassificarComando(const QString &_AComando);

// Consulta que não altera dados: começa por SELECT ou WITH.
bool ComandoSomenteLeitura(const QString &_AComando);
