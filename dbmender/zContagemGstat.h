#pragma once
#include "dbmender/zLinhaFerramenta.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Registros que o gstat -r acha nas páginas de dados de cada tabela ("T (128)" e depois
// "total records: N"), na ordem da saída: o que havia no arquivo danificado antes do conserto.
QList<QPair<QString, qint64>> ContagemGstat(const QString &_ASaida);

// Ferramenta do Firebird da mesma instalação do gbak, senão a primeira da busca; cada nome de
// _ANomes na ordem (o Debian chama gstat de fbstat e isql de isql-fb). "" quando não há.
QString LocalizarAoLadoDoGbak(const QString &_AGbak, const QStringList &_ANomes);

// Roda gstat -r no banco (local) e lê as contagens; vazio quando o gstat não roda ou não lê.
QList<QPair<QString, qint64>> ContarNoArquivo(const TzFerramentas &_AFerramentas, const QString &_ABanco);
