#include "backup/envio/zAvisosRede.h"

namespace {

// As sessões rodam na thread da janela; a coleta mais nova recebe.
TzColetaAvisosRede *coletaAtual = nullptr;

} // namespace

TzColetaAvisosRede::TzColetaAvisosRede(std::function<void(const QString &)> _AAoAvisar)
    : FAoAvisar(std::move(_AAoAvisar)), FAnterior(coletaAtual)
{
    coletaAtual = this;
}

TzColetaAvisosRede::~TzColetaAvisosRede() { coletaAtual = FAnterior; }

void AvisarRede(const QString &_AAviso)
{
    if (!coletaAtual || coletaAtual->FVistos.contains(_AAviso))
        return;
    coletaAtual->FVistos.append(_AAviso);
    if (coletaAtual->FAoAvisar)
        coletaAtual->FAoAvisar(_AAviso);
}
