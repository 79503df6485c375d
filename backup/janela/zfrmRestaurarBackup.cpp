/*
 * Lets the user open a backup, mark entries and restore them into a folder. Abrir() creates the
 * FRestauracao object, asking for a password as often as needed, and Listar() turns its entries
 * into a tree with check boxes. ButtonRestaurarClick() collects the marked entries and runs the
 * restoration on the interface thread, where the cancellation callback keeps the window
 * responding. FRestauracao and FRestaurando decide which controls are enabled, so Habilitar() has
 * to be called after either changes. FCancelar carries the request to stop into the running
 * restoration.
 */
#include "backup/janela/zfrmRestaurarBackup.h"

#include "backup/janela/zRestauracaoBackup.h"
#include "shared/widgets/zControles.h"
#include "shared/zDialogos.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace {

// Colunas is the number of columns, not a column.
enum Coluna { Nome, Tamanho, Colunas };

QTreeWidgetItem *NovoGrupo(QTreeWidget *_AArvore, const QString &_ATexto)
{
    auto *g = new QTreeWidgetItem(_AArvore, {_ATexto});
    // With automatic tristate, marking the group marks its children, and the group's own box
    // reflects a mixture of marked and unmarked ones.
    g->setFlags(g->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
    g->setCheckState(Nome, Qt::Checked);
    g->setExpanded(true);
    return g;
}

} // namespace

TzfrmRestaurarBackup::TzfrmRestaurarBackup(const QString &_APrograma7Zip, QWidget *_APai)
    : QDialog(_APai), FPrograma7Zip(_APrograma7Zip)
{
    setObjectName(QStringLiteral("zfrmRestaurarBackup"));
    setWindowTitle(QStringLiteral("Restaurar backup"));
    EditArquivo = NovoNomeado<QLineEdit>(this, QStringLiteral("EditArquivo"));
    EditArquivo->setReadOnly(true);
    ButtonAbrir = NovoBotao(this, QStringLiteral("ButtonAbrir"), QStringLiteral("&Abrir…"),
                            QStringLiteral("Um zip, um 7z ou a primeira peça (.001) de um backup"));
    LabelSha256 = NovoNomeado<QLabel>(this, QStringLiteral("LabelSha256"));
    LabelSha256->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LabelSha256->setWordWrap(true);
    TreeConteudo = NovoNomeado<QTreeWidget>(this, QStringLiteral("TreeConteudo"));
    TreeConteudo->setColumnCount(Colunas);
    TreeConteudo->setHeaderLabels({QStringLiteral("Nome"), QStringLiteral("Tamanho")});
    TreeConteudo->header()->setStretchLastSection(false);
    TreeConteudo->header()->setSectionResizeMode(Nome, QHeaderView::Stretch);
    TreeConteudo->header()->setSectionResizeMode(Tamanho, QHeaderView::ResizeToContents);
    ButtonRestaurar = NovoBotao(this, QStringLiteral("ButtonRestaurar"), QStringLiteral("&Restaurar…"),
                                QStringLiteral("Restaura o que está marcado numa pasta; nada existente é substituído"));
    ButtonCancelar = NovoBotao(this, QStringLiteral("ButtonCancelar"), QStringLiteral("&Cancelar"),
                               QStringLiteral("Para a restauração; o que não terminou não fica com o nome final"));
    ProgressBarRestauracao = NovoNomeado<QProgressBar>(this, QStringLiteral("ProgressBarRestauracao"));
    LabelStatus = NovoNomeado<QLabel>(this, QStringLiteral("LabelStatus"));
    MemoRelatorio = NovoNomeado<QPlainTextEdit>(this, QStringLiteral("MemoRelatorio"));
    MemoRelatorio->setReadOnly(true);
    MemoRelatorio->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto *fechar = NovoBotao(this, QStringLiteral("ButtonFechar"), QStringLiteral("&Fechar"));

    auto *l = new QVBoxLayout(this);
    auto *linhaArquivo = new QHBoxLayout;
    linhaArquivo->addWidget(EditArquivo, 1);
    linhaArquivo->addWidget(ButtonAbrir);
    l->addLayout(linhaArquivo);
    l->addWidget(LabelSha256);
    l->addWidget(TreeConteudo, 2);
    auto *linhaBotoes = new QHBoxLayout;
    linhaBotoes->addWidget(ButtonRestaurar);
    linhaBotoes->addWidget(ButtonCancelar);
    linhaBotoes->addWidget(ProgressBarRestauracao, 1);
    l->addLayout(linhaBotoes);
    l->addWidget(LabelStatus);
    l->addWidget(MemoRelatorio, 1);
    auto *linhaFechar = new QHBoxLayout;
    linhaFechar->addStretch(1);
    linhaFechar->addWidget(fechar);
    l->addLayout(linhaFechar);
    resize(760, 640);

    connect(ButtonAbrir, &QPushButton::clicked, this, &TzfrmRestaurarBackup::ButtonAbrirClick);
    connect(ButtonRestaurar, &QPushButton::clicked, this, &TzfrmRestaurarBackup::ButtonRestaurarClick);
    // Only raises the flag; the restoration sees it the next time it asks whether it was
    // cancelled.
    connect(ButtonCancelar, &QPushButton::clicked, this, [this] { FCancelar = true; });
    connect(fechar, &QPushButton::clicked, this, &TzfrmRestaurarBackup::reject);
    // Comes last because it touches buttons that must already exist; with nothing open, only
    // opening is possible.
    Habilitar();
}

