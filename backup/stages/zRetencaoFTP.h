#pragma once
#include "backup/stages/zEnvioFTP.h"

#include <QList>
#include <QString>
#include <QStringList>

struct TzApagadoFTP
{
    QString Nome;
    QString Erro; // vazio: apagado
};

// Apaga os nomes na pasta do servidor (DELE), com o login e o TLS do envio. A pasta é só
// entrada, nunca criada: quem não a acha não apaga nada. Nunca lança: um erro da conexão ou da
// pasta vale para todos os nomes.
QList<TzApagadoFTP> ApagarNoFTP(const TzParametrosFTP &_AParametros, const QString &_APasta,
                                const QStringList &_ANomes);
