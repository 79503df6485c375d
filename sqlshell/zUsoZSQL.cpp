/*
 * Describes the program for its help output, as a value that main passes on before any window
 * exists.
 */
#include "sqlshell/zUsoZSQL.h"

TzUsoPrograma UsoZSQL()
{
    // The exit code 2 named in the help text has to match what main returns without a screen.
    return {
        QStringLiteral("zSQL"),
        QStringLiteral("executor de comandos SQL sobre o banco do ERP Malvero"),
        QString(),
        {},
        QStringLiteral("Pede o log-in no banco, confere o direito do usuário e abre a janela de comandos SQL.\n\n"
                       "Precisa de uma tela; sem ela, avisa na saída de erros e sai com o código 2."),
    };
}
