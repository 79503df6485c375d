#include "backup/janela/zBackup_U.h"

#include "platform/zSinaisFim.h"
#include "shared/widgets/zAplicacao.h"
#include "shared/zUtilMini.h"

#include <QCoreApplication>

#include <cstdio>

void TzfrmBackup::ButtonIniciarzBackupClick()
{
    try {
        ExecutarBackup();
    } catch (const EzInterrupcao &i) {
        TerminarInterrompido(i);
    }
}

void TzfrmBackup::TerminarInterrompido(const EzInterrupcao &_AInterrupcao)
{
    const QString sinal = zSinaisFim::NomeSinal(_AInterrupcao.Sinal());
    const TzFalhaExecucao falha{TzEtapaFalha::Interrupcao, -1, FAndamento.Atual(), sinal, {}};
    const QString mensagem = TextoFalha(falha);
    FFalhas.Adicionar(falha);
    FRegistro.Interrupcao = sinal + QStringLiteral(" na etapa: ") + FAndamento.Atual();
    FRegistro.Feitas = FAndamento.Feitas();
    FRegistro.NaoFeitas = FAndamento.NaoFeitas();
    // Quem mandou parar quer o fim já: nenhum e-mail de aviso esperando o servidor.
    RegistrarExecucao(false);
    std::fprintf(stderr, "zMalveroBackup: %s\n", mensagem.toUtf8().constData());
    std::fflush(stderr);
    // Sai também de um diálogo aberto; os que vierem depois voltam na hora.
    QCoreApplication::exit(1);
}
