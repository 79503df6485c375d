#pragma once
#include <QList>
#include <QPair>
#include <QString>

// Registros por tabela no texto de um log -v do gbak, de backup ("writing data for table X",
// "N records written") ou de restauração ("restoring data for table X", "N records restored").
// O gbak imprime uma contagem parcial a cada 10.000 registros e depois a final: vale a última
// contagem de cada tabela. Na ordem do log; uma tabela sem linha de contagem fica com 0.
QList<QPair<QString, qint64>> ContagemGbak(const QString &_ATextoLog);
