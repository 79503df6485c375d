/*
 * Runs the Firebird backup step from the window: it gathers the connections, options and callbacks
 * into a context, aligns the Firebird tools and then calls ExecutarEtapaFirebird. Results that
 * arrive during the step, namely timings and verification summaries, go back into window members
 * through the callbacks.
 */
#include "backup/janela/zBackup_U.h"

#include "backup/firebird/zAlinharFerramentasFirebird.h"
#include "backup/firebird/zEtapaFirebird.h"
#include "backup/janela/fraFbBase_U.h"
#include "platform/zCaminhos.h"
#include "platform/zConfiguracoes.h"
#include "platform/zFirebirdInstalacao.h"
#include "shared/zUtilConfig.h"
#include "shared/zUtilMini.h"
#include "shared/zUtilVersao.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

// Builds the connection by position: server, port, base, user, password. The password comes from
// the box when FSenha is empty.
TzConexaoGbak ConexaoDoQuadro(const TfraFbBase &_AQuadro)
{
    // A senha verdadeira: a guardada enquanto a caixa mostra a máscara.
    return {_AQuadro.EditServidor->text(), _AQuadro.EditPorta->text(), _AQuadro.EditBase->text(),
            _AQuadro.EditUser->text(), _AQuadro.FSenha.isEmpty() ? _AQuadro.EditSenha->text() : _AQuadro.FSenha};
}

} // namespace

QStringList TzfrmBackup::BackupFirebird()
{
    TzContextoFirebird c;
    c.Etapa = ContextoEtapa();
    c.Etapa.EtapaFalha = TzEtapaFalha::Firebird;
    for (const TfraFbBase *q : Bases())
        c.Bases.append(ConexaoDoQuadro(*q));
    c.Restore = CheckBoxRestore->isChecked();
    c.SenhaPadrao = zConfiguracoes::SenhaAdministradorPadrao();
    // This callback and the ones for times and verification capture the window, so it must outlive
    // the step.
    c.GravarAviso = [this](const QString &_ATitulo, const QString &_ATexto) { GravarAviso(_ATitulo, _ATexto); };
    c.Pausado = [] { return ConfigGlobal().MalveroBakcupPausado(); };
    c.MostrarPausa = MostrarMensagem;
    c.TempoGbak = [this](qint64 _AMs) { FTemposGbak.append(_AMs); };
    c.Verificar = CheckBoxVerificar->isChecked();
    // _ABase keys the summary, so a second report for the same base would be stored under the same
    // key.
    c.Verificado = [this](qsizetype _ABase, const TzRelatorioVerificacao &_ARelatorio) {
        FVerificacoes.insert(_ABase, ResumoVerificacao(_ARelatorio));
    };

    // Done before the step starts, so the tools are dealt with before the backup uses them.
    AlinharFerramentasFirebird(VersaoArquivo(QLatin1String(zFirebirdInstalacao::NomeClienteFirebird)),
                               zCaminhos::DirPrograma(), zFirebirdInstalacao::DiretorioInstanciaFirebird());
    return ExecutarEtapaFirebird(c);
}