TzfrmRestaurarBackup::~TzfrmRestaurarBackup() = default;

void TzfrmRestaurarBackup::Habilitar()
{
    ButtonAbrir->setEnabled(!FRestaurando);
    TreeConteudo->setEnabled(!FRestaurando);
    // Needs an open archive as well as no run in progress, so the click handler can use
    // FRestauracao without testing it.
    ButtonRestaurar->setEnabled(!FRestaurando && FRestauracao);
    ButtonCancelar->setEnabled(FRestaurando);
}

// The Close button, Esc and the window's own close control end up here. During a restoration the
// dialog stays open, because ButtonRestaurarClick() is still on the stack using it; the request
// becomes a cancellation and the user closes again afterwards.
void TzfrmRestaurarBackup::reject()
{
    if (FRestaurando) {
        FCancelar = true;
        return;
    }
    QDialog::reject();
}

void TzfrmRestaurarBackup::ButtonAbrirClick()
{
    // Starts in the folder of the last archive chosen, or in the home folder the first time.
    const QString inicial = EditArquivo->text().isEmpty() ? QDir::homePath() : QFileInfo(EditArquivo->text()).path();
    if (const auto arquivo = zDialogos::AbrirArquivo(QStringLiteral("Backup a restaurar"), inicial,
                                                     QStringLiteral("Backups (*.zip *.7z *.001);;Todos (*)"), this))
        Abrir(*arquivo);
}

