/*
 * Starts the program: it picks the start mode from the arguments, gives up when there is no screen
 * and the run is not automatic, then opens the window and runs the event loop.
 */
#include "zAplicacao.h"
#include "zBackup_U.h"
#include "zCaminhos.h"
#include "zDialogos.h"
#include "zModoInicio.h"

#include <cstdio>

int main(int argc, char **argv)
{
    const bool semTela = PrepararPlataformaGrafica();
    TzAplicacao app(argc, argv);
    zDialogos::DefinirTituloAplicacao(QStringLiteral("zMalveroBackup"));

    const bool automatico = DecidirModoInicio(app.arguments().mid(1), zCaminhos::CaminhoPrograma()).Automatico;
    if (semTela) {
        if (!automatico) {
            std::fputs("zMalveroBackup: não há tela para a janela. Para rodar um job sem tela: "
                       "zMalveroBackup arquivo.zbk /auto\n",
                       stderr);
            return 2;
        }
        // Ninguém para responder: cada pergunta fica com a resposta padrão, o texto vai para stderr.
        zDialogos::Instalar(zDialogos::CriarProvedorAutomatico());
    }

    TzfrmBackup janela;
    janela.show();
    const int r = app.exec();
    // The event loop's own code does not count here: an automatic run returns 0 with FErro empty
    // and 1 with text in it.
    if (automatico)
        return janela.FErro.isEmpty() ? 0 : 1;
    return r;
}
