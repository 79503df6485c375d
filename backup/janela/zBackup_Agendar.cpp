#include "backup/janela/zBackup_U.h"

#include "backup/agenda/zAgendamento.h"
#include "backup/agenda/zUtilTask.h"
#include "platform/zCaminhos.h"
#include "shared/zDialogos.h"

#include <QCheckBox>

using namespace zAgendamento;
using zDialogos::Botao;

namespace {

const QString JaExiste = QStringLiteral("O agendamento \"%1\" já existe.\r\n");

} // namespace

bool TzfrmBackup::JobAgendavel()
{
    if (!JobPartidoNaLinha(FNomeArquivo))
        return true;
    // A tarefa passa o job sem aspas: com brancos no caminho a execução automática receberia
    // outro arquivo, e o backup não rodaria.
    zDialogos::Informar(QStringLiteral("O caminho do backup tem espaços ou aspas:\r\n%1\r\n"
                                       "A tarefa agendada receberia o caminho partido e não executaria este backup. "
                                       "Salve o backup num caminho sem espaços para agendar.")
                            .arg(FNomeArquivo),
                        zDialogos::Tipo::Aviso, this);
    return false;
}

void TzfrmBackup::ButtonAgendarClick()
{
    if (FChanged) {
        zDialogos::Informar(QStringLiteral("É necessário Salvar antes de agendar."), zDialogos::Tipo::Informacao, this);
        SalvarConfiguracao();
        if (FChanged)
            return;
    }
    const QString nome = NomeTarefaDoJob(FNomeArquivo);
    if (ExisteTarefa(nome)) {
        const Botao r = zDialogos::PerguntarSimNao(JaExiste.arg(nome) + QStringLiteral("Dejeja altear?"), true, this);
        if (r == Botao::Sim) {
            EditarTarefa(nome);
            return;
        }
        if (r != Botao::Nao)
            return;
        if (zDialogos::PerguntarSimNao(JaExiste.arg(nome) + QStringLiteral("Dejeja Recriar?"), false, this)
            != Botao::Sim)
            return;
        // Antes de excluir: um job que não pode ser agendado não perde a tarefa que já tem.
        if (!JobAgendavel())
            return;
        ExcluirTarefa(nome);
    } else if (!JobAgendavel()) {
        return;
    }
    CriarTarefa(nome, zCaminhos::DirPrograma(), zCaminhos::CaminhoPrograma(),
                ParametrosTarefa(FNomeArquivo, CheckBoxRestore->isChecked()), Comentario,
                QDateTime(QDate::currentDate(), QTime(12, 10)), TzTipoGatilho::Diario, 1, true);
    // Sem permanência o timer só dispara com o usuário conectado, como a tarefa original.
    if (!LingerAtivo(UsuarioAtual()))
        zDialogos::Informar(AvisoSemLinger(nome, UsuarioAtual()), zDialogos::Tipo::Aviso, this);
}
