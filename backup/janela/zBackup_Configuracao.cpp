/*
 * Moves a backup job between the window's controls, a TzJobBackup value and the job file. Loading
 * checks the file, parses it, turns it into a job and fills the controls, then hands back whether
 * the job was converted, which IniciarJob stores in FChanged. Saving goes the other way: questions
 * to the user, field check, snapshot of the controls, write. FNomeArquivo is the file offered and
 * written, and a save clears FChanged as its last step.
 */
#include "backup/janela/zBackup_U.h"

#include "backup/janela/fraFbBase_U.h"
#include "shared/zDialogos.h"
#include "shared/zIniArquivo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

// The reverse of MostrarJob: a field handled in one but not in the other would be lost when a job
// is loaded and saved again. Day counts and the attachment size are taken as typed text and are
// not parsed here.
TzJobBackup TzfrmBackup::JobDaJanela() const
{
    TzJobBackup j;
    j.LinhasComando = MemoLinhaComando->toPlainText();
    j.Origens = MemoBackup->toPlainText();
    j.Exclusoes = MemoExclusao->toPlainText();
    j.Destinos = EditDestino->toPlainText();
    j.Mascara = EditMascara->text();
    j.ApagarPrimeiroDestino = CheckBoxDelLocal->isChecked();
    j.SenhaZip = EditSenhaZip->text();
    j.Hibernar = CheckBoxHibernar->isChecked();
    j.Usar7Zip = CheckBoxUsar7Zip->isChecked();
    j.PaginaEnvio = PageControl1->currentIndex();
    j.CopiarServidor = CheckBoxCopiarServidor->isChecked();
    j.SenhaServidor = EditSenhaServidor->text();
    j.UsuarioServidor = EditUsuario->text();
    j.HostServidor = EditHost->text();
    j.PastaServidor = EditDiretorio->text();
    j.ModoPassivo = CheckBoxModoPassivo->isChecked();
    j.EnviarEmail = CheckBoxEnviarEmail->isChecked();
    j.SenhaEmail = EditEmailSenha->text();
    j.UsuarioEmail = EditEmailUsuario->text();
    j.HostEmail = EditEmailHost->text();
    j.Emails = EditEmails->text();
    j.DividirAnexo = EditDivdirAnexo->text();
    j.AvisarFalha = CheckBoxAvisarFalha->isChecked();
    j.Restore = CheckBoxRestore->isChecked();
    j.ManterDias = EditManterDias->text();
    j.Verificar = CheckBoxVerificar->isChecked();
    j.Protocolo = ProtocoloDoTexto(ComboProtocolo->currentText());
    j.UrlMonitoramento = EditUrlMonitoramento->text();
    j.Regiao = EditRegiao->text();
    j.S3Caminho = CheckBoxS3Caminho->isChecked();
    j.ImutavelDias = EditImutavelDias->text();
    // Frames are taken in layout order, the order in which MostrarJob adds them back.
    for (const TfraFbBase *q : Bases())
        j.Bases << q->BaseDoJob();
    return j;
}

// Setting a control to a different value fires its change signal, so FChanged may turn true while
// this runs. IniciarJob assigns FChanged after the load, which settles its final value.
void TzfrmBackup::MostrarJob(const TzJobBackup &_AJob)
{
    MemoLinhaComando->setPlainText(_AJob.LinhasComando);
    MemoBackup->setPlainText(_AJob.Origens);
    MemoExclusao->setPlainText(_AJob.Exclusoes);
    EditDestino->setPlainText(_AJob.Destinos);
    EditMascara->setText(_AJob.Mascara);
    CheckBoxDelLocal->setChecked(_AJob.ApagarPrimeiroDestino);
    EditSenhaZip->setText(_AJob.SenhaZip);
    CheckBoxHibernar->setChecked(_AJob.Hibernar);
    CheckBoxUsar7Zip->setChecked(_AJob.Usar7Zip);
    PageControl1->setCurrentIndex(_AJob.PaginaEnvio);
    CheckBoxCopiarServidor->setChecked(_AJob.CopiarServidor);
    EditSenhaServidor->setText(_AJob.SenhaServidor);
    EditUsuario->setText(_AJob.UsuarioServidor);
    EditHost->setText(_AJob.HostServidor);
    EditDiretorio->setText(_AJob.PastaServidor);
    CheckBoxModoPassivo->setChecked(_AJob.ModoPassivo);
    CheckBoxEnviarEmail->setChecked(_AJob.EnviarEmail);
    EditEmailSenha->setText(_AJob.SenhaEmail);
    EditEmailUsuario->setText(_AJob.UsuarioEmail);
    EditEmailHost->setText(_AJob.HostEmail);
    EditEmails->setText(_AJob.Emails);
    EditDivdirAnexo->setText(_AJob.DividirAnexo);
    CheckBoxAvisarFalha->setChecked(_AJob.AvisarFalha);
    CheckBoxRestore->setChecked(_AJob.Restore);
    EditManterDias->setText(_AJob.ManterDias);
    CheckBoxVerificar->setChecked(_AJob.Verificar);
    // The enumerator's value serves as the row of the list, while JobDaJanela goes back through
    // the row's text, so the rows must stand in enumerator order.
    ComboProtocolo->setCurrentIndex(static_cast<int>(_AJob.Protocolo));
    EditUrlMonitoramento->setText(_AJob.UrlMonitoramento);
    EditRegiao->setText(_AJob.Regiao);
    CheckBoxS3Caminho->setChecked(_AJob.S3Caminho);
    EditImutavelDias->setText(_AJob.ImutavelDias);
    // Without this, the bases of a job loaded earlier would stay above the new ones.
    DestruirBases();
    for (const TzBaseJob &b : _AJob.Bases)
        AdicionarBase()->MostrarBase(b);
    // A box emits toggled just when its state changes, so the enabling rule is applied by hand for
    // a job whose values match what was already on screen.
    AplicarRegraFTP();
}

