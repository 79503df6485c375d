/*
 * Runs one backup from the button click to the end: it makes the Firebird files, runs the command
 * lines, compresses, copies to the destinations, sends by FTP and e-mail if asked, then shows the
 * summary and offers to repeat failed copies. The steps share FDirDestino, the first destination
 * line, and the texts FErro and FAvisos. Two scope guards give back what the run borrowed, even
 * when an exception ends it.
 */
#include "backup/core/zBackup_U.h"

#include "backup/core/frmHibernar_U.h"
#include "backup/core/zDestinosExecucao.h"
#include "backup/core/zLocalBackup.h"
#include "backup/core/zMemoLinhas.h"
#include "backup/core/zResumoBackup.h"
#include "backup/stages/zCopiaDestinos.h"
#include "backup/stages/zFimSilencioso.h"
#include "backup/stages/zLog7Zip.h"
#include "platform/zCaminhos.h"
#include "shared/zDialogos.h"
#include "shared/zExcecao.h"
#include "shared/zUtilMini.h"
#include "shared/zUtilTexto.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <functional>

namespace {

const QString SeparadorLinhas = QStringLiteral("\r\n");

// Devolve, uma vez só, o que a execução tomou emprestado; também quando um erro a encerra.
class TzDevolucao
{
public:
    explicit TzDevolucao(std::function<void()> _ADevolver) : FDevolver(std::move(_ADevolver)) {}
    // The stored function must not throw: an exception leaving a destructor ends the program.
    ~TzDevolucao() { Agora(); }
    // A copy would hold the same function and run it a second time.
    TzDevolucao(const TzDevolucao &) = delete;
    TzDevolucao &operator=(const TzDevolucao &) = delete;
    void Agora()
    {
        // FDevolver is emptied before the function runs, so the destructor finds nothing left to
        // do after an early call to Agora().
        if (auto f = std::exchange(FDevolver, nullptr))
            f();
    }

private:
    std::function<void()> FDevolver;
};

// Da última linha para a primeira, para que os números das que faltam não mudem.
void RemoverLinhasVazias(QPlainTextEdit *_AMemo)
{
    const QStringList linhas = LinhasDoTexto(_AMemo->toPlainText());
    for (int i = int(linhas.size()) - 1; i >= 0; --i)
        if (linhas.at(i).isEmpty())
            ApagarLinhaDoMemo(_AMemo, i);
}

} // namespace

void TzfrmBackup::NormalizarDestinos()
{
    // Later code joins FDirDestino and a file name with nothing between them, so the lines have to
    // be normalised before any of them is used.
    const QStringList linhas = LinhasDoTexto(EditDestino->toPlainText());
    for (int i = 0; i < linhas.size(); ++i) {
        const QString &linha = linhas.at(i);
        const QString normal = linha.isEmpty() ? QStringLiteral("/") : zCaminhos::IncluirBarra(linha);
        if (normal != linha)
            TrocarLinhaDoMemo(EditDestino, i, normal);
    }
}

void TzfrmBackup::MostrarResumo(const TBackupFileLista &_AArquivos, TCronometro &_ACronometro)
{
    Label7->setText(
        TextoResumo(TotalKbArquivos(_AArquivos, FDirDestino), TempoDecorrido(_ACronometro), LocalDoBackup()));
}

