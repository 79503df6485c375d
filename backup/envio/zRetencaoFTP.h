#pragma once
#include "backup/envio/zEnvioFTP.h"

#include <QList>
#include <QString>
#include <QStringList>

struct TzApagadoFTP
{
    QString Nome;
    QString Erro; // vazio: apagado, ou já não estava lá
    bool Apagado = false;
};

// Apaga os nomes na pasta do servidor (DELE), com o login e o TLS do envio. A pasta é só
// entrada, nunca criada: quem não a acha não apaga nada. Um nome que a lista da pasta (NLST) não
// traz já não está lá (alguém o apagou): nem apagado, nem falha. Nunca lança: um erro da
// conexão ou da pasta vale para todos os nomes.
QList<TzApagadoFTP> ApagarNoFTP(const TzParametrosFTP &_AParametros, const QString &_APasta,
                                const QStringList &_ANomes);