// Returns true only when the archive is open and listed. A failure on the way leaves the dialog
// without an archive, since the earlier one is dropped at the start.
bool TzfrmRestaurarBackup::Abrir(const QString &_AArquivo)
{
    FRestauracao.reset();
    TreeConteudo->clear();
    MemoRelatorio->clear();
    LabelSha256->clear();
    ProgressBarRestauracao->setValue(0);
    EditArquivo->setText(_AArquivo);
    Habilitar();
    LabelStatus->setText(QStringLiteral("Abrindo ") + _AArquivo);
    // Opening blocks the interface thread, so the text is drawn now.
    LabelStatus->repaint();
    QString senha;
    std::unique_ptr<TzRestauracaoBackup> r;
    // The first attempt goes without a password. Each password error asks for another one and
    // tries again; another kind of error, or giving up, leaves the function.
    while (!r) {
        try {
            // Lives only inside the try block, so it is destroyed before a handler opens a dialog.
            const TzCursorEspera espera;
            r = std::make_unique<TzRestauracaoBackup>(_AArquivo, senha, FPrograma7Zip);
        } catch (const EzArquivoIlegivel &e) {
            if (!e.Senha()) {
                LabelStatus->setText(e.Mensagem());
                zDialogos::MostrarErro(e.Mensagem(), this);
                return false;
            }
            // A senha errada é dita na pergunta seguinte; cancelar deixa o compactado fechado.
            const auto outra = zDialogos::PerguntarSenha(
                QStringLiteral("Senha do compactado"),
                (senha.isEmpty() ? QString() : e.Mensagem() + QLatin1Char('\n')) + QStringLiteral("Senha de ")
                    + QFileInfo(_AArquivo).fileName() + QLatin1Char(':'),
                this);
            // An empty password is treated like a cancelled question, otherwise the loop would
            // repeat the attempt that has just failed.
            if (!outra || outra->isEmpty()) {
                LabelStatus->setText(e.Mensagem());
                return false;
            }
            senha = *outra;
        } catch (const std::exception &e) {
            LabelStatus->setText(MensagemDaExcecao(e));
            zDialogos::MostrarErro(MensagemDaExcecao(e), this);
            return false;
        }
    }
    LabelSha256->setText(r->TextoSha256());
    // Como na linha de comando: bytes que não são os que a execução gravou não se restauram.
    if (r->Sha256().Existe && !r->Sha256().Confere()) {
        LabelStatus->setText(r->TextoSha256());
        zDialogos::MostrarErro(r->TextoSha256(), this);
        return false;
    }
    // Taken over only after the checksum test, so a refused archive never enables the restore
    // button. Listar() and Habilitar() read this member and must come after it.
    FRestauracao = std::move(r);
    Listar();
    LabelStatus->setText(QStringLiteral("Marque o que restaurar."));
    Habilitar();
    return true;
}

void TzfrmRestaurarBackup::Listar()
{
    QTreeWidgetItem *bancos = NovoGrupo(TreeConteudo, QStringLiteral("Bancos"));
    QTreeWidgetItem *arquivos = NovoGrupo(TreeConteudo, QStringLiteral("Arquivos"));
    const QList<TzEntradaArquivo> &entradas = FRestauracao->Conteudo().Entradas;
    for (qsizetype i = 0; i < entradas.size(); ++i) {
        const TzEntradaArquivo &e = entradas[i];
        auto *item =
            new QTreeWidgetItem(e.EhBackupFirebird() ? bancos : arquivos, {e.Exibicao(), TextoTamanhoEntrada(e)});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Nome, Qt::Checked);
        // Keeps the position in Entradas, because splitting the entries into two groups loses the
        // original order.
        item->setData(Nome, Qt::UserRole, qlonglong(i));
        item->setTextAlignment(Tamanho, Qt::AlignRight | Qt::AlignVCenter);
    }
    for (QTreeWidgetItem *g : {bancos, arquivos}) {
        // The count is added after the children exist, giving for example "Bancos (2)".
        g->setText(Nome, g->text(Nome) + QStringLiteral(" (%1)").arg(g->childCount()));
        // An empty group has no children to derive its state from and would otherwise stay marked.
        if (g->childCount() == 0)
            g->setCheckState(Nome, Qt::Unchecked);
    }
}

// Walks the groups, collecting stored positions and not the entries themselves.
QList<TzEntradaArquivo> TzfrmRestaurarBackup::Escolhidas() const
{
    QList<TzEntradaArquivo> r;
    if (!FRestauracao)
        return r;
    QList<qsizetype> indices;
    for (int g = 0; g < TreeConteudo->topLevelItemCount(); ++g) {
        const QTreeWidgetItem *grupo = TreeConteudo->topLevelItem(g);
        for (int i = 0; i < grupo->childCount(); ++i)
            if (grupo->child(i)->checkState(Nome) == Qt::Checked)
                indices << grupo->child(i)->data(Nome, Qt::UserRole).toLongLong();
    }
    // Returns to the archive's order. If entry 1 is a database and 0 and 2 are files, the tree
    // yields 1, 0, 2 and the sort gives 0, 1, 2.
    std::sort(indices.begin(), indices.end());
    for (qsizetype i : indices)
        r << FRestauracao->Conteudo().Entradas[i];
    return r;
}

