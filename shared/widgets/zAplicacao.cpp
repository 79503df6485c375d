#include "shared/widgets/zAplicacao.h"

#include "shared/widgets/zDialogosQt.h"
#include "shared/zExcecao.h"

TzAplicacao::TzAplicacao(int &argc, char **argv) : QApplication(argc, argv)
{
    zDialogos::DefinirProvedorPadrao(zDialogos::CriarProvedorQt);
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
    return false;
}

void TzAplicacao::MostrarExcecao(const std::exception &_AErro) { zDialogos::MostrarErro(MensagemDaExcecao(_AErro)); }

bool PrepararPlataformaGrafica()
{
    const bool semTela = qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("offscreen");
    if (semTela)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return semTela;
}

bool SemTelaInterativa() { return QGuiApplication::platformName() == QLatin1String("offscreen"); }
