// zSQL: executor de comandos SQL sobre o banco do ERP.
#include "shared/widgets/zAplicacao.h"
#include "sqlshell/zSQLInicio.h"
#include "sqlshell/zUsoZSQL.h"

#include <cstdio>

int main(int argc, char **argv)
{
    // Help and version requests are answered before the screen check and the application object,
    // so they also work without a display.
    if (const std::optional<int> r = TratarAjudaVersao(argc, argv, UsoZSQL()))
        return *r;
    // A true result means there is no screen; this must be settled before TzAplicacao is built.
    if (PrepararPlataformaGrafica()) {
        std::fprintf(stderr, "zSQL precisa de uma tela (DISPLAY ou WAYLAND_DISPLAY não definido).\n");
        return 2;
    }
    TzAplicacao app(argc, argv);
    // The application object lives outside the try block, so it still exists when the exception is
    // shown.
    try {
        return ExecutarZSQL();
    } catch (const std::exception &e) {
        TzAplicacao::MostrarExcecao(e);
        return 1;
    }
}
