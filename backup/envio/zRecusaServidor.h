#pragma once
#include "shared/zExcecao.h"

// O servidor respondeu com uma recusa (código 4xx ou 5xx): o comando chegou e foi negado.
// As demais falhas (rede, conexão perdida, arquivo local) são EzErro simples.
class EzRecusaServidor : public EzErro
{
public:
    EzRecusaServidor(const QString &_AMensagem, long _ACodigo) : EzErro(_AMensagem), FCodigo(_ACodigo) {}
    long Codigo() const noexcept { return FCodigo; }

private:
    long FCodigo;
};
