#include "backup/janela/zBackup_U.h"

#include "backup/janela/zContextoJanela.h"
#include "shared/zDevolucao.h"

#include <QPushButton>

TzExecucaoBackup &TzfrmBackup::NovaExecucao()
{
    // A anterior sai antes do contexto que ela usa.
    FExecucao.reset();
    FContextoExecucao = std::make_unique<TzContextoJanela>(*this);
    FExecucao = std::make_unique<TzExecucaoBackup>(JobDaJanela(), *FContextoExecucao,
                                                   TzOpcoesExecucao{FNomeArquivo, FModoAutomatico});
    return *FExecucao;
}

TzExecucaoBackup &TzfrmBackup::Execucao() { return FExecucao ? *FExecucao : NovaExecucao(); }

const TzResultadoExecucao &TzfrmBackup::UltimoResultado() const
{
    return FExecucao ? FExecucao->Resultado() : FSemExecucao;
}

void TzfrmBackup::ExecutarBackup()
{
    // Desligado o tratador, outro clique (ou outra chamada) não faz nada até o fim desta.
    if (!disconnect(ButtonIniciarzBackup, &QPushButton::clicked, this, &TzfrmBackup::ButtonIniciarzBackupClick))
        return;
    // Religado uma vez só: quando as etapas terminam ou, num erro, ao sair daqui.
    TzDevolucao religar([this] {
        connect(ButtonIniciarzBackup, &QPushButton::clicked, this, &TzfrmBackup::ButtonIniciarzBackupClick);
    });
    TzExecucaoBackup &execucao = NovaExecucao();
    static_cast<TzContextoJanela &>(*FContextoExecucao).AoConcluirEtapas = [&religar] { religar.Agora(); };
    FCodigoSaida = SaidaFalha;
    try {
        execucao.Executar();
    } catch (...) {
        FCodigoSaida = execucao.Resultado().CodigoSaida;
        throw;
    }
    FCodigoSaida = execucao.Resultado().CodigoSaida;
}