// Runs from the choice of entries to the final message. Leaving at either question changes
// nothing, since the state is only touched after a folder is chosen.
void TzfrmRestaurarBackup::ButtonRestaurarClick()
{
    const QList<TzEntradaArquivo> escolhidas = Escolhidas();
    if (escolhidas.isEmpty()) {
        zDialogos::Informar(QStringLiteral("Marque um banco ou arquivo para restaurar."), zDialogos::Tipo::Aviso, this);
        return;
    }
    // Suggests the last folder used in this dialog, or the archive's own folder the first time.
    const auto pasta =
        zDialogos::EscolherPasta(QStringLiteral("Pasta onde restaurar"),
                                 FPasta.isEmpty() ? QFileInfo(EditArquivo->text()).path() : FPasta, this);
    if (!pasta)
        return;
    FPasta = QDir(*pasta).absolutePath();

    // Folders and links do not count towards the total.
    qint64 total = 0;
    for (const TzEntradaArquivo &e : escolhidas)
        if (e.Tipo == TzTipoEntrada::Arquivo)
            total += e.Tamanho;
    // A barra é de int: acima de 2 GB ela anda por blocos.
    const qint64 escala = total / INT_MAX + 1;
    // At least 1, because a range of 0 to 0 turns the bar into a busy indicator.
    ProgressBarRestauracao->setRange(0, int(qMax<qint64>(1, total / escala)));
    ProgressBarRestauracao->setValue(0);
    MemoRelatorio->clear();
    FCancelar = false;
    FRestaurando = true;
    // Disables opening, the tree and restoring before any event is processed, so a click handled
    // during the run cannot replace FRestauracao or start a second run.
    Habilitar();

    TzAndamentoExtracao andamento;
    // Limited to the total, so a count above it cannot pass the end of the bar. The references to
    // local variables hold because Restaurar() finishes before this function does.
    andamento.Bytes = [&](qint64 _AFeitos) { ProgressBarRestauracao->setValue(int(qMin(_AFeitos, total) / escala)); };
    andamento.Status = [this](const QString &_ATexto) { LabelStatus->setText(_ATexto); };
    // Cada pergunta atende a tela: é por ela que o Cancelar chega.
    andamento.Cancelado = [this] {
        QCoreApplication::processEvents();
        return FCancelar;
    };
    QString texto = QStringLiteral("Pasta: ") + FPasta + QLatin1Char('\n');
    bool falhou = false, cancelado = false;
    try {
        const TzRelatorioRestauracao r = FRestauracao->Restaurar(escolhidas, FPasta, andamento);
        texto += r.Texto();
        // A cancelled run is announced as cancelled, not as a failure, even if some entry also
        // failed; the report still lists the failures.
        falhou = !r.Tudo() && !r.Arquivos.Cancelado;
        cancelado = r.Arquivos.Cancelado;
    } catch (const std::exception &e) {
        // An exception brings no report object, so the text has only the folder, the message and
        // the result.
        texto += MensagemDaExcecao(e) + QStringLiteral("\nResultado: FALHA.");
        falhou = true;
    }
    // Reached after success, cancellation or a caught exception, and before the error dialog, so
    // the window is usable again in all three cases.
    FRestaurando = false;
    Habilitar();
    MemoRelatorio->setPlainText(texto);
    LabelStatus->setText(falhou      ? QStringLiteral("A restauração falhou: veja o relatório.")
                         : cancelado ? QStringLiteral("Cancelado: o que faltava não foi restaurado.")
                                     : QStringLiteral("Tudo restaurado em ") + FPasta);
    if (falhou)
        zDialogos::MostrarErro(QStringLiteral("A restauração falhou: veja o relatório."), this);
}
