#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// O que decide se a base restaurada pode tomar o lugar da viva: as contagens finais de cada
// tabela no backup e no restore, os avisos do gbak e o veredito do gfix. Cada função devolve
// o motivo da recusa, vazio quando nada impede a troca.

using TzContagens = QList<QPair<QString, qint64>>;

// Tabelas com contagens diferentes, no texto "T: N no backup, M no restore"; uma tabela que só
// um lado lista conta 0 no outro ("ausente").
QString DiferencasContagem(const TzContagens &_ABackup, const TzContagens &_ARestore);

// As linhas de aviso do gbak ("gbak: WARNING:…") do log dado.
QString AvisosGbak(const QString &_AEtapa, const QString &_ALog);

// O gfix -v -full -n só diz pelo texto que há erros (o código de saída é 0 com eles);
// código diferente de 0 é a validação que não rodou. _AQual: "base viva", "base restaurada".
QString VereditoGfix(const QString &_AQual, int _AStatus, const QString &_ASaida);
