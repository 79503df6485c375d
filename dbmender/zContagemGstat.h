#pragma once
#include "dbmender/zLinhaFerramenta.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Registros que o gstat -r acha nas páginas de dados de cada tabela ("T (128)" e depois
// "total records: N"), na ordem da saída: o que havia no arquivo danificado antes do conserto.
QList<QPair<QString, qint64>> ContagemGstat(const QString &_ASaida);

// Roda gstat -r no banco (local) e lê as contagens; vazio quando o gstat não roda ou não lê.
QList<QPair<QString, qint64>> ContarNoArquivo(const TzFerramentas &_AFerramentas, const QString &_ABanco);
