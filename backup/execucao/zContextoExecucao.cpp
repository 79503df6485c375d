#include "backup/execucao/zContextoExecucao.h"

#include "platform/zSinaisFim.h"
#include "shared/zUtilSistema.h"

zDialogos::Mensagem PerguntaHibernacao()
{
    zDialogos::Mensagem m;
    m.tipo = zDialogos::Tipo::Confirmacao;
    m.titulo = QStringLiteral("zBackup");
    m.texto = QStringLiteral("Hibernar em?");
    m.botoes = {zDialogos::Botao::Sim, zDialogos::Botao::Nao};
    m.padrao = zDialogos::Botao::Nao;
    return m;
}

void TzContextoExecucao::OferecerHibernacao()
{
    // Sem janela, a pergunta vai à costura; o modo automático responde Não.
    if (Perguntar(PerguntaHibernacao()) == zDialogos::Botao::Sim)
        Hibernar(false);
}

void TzContextoExecucao::Atender() { zSinaisFim::VerificarInterrupcao(); }
