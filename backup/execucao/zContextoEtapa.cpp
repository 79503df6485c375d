#include "backup/execucao/zContextoEtapa.h"

#include <utility>

namespace {

template <typename F, typename... A> void Chamar(const F &_AFuncao, A &&..._AArgs)
{
    if (_AFuncao)
        _AFuncao(std::forward<A>(_AArgs)...);
}

} // namespace

void TzContextoEtapa::AdicionarErro(const QString &_ACausa) const
{
    if (Erros)
        Erros->Adicionar(EtapaFalha, _ACausa);
}

void TzContextoEtapa::Adicionar(TzFalhaExecucao _AFalha) const
{
    if (Erros)
        Erros->Adicionar(std::move(_AFalha));
}

void TzContextoEtapa::Juntar(const TzFalhasExecucao &_AFalhas) const
{
    if (Erros)
        Erros->Juntar(_AFalhas);
}

void TzContextoEtapa::MostrarStatus(const QString &_ATexto) const { Chamar(Status, _ATexto); }

void TzContextoEtapa::Linha(const QString &_ALinha) const { Chamar(RegistrarLinha, _ALinha); }

void TzContextoEtapa::Maximo(int _AMaximo) const { Chamar(ProgressoMaximo, _AMaximo); }

void TzContextoEtapa::Valor(int _AValor) const { Chamar(Progresso, _AValor); }

void TzContextoEtapa::AtenderTela() const { Chamar(Atender); }
