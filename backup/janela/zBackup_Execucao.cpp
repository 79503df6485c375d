#include "backup/janela/zBackup_U.h"

#include "backup/janela/zContextoJanela.h"

#include <QPushButton>

#include <functional>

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
    bool religado = false;
    const auto religar = [this, &religado] {
        if (!std::exchange(religado, true))
            connect(ButtonIniciarzBackup, &QPushButton::clicked, this, &TzfrmBackup::ButtonIniciarzBackupClick);
    };
    // Também quando um erro encerra a execução.
    struct TzAoSair
    {
        const std::function<void()> &Fazer;
        ~TzAoSair() { Fazer(); }
    };
    const std::function<void()> religarFuncao = religar;
    const TzAoSair religarNoFim{religarFuncao};
    TzExecucaoBackup &execucao = NovaExecucao();
    static_cast<TzContextoJanela &>(*FContextoExecucao).AoConcluirEtapas = religarFuncao;
    FCodigoSaida = SaidaFalha;
    try {
        execucao.Executar();
    } catch (...) {
        FCodigoSaida = execucao.Resultado().CodigoSaida;
        throw;
    }
    FCodigoSaida = execucao.Resultado().CodigoSaida;
}
