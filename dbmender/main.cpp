#include "dbmender/zfrmDbMender.h"
#include "shared/widgets/zAplicacao.h"
#include "shared/zDialogos.h"

#include <cstdio>

int main(int argc, char **argv)
{
    // Sem tela o assistente ficaria esperando sem ser visto.
    if (PrepararPlataformaGrafica()) {
        std::fputs("DbMender: não há tela (DISPLAY ou WAYLAND_DISPLAY); o assistente precisa de uma.\n", stderr);
        return 2;
    }
    TzAplicacao app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("DbMender"));
    zDialogos::DefinirTituloAplicacao(QStringLiteral("DbMender"));
    TzFrmVisual1 janela(QApplication::arguments().mid(1));
    janela.show();
    return app.exec();
}
