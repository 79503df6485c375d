#pragma once
#include "dbmender/zLinhaFerramenta.h"
#include "dbmender/zRelatorioRecuperacao.h"

#include <QString>
#include <functional>

// O que as ações do assistente recebem da janela: as ferramentas, o log de execução e os
// três caminhos que a janela guarda entre as ações.
struct TzLogExecucao
{
    std::function<void(const QString &)> Registrar;  // uma entrada; "" é uma linha vazia
    std::function<void(const QString &)> Substituir; // todo o texto do log
    std::function<void()> Repintar;
};

struct TzCaminhosAcao
{
    QString FGDBcp; // banco que a ação lê (caminho ou servidor:caminho)
    QString FGDBnw; // banco que a ação cria, ou para onde afasta o antigo
    QString FGBK;   // backup da ação; o log é FGBK + ".log"
};

struct TzContextoDbMender
{
    TzFerramentas Ferramentas;
    TzLogExecucao Log;
    TzCaminhosAcao *Caminhos = nullptr;
    QString DirPrograma; // terminado em "/"
    // Mostra o relatório de uma recuperação (a janela abre uma tela; sem tela, nada além do log).
    std::function<void(const TzRelatorioRecuperacao &)> MostrarRelatorio;
};
