/*
 * Picks between two ways of running from the raw arguments: a console run on a plain
 * QCoreApplication, or the graphical assistant. Help and version requests and the choice itself
 * are settled before any application object exists, so the console path needs no display. The exit
 * code comes from the command line run, from the event loop, or is 2 when the assistant has no
 * screen.
 */
#include "dbmender/zLinhaComandoDbMender.h"
#include "dbmender/zUsoDbMender.h"
#include "dbmender/zfrmDbMender.h"
#include "shared/widgets/zAplicacao.h"
#include "shared/zDialogos.h"

#include <QCoreApplication>
#include <cstdio>

namespace {
int semTela(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("DbMender"));
    zDialogos::DefinirTituloAplicacao(QStringLiteral("DbMender"));
    // As perguntas recebem a resposta padrão e o texto delas vai para a saída de erro.
    zDialogos::Instalar(zDialogos::CriarProvedorAutomatico());
    // The callback adds the newline and flushes after each message, so progress shows at once even
    // when stdout is a pipe.
    return ExecutarLinhaComando(QCoreApplication::arguments().mid(1), [](const QString &_ATexto) {
        std::fputs((_ATexto + QLatin1Char('\n')).toUtf8().constData(), stdout);
        std::fflush(stdout);
    });
}
} // namespace

int main(int argc, char **argv)
{
    if (const std::optional<int> r = TratarAjudaVersao(argc, argv, UsoDbMender()))
        return *r;
    QStringList argumentos;
    // Starts at 1 to drop the program name, as mid(1) does on the other paths.
    for (int i = 1; i < argc; ++i)
        argumentos << QString::fromLocal8Bit(argv[i]);
    if (EhLinhaComando(argumentos))
        return semTela(argc, argv);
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
