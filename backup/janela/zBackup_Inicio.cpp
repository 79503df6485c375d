#include "backup/janela/zBackup_U.h"

#include "backup/motor/zExecucaoAutomatica.h"

#include "backup/execucao/zConferenciaJob.h"
#include "backup/execucao/zFimExecucao.h"
#include "backup/execucao/zJobBackup.h"
#include "backup/execucao/zModoInicio.h"
#include "platform/zCaminhos.h"
#include "shared/widgets/zAplicacao.h"
#include "shared/zExcecao.h"
#include "shared/zUtilMini.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPushButton>

void TzfrmBackup::IniciarJob(const QStringList &_AArgumentos)
{
    FAtivada = true;
    const TzModoInicio modo = DecidirModoInicio(_AArgumentos, zCaminhos::CaminhoPrograma());
    FModoAutomatico = false;
    FNomeArquivo = modo.Arquivo;
    setWindowTitle(windowTitle() + QStringLiteral(" [") + FNomeArquivo + QLatin1Char(']'));
    try {
        // Sem ninguém olhando, um job que não se lê não vira uma execução com os padrões; o
        // conferido é o mesmo que preenche a janela, lido uma vez só.
        if (modo.Automatico) {
            const TzIniArquivo job = LerJobConferido(FNomeArquivo, objectName());
            FChanged = AplicarConfiguracao(job);
            ExigirChaves(job, objectName(), {zChavesJob::Destinos}, FNomeArquivo);
        } else {
            FChanged = CarregarConfiguracao(FNomeArquivo);
        }
    } catch (const std::exception &e) {
        if (!modo.Automatico)
            throw;
        // O job que não se lê ou não tem o que precisa: nada foi feito.
        FalharAutomatico(EzJobInvalido(MensagemDaExcecao(e)));
        return;
    }
    ButtonIniciarzBackup->setFocus();
    if (!modo.Automatico)
        return;

    FModoAutomatico = true;
    CheckBoxRestore->setChecked(modo.Restore);
    QCoreApplication::processEvents();
    raise();
    activateWindow();
    QCoreApplication::processEvents();
    try {
        ButtonIniciarzBackupClick();
    } catch (const std::exception &e) {
        FalharAutomatico(e);
        return;
    }
    close();
}

void TzfrmBackup::FalharAutomatico(const std::exception &_AErro)
{
    (FExecucao ? FExecucao->Falhas() : FSemExecucao.Falhas)
        .Adicionar(TzEtapaFalha::Execucao, MensagemDaExcecao(_AErro));
    FCodigoSaida = CodigoSaidaDoErro(_AErro, UltimoResultado().Registro.Cancelado);
    // O texto vai para a saída de erros (o modo automático não mostra caixas, também com tela);
    // uma janela que ficasse aberta seguraria para sempre a execução agendada.
    TzAplicacao::MostrarExcecao(_AErro);
    FModoAutomatico = true;
    close();
}
