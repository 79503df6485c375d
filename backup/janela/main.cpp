#include "backup/execucao/zFimExecucao.h"
#include "backup/execucao/zModoInicio.h"
#include "backup/execucao/zUsoBackup.h"
#include "backup/janela/zBackup_U.h"
#include "backup/janela/zLinhaRestauracao.h"
#include "backup/motor/zExecucaoAutomatica.h"
#include "platform/zCaminhos.h"
#include "platform/zConfiguracoes.h"
#include "platform/zGruposFilhos.h"
#include "platform/zPrioridade.h"
#include "platform/zSinaisFim.h"
#include "shared/widgets/zAplicacao.h"
#include "shared/zDialogos.h"

#include <QGuiApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <stdexcept>

namespace {

void SoMensagensGraves(QtMsgType _ATipo, const QMessageLogContext &_AContexto, const QString &_ATexto)
{
    if (_ATipo == QtCriticalMsg || _ATipo == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qFormatLogMessage(_ATipo, _AContexto, _ATexto).toUtf8().constData());
}

// O backup do meio-dia não atrasa o servidor do ERP (o custo está no README). false: a
// configuração da prioridade não serve.
bool BaixarPrioridade()
{
    try {
        if (zConfiguracoes::PrioridadeBaixaAutomatico() && !zPrioridade::BaixarPrioridade())
            std::fputs("zMalveroBackup: não foi possível baixar a prioridade da execução automática.\n", stderr);
    } catch (const std::invalid_argument &e) {
        std::fprintf(stderr, "zMalveroBackup: %s\n", e.what());
        return false;
    }
    return true;
}

int ExecutarSemJanela(int &argc, char **argv, const QStringList &_AArgumentos)
{
    qInstallMessageHandler(SoMensagensGraves);
    QCoreApplication app(argc, argv);
    zDialogos::DefinirTituloAplicacao(QStringLiteral("zMalveroBackup"));
    // Ninguém para responder: cada pergunta fica com a resposta padrão, o texto vai para stderr.
    zDialogos::Instalar(zDialogos::CriarProvedorAutomatico());
    if (!BaixarPrioridade())
        return 1;
    const TzModoInicio modo = DecidirModoInicio(_AArgumentos, zCaminhos::CaminhoPrograma());
    const int r = ExecutarJobAutomatico(modo.Arquivo, modo.Restore);
    zGruposFilhos::EncerrarTodos();
    return zSinaisFim::Recebido() ? SaidaCancelada : r;
}

} // namespace

int main(int argc, char **argv)
{
    if (const std::optional<int> r = TratarAjudaVersao(argc, argv, UsoZMalveroBackup()))
        return *r;
    // Antes de tudo, e antes da biblioteca do Firebird: o programa para quando pedem.
    zSinaisFim::Instalar();
    QStringList argumentos;
    for (int i = 1; i < argc; ++i)
        argumentos << QString::fromLocal8Bit(argv[i]);
    // Restaurar pela linha de comando não precisa de tela nem de janela.
    if (const std::optional<int> r = ExecutarRestauracaoLinhaComando(argumentos))
        return *r;
    // Sem tela, o job agendado roda sem janela: nenhum plug-in de plataforma, nada do Qt no stderr.
    if (EhModoAutomatico(argumentos) && SemTelaNoAmbiente())
        return ExecutarSemJanela(argc, argv, argumentos);
    PrepararPlataformaGrafica();
    // O backup da noite roda mesmo com uma tela que não atende: cai na plataforma sem tela.
    // No stderr de uma execução automática só as linhas do programa: os avisos do Qt ao subir
    // sem tela ("QStandardPaths: XDG_RUNTIME_DIR not set", "This plugin does not support ...")
    // não dizem nada a quem lê o registro do timer. Com tela, o Qt volta a falar normalmente.
    if (EhModoAutomatico(argumentos)) {
        qInstallMessageHandler(SoMensagensGraves);
        const QString plataformas =
            PlataformasDoAutomatico(qEnvironmentVariable("QT_QPA_PLATFORM"), qEnvironmentVariable("DISPLAY"),
                                    qEnvironmentVariable("WAYLAND_DISPLAY"));
        if (!plataformas.isEmpty())
            qputenv("QT_QPA_PLATFORM", plataformas.toLocal8Bit());
    }
    TzAplicacao app(argc, argv);
    zDialogos::DefinirTituloAplicacao(QStringLiteral("zMalveroBackup"));

    const bool semTela = SemTelaInterativa();
    const bool automatico = DecidirModoInicio(app.arguments().mid(1), zCaminhos::CaminhoPrograma()).Automatico;
    if (semTela && !automatico) {
        std::fputs("zMalveroBackup: não há tela para a janela. Para rodar um job sem tela: "
                   "zMalveroBackup arquivo.zbk /auto\n",
                   stderr);
        return SaidaJobInvalido;
    }
    if (automatico)
        // Ninguém para responder, também com tela: cada pergunta fica com a resposta padrão, o
        // texto vai para stderr. Só a contagem da hibernação aparece, e ela não espera.
        zDialogos::Instalar(zDialogos::CriarProvedorAutomatico());
    else
        qInstallMessageHandler(nullptr);

    if (automatico && !BaixarPrioridade())
        return 1;

    // Um sinal fora de uma execução (a janela parada) encerra o programa; durante uma, quem
    // para é a própria execução, no próximo ponto de parada.
    QSocketNotifier aviso(zSinaisFim::DescritorAviso(), QSocketNotifier::Read);
    QObject::connect(&aviso, &QSocketNotifier::activated, &app, [] { QCoreApplication::exit(1); });

    TzfrmBackup janela;
    janela.show();
    const int r = app.exec();
    zGruposFilhos::EncerrarTodos();
    if (zSinaisFim::Recebido())
        return SaidaCancelada;
    // As caixas do automático já foram para o stderr.
    if (automatico)
        return janela.CodigoSaida();
    return r;
}
