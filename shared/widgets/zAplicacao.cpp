/*
 * Joins Qt's event loop to the dialog layer, so that an exception thrown by an event handler ends
 * as an error box and not as the end of the program. Construction registers the factory of Qt
 * dialogs, which the error path then uses. PrepararPlataformaGrafica must run before the
 * application is built, since Qt reads QT_QPA_PLATFORM at that moment; SemTelaInterativa asks Qt
 * afterwards which platform it got.
 */
#include "shared/widgets/zAplicacao.h"

#include "shared/widgets/zDialogosQt.h"
#include "shared/zExcecao.h"

#include <QLibraryInfo>

#include <cstdio>

TzAplicacao::TzAplicacao(int &argc, char **argv, bool _ATraducaoQt) : QApplication(argc, argv)
{
    // Hands over just the factory: the provider itself is created at the first dialog, and one
    // already installed stays in use.
    zDialogos::DefinirProvedorPadrao(zDialogos::CriarProvedorQt);
    if (_ATraducaoQt)
        CarregarTraducaoQt();
}

bool TzAplicacao::CarregarTraducaoQt()
{
    const QString pasta = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (FTraducaoQt.load(QStringLiteral("qtbase_pt_BR"), pasta))
        return installTranslator(&FTraducaoQt);
    // Sem ela o programa funciona, mas "Yes"/"Cancel" aparecem em inglês: que se saiba por quê.
    std::fprintf(stderr,
                 "%s: tradução do Qt qtbase_pt_BR.qm não encontrada em %s; os botões e diálogos padrão "
                 "ficam em inglês (pacote qt6-translations-l10n).\n",
                 qPrintable(applicationName()), qPrintable(pasta));
    return false;
}

bool TzAplicacao::notify(QObject *_AReceptor, QEvent *_AEvento)
{
    try {
        return QApplication::notify(_AReceptor, _AEvento);
    } catch (const std::exception &e) {
        MostrarExcecao(e);
    } catch (...) {
        zDialogos::MostrarErro(QStringLiteral("Erro desconhecido"));
    }
    // After an exception the event counts as not handled.
    return false;
}

void TzAplicacao::MostrarExcecao(const std::exception &_AErro) { zDialogos::MostrarErro(MensagemDaExcecao(_AErro)); }

bool PrepararPlataformaGrafica()
{
    const bool semTela = qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    // A platform already chosen wins over the screen test: "xcb" without DISPLAY gives false, and
    // "offscreen" gives true even with DISPLAY set.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("offscreen");
    if (semTela)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return semTela;
}

bool SemTelaInterativa() { return QGuiApplication::platformName() == QLatin1String("offscreen"); }
