#pragma once
#include "backup/execucao/zContextoExecucao.h"

#include <functional>

class TzfrmBackup;

// A execução vista na janela: a situação no rótulo de baixo, a barra de progresso, a tela que
// atende durante as etapas longas, as caixas com a janela por dona e os valores acertados nos
// controles do job.
class TzContextoJanela : public TzContextoExecucao
{
public:
    explicit TzContextoJanela(TzfrmBackup &_AJanela) : FJanela(_AJanela) {}

    void Situacao(const QString &_ATexto) override;
    void ProgressoMaximo(int _AMaximo) override;
    void Progresso(int _AValor) override;
    void MostrarProgresso(bool _AMostrar) override;
    void Atender() override;
    void EtapasConcluidas() override;
    QString Titulo() const override;
    void Informar(const QString &_ATexto, zDialogos::Tipo _ATipo) override;
    zDialogos::Botao Perguntar(const zDialogos::Mensagem &_AMensagem) override;
    void OferecerHibernacao() override;
    void ValorAcertado(const QString &_AChave, const QString &_AValor) override;

    // Depois que a tela atendeu o que chegou durante as etapas (o botão de início volta).
    std::function<void()> AoConcluirEtapas;

private:
    TzfrmBackup &FJanela;
};
