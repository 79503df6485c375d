#pragma once
#include "shared/zExcecao.h"

// Uma falha que outra tentativa pode vencer: a rede caiu, o servidor sumiu ou parou de responder,
// o arquivo chegou pela metade. Recusas (login, permissão, TLS, chave do servidor) não são.
class EzFalhaPassageira : public EzErro
{
public:
    using EzErro::EzErro;
};
