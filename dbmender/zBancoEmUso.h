#pragma once
#include "shared/zExcecao.h"

#include <QString>

// Banco local que outro processo tem aberto (o servidor Firebird segura a trava dele). O gfix
// e o gbak, abrindo o arquivo direto, falham nele com um texto que parece dano; movê-lo ou
// apagá-lo perderia o que o servidor ainda grava.
class EzBancoEmUso : public EzErro
{
public:
    explicit EzBancoEmUso(const QString &_ABanco);
};

// true quando o arquivo existe e outro processo segura a trava dele.
bool BancoEmUso(const QString &_ABanco);

// EzBancoEmUso quando BancoEmUso.
void ExigirBancoLivre(const QString &_ABanco);