// disconnect returns false when the handler is already off, so the same call is both the lock and
// its test. The guard created below connects it again on every way out.
void TzfrmBackup::ButtonIniciarzBackupClick()
{
    // Desligado o tratador, outro clique (ou outra chamada) não faz nada até o fim desta.
    if (!disconnect(ButtonIniciarzBackup, &QPushButton::clicked, this, &TzfrmBackup::ButtonIniciarzBackupClick))
        return;
    FErro.clear();
    FAvisos.clear();
    // Read before any step can change the current folder, and captured by value so that the guard
    // goes back to this one.
    const QString pastaAtual = QDir::currentPath();
    TzDevolucao devolver([this, pastaAtual] {
        QDir::setCurrent(pastaAtual);
        connect(ButtonIniciarzBackup, &QPushButton::clicked, this, &TzfrmBackup::ButtonIniciarzBackupClick);
    });
    TBackupFileLista arquivos;
    TCronometro cronometro;
    IniciarCronometro(cronometro);
    ProgressBarzBackup->show();

    // Only EzFimSilencioso is caught. Any other exception leaves the function, skipping the
    // summary and the dialogs, but both guards still run.
    try {
        // Lives only inside the try, so the cursor and the bar are restored before the summary and
        // the dialogs. Qt keeps override cursors on a stack, and the loop empties it however many
        // were set.
        TzDevolucao cursor([this] {
            while (QApplication::overrideCursor())
                QApplication::restoreOverrideCursor();
            ProgressBarzBackup->hide();
        });

        FErro.clear();
        NormalizarDestinos();
        // Read again after NormalizarDestinos, so that the steps below get the normalised lines.
        const QStringList destinos = LinhasDoTexto(EditDestino->toPlainText());
        // Sem destino tudo iria para a pasta atual, que numa execução agendada ninguém escolheu.
        if (destinos.isEmpty())
            throw EzErro(QStringLiteral("Nenhuma pasta de destino informada."));
        FDirDestino = destinos.constFirst();
        FAvisos = AvisosDestinosAbertos(destinos).join(SeparadorLinhas);
        LimparSobrasDestinos(destinos);

        const QStringList arquivosFirebird = BackupFirebird();
        ExecutarLinhasComando();
        RemoverLinhasVazias(MemoBackup);
        if (CheckBoxUsar7Zip->isChecked() && !Localizar7Zip())
            throw EzErro(QStringLiteral("7-Zip\\7z.exe não encontrado."));

        // The Firebird files go into the first entry, ahead of whatever MontarArquivosBackup adds.
        // Without them the entry starts empty, and if it stays so it is dropped before Compactar.
        auto primeiro = std::make_unique<TBackupFile>();
        for (const QString &f : arquivosFirebird)
            primeiro->BackupItems.append(TBackupItem(f));
        arquivos.push_back(std::move(primeiro));
        MontarArquivosBackup(arquivos);
        std::erase_if(arquivos, [](const std::unique_ptr<TBackupFile> &_A) { return _A->BackupItems.isEmpty(); });

        // An exception here skips the removal below, so the Firebird files stay on disk.
        Compactar(arquivos);
        // Os backups do Firebird já estão nos arquivos compactados.
        for (const QString &f : arquivosFirebird)
            QFile::remove(f);

        CopiarDestinos(arquivos);
        if (CheckBoxCopiarServidor->isChecked())
            EnviarFTP(arquivos);
        if (CheckBoxEnviarEmail->isChecked())
            EnviarEmail(arquivos);
    } catch (const EzFimSilencioso &) {
        // O 7-Zip pediu o fim: nenhuma etapa mais, nada mostrado.
        return;
    }

    // Cliques que chegaram durante a execução encontram o tratador ainda desligado.
    QCoreApplication::processEvents();
    // Has to come after processEvents: in the opposite order, a click queued during the run would
    // start a second backup.
    devolver.Agora();

    MostrarResumo(arquivos, cronometro);
    if (CheckBoxHibernar->isChecked())
        OferecerHibernacao(this);
    FErro = LimparLog7Zip(FErro);
    if (!FErro.isEmpty() || !FAvisos.isEmpty())
        zDialogos::Informar(FAvisos.isEmpty() ? FErro
                            : FErro.isEmpty() ? FAvisos
                                              : FAvisos + SeparadorLinhas + FErro,
                            zDialogos::Tipo::Simples, this);
    // Must run before the local files are deleted, because the repeated copies use the archives in
    // FDirDestino.
    RepetirCopias(arquivos);

    if (CheckBoxDelLocal->isChecked())
        for (const auto &arquivo : arquivos)
            for (const QString &nome : arquivo->FileBackup)
                QFile::remove(FDirDestino + nome);
}

void TzfrmBackup::RepetirCopias(const TBackupFileLista &_AArquivos)
{
    while (!FErro.isEmpty()) {
        zDialogos::Mensagem pergunta;
        pergunta.tipo = zDialogos::Tipo::Confirmacao;
        pergunta.titulo = windowTitle();
        pergunta.texto = FErro;
        pergunta.botoes = {zDialogos::Botao::Sim, zDialogos::Botao::Nao};
        // Without a screen each question gets its default answer, so No is what keeps an
        // unattended run from repeating forever.
        pergunta.padrao = zDialogos::Botao::Nao;
        pergunta.pai = this;
        if (zDialogos::Perguntar(pergunta) != zDialogos::Botao::Sim)
            return;
        // Emptied before copying, since CopiarParaDestino receives FErro for its own failures; the
        // old text is kept to know which lines to repeat.
        const QString anterior = std::exchange(FErro, QString());
        const QStringList destinos = LinhasDoTexto(EditDestino->toPlainText());
        for (int n = 1; n < destinos.size(); ++n)
            if (TemFalhaDaLinha(anterior, n))
                CopiarParaDestino(_AArquivos, FDirDestino, n, destinos.at(n), FErro);
    }
}