bool TzfrmBackup::CarregarConfiguracao(const QString &_AArquivo)
{
    // Um FIFO, um dispositivo ou um arquivo enorme não é um job: erro com o nome, não um job vazio.
    ConferirArquivoIni(_AArquivo);
    // Declared outside the try, so a failed read leaves a default object to go on with.
    TzIniArquivo ini;
    try {
        ini = TzIniArquivo(_AArquivo);
    } catch (const EzErro &) {
        // Arquivo que não se lê carrega como vazio.
    }
    return AplicarConfiguracao(std::move(ini));
}

// Takes its argument by value, so IniciarJob can pass its checked const object and
// CarregarConfiguracao can move its own in.
bool TzfrmBackup::AplicarConfiguracao(TzIniArquivo _AIni)
{
    const TzLeituraJob l = LerJobDetalhado(_AIni);
    // O que se leu fica à vista também quando uma seção de base não serve.
    MostrarJob(l.Job);
    ExigirLeituraCompleta(l);
    return l.Convertido;
}

// Called by closeEvent when there are changes. A normal return, written or not, lets the window
// close; an exception keeps it open.
void TzfrmBackup::SalvarConfiguracao()
{
    if (FModoAutomatico)
        return;
    // "Não" fecha sempre, também com um valor que não serve: é assim que ele se descarta.
    if (zDialogos::PerguntarSimNao(QStringLiteral("Gravar Origem/Destino?\n") + FNomeArquivo, false, this)
        != zDialogos::Botao::Sim)
        return;
    // Runs before the second question, so a bad value stops the save before a file is chosen.
    ExigirCamposValidos(false);
    if (zDialogos::PerguntarSimNao(QStringLiteral("Sobrescrever arquivo?\n") + FNomeArquivo, false, this)
        == zDialogos::Botao::Sim) {
        GravarConfiguracao(FNomeArquivo);
        return;
    }
    const std::optional<QString> novo =
        zDialogos::SalvarArquivo(QStringLiteral("Salvar como"), FNomeArquivo, QStringLiteral("Todos os arquivos (*)"),
                                 QStringLiteral("zbk"), this);
    if (!novo)
        return;
    // From here on the save questions, new runs and the history window use the chosen file.
    FNomeArquivo = *novo;
    GravarConfiguracao(FNomeArquivo);
}

void TzfrmBackup::GravarConfiguracao(const QString &_AArquivo)
{
    // Um valor que não serve não vai para o job: a execução sem ninguém olhando o recusaria.
    ExigirCamposValidos(false);
    const TzJobBackup job = JobDaJanela();
    // Cada quadro com o nome da sua seção e a senha mascarada, também a de um quadro novo.
    int i = 0;
    // Renumbers from 0 in layout order: with three frames the suffixes are 0, 1 and 2, and after
    // the middle one is deleted the next save gives 0 and 1.
    for (TfraFbBase *q : Bases()) {
        q->setObjectName(zChavesJob::PrefixoBase + QString::number(i++));
        q->MostrarSenha();
        q->OcultarSenha();
    }
    GravarJob(job, _AArquivo);
    // Not reached if GravarJob throws, so after a failed write the window still counts as changed.
    FChanged = false;
}
