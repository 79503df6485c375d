/*
 * Builds the main backup window, connects its controls and handles its life from first show to
 * close. The constructor creates the controls with default values, connects them and fits the
 * window to the screen; the first show then queues IniciarJob, which loads a job over those
 * defaults. Connected edits set FChanged, which closeEvent turns into a save question. The
 * Firebird base frames live in one layout, and Bases() reads them from there for loading, saving
 * and running.
 */
#include "backup/janela/zBackup_U.h"

#include "backup/agenda/zUtilTask.h"
#include "backup/janela/zMemoLinhas.h"
#include "backup/janela/zfrmTarefa_U.h"

#include "backup/execucao/zModoInicio.h"
#include "backup/execucao/zTipoArquivoJob.h"
#include "backup/firebird/zBackupAviso.h"
#include "backup/firebird/zBackupGbakComandos.h"
#include "backup/janela/fraFbBase_U.h"
#include "platform/zCaminhos.h"
#include "platform/zConfiguracoes.h"
#include "platform/zSinaisFim.h"
#include "shared/widgets/zAplicacao.h"
#include "shared/widgets/zControles.h"
#include "shared/zDialogos.h"
#include "shared/zUtilMini.h"
#include "shared/zUtilSistema.h"
#include "shared/zUtilTexto.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Altura da barra de título e da borda que o gerenciador de janelas põe em volta.
constexpr int FolgaMolduraJanela = 32;

// Creates a memo for entries typed one per line; the tip may be left out.
QPlainTextEdit *NovoMemo(QWidget *_APai, const char *_ANome, const QString &_ADica = {})
{
    auto *m = NovoNomeado<QPlainTextEdit>(_APai, QLatin1String(_ANome));
    // A long path or command scrolls sideways instead of wrapping, so one entry cannot look like
    // several.
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Folga para os divisores: um painel pode encolher até uma linha e pouco.
    m->setMinimumHeight(30);
    m->setToolTip(_ADica);
    return m;
}

// Passing the panel to the constructor installs the layout on it. A widget holds one layout, so
// this is called once per panel; the caller then adds the contents.
QVBoxLayout *ColunaDoPainel(QWidget *_APainel)
{
    auto *l = new QVBoxLayout(_APainel);
    l->setContentsMargins(4, 2, 4, 2);
    l->setSpacing(2);
    return l;
}

// Painel de um memo com o seu rótulo em cima.
QPlainTextEdit *NovoPainelMemo(QWidget *_APai, const char *_APainel, const char *_AMemo, const QString &_ADica,
                               const char *_ANomeRotulo, const QString &_ARotulo, QLabel *&_ARotuloCriado)
{
    QWidget *p = NovoNomeado<QWidget>(_APai, QLatin1String(_APainel));
    QPlainTextEdit *m = NovoMemo(p, _AMemo, _ADica);
    // The memo has to exist before its label, which takes it as a target. The layout below still
    // puts the label on top. The label goes back to the caller through the reference parameter.
    _ARotuloCriado = NovoRotulo(p, _ARotulo, m, QLatin1String(_ANomeRotulo));
    auto *l = ColunaDoPainel(p);
    l->addWidget(_ARotuloCriado);
    // The stretch factor gives the panel's extra height to the memo and leaves the label at its
    // own height.
    l->addWidget(m, 1);
    return m;
}

// Uma célula de duas colunas de uma página: uma marca, ou um rótulo com a sua caixa.
struct TzCelula
{
    // Both constructors are implicit on purpose of use: MontarGrade's callers write {box} for a
    // mark and {text, box} for a labelled field.
    TzCelula(QWidget *_AMarca) : marca(_AMarca) {}
    TzCelula(const QString &_ARotulo, QWidget *_ACaixa) : rotulo(_ARotulo), caixa(_ACaixa) {}
    // Non-null means the cell is a mark; MontarGrade then ignores the other two members.
    QWidget *marca = nullptr;
    QString rotulo;
    QWidget *caixa = nullptr;
};

// Duas células por linha, de cima para baixo.
void MontarGrade(QWidget *_APagina, std::initializer_list<TzCelula> _ACelulas)
{
    auto *g = new QGridLayout(_APagina);
    g->setContentsMargins(6, 4, 6, 4);
    g->setSpacing(3);
    int i = 0;
    for (const TzCelula &c : _ACelulas) {
        // Each cell takes two grid columns. Cell 2 lands in row 1, column 0, and cell 3 in row 1,
        // column 2, with its box in column 3.
        const int linha = i / 2;
        const int coluna = (i % 2) * 2;
        if (c.marca) {
            // A mark carries its own text, so it spans both the label column and the box column.
            g->addWidget(c.marca, linha, coluna, 1, 2);
        } else {
            g->addWidget(NovoRotulo(_APagina, c.rotulo, c.caixa), linha, coluna);
            g->addWidget(c.caixa, linha, coluna + 1);
        }
        ++i;
    }
    // Columns 1 and 3 hold the boxes, so they share the extra width while the label columns stay
    // narrow.
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    // Stretches the first empty row to keep the cells at the top. Seven cells fill rows 0 to 3 and
    // give (7 + 1) / 2 = 4; ten fill rows 0 to 4 and give 11 / 2 = 5.
    g->setRowStretch((i + 1) / 2, 1);
}

} // namespace

// Leaves the window ready but without a job: loading waits for showEvent, or for a direct call to
// IniciarJob.
TzfrmBackup::TzfrmBackup(QWidget *_APai) : QWidget(_APai)
{
    setObjectName(QStringLiteral("zfrmBackup"));
    setWindowTitle(QStringLiteral("Malvero - Backup"));
    // The lambda captures nothing, so it does not depend on this window staying alive.
    DefinirEditorPadraoTarefa([](TzTarefa &_ATarefa) { return TzfrmTarefa::Editar(_ATarefa); });
    CriarControles();
    // Connected after the controls have received their defaults, so those first values do not
    // reach MarcarAlterado.
    LigarEventos();

    resize(777, 639);
    if (QScreen *tela = screen()) {
        // Numa tela menor que a janela ela cabe inteira, com a barra de título: a linha de
        // situação, embaixo de tudo, ficava fora da tela.
        const QRect area = tela->availableGeometry();
        // The minimum hint is applied last and wins over the screen limit. On a free area of 1024
        // by 600, 777 by 639 becomes 777 by 568, unless the minimum is larger.
        resize(size().boundedTo(area.size() - QSize(0, FolgaMolduraJanela)).expandedTo(minimumSizeHint()));
        // Uses the size just set, so it must follow the resize. On the same 1024 by 600 area at
        // the origin this gives x 123 and y 16.
        const QPoint centro = area.center() - rect().center();
        // Keeps the left edge and the title bar on the screen: the y of 16 from that example is
        // raised to 32, and the 568 pixels of height then end exactly at 600.
        move(std::max(centro.x(), area.left()), std::max(centro.y(), area.top() + FolgaMolduraJanela));
    }
    MemoBackup->setFocus();
    // F1 em qualquer controle da janela chega aqui antes do controle.
    qApp->installEventFilter(this);

    // Falha no registro do tipo de arquivo não impede o uso do programa. Uma execução automática
    // não registra: o duplo clique iria para o programa que o agendamento rodou.
    try {
        // mid(1) drops the program name, the same list showEvent passes to IniciarJob, so both
        // judge the start mode by the same arguments.
        if (!EhModoAutomatico(QCoreApplication::arguments().mid(1)))
            RegistrarExtensao(QString(), QLatin1String(NomeTipoJob), zCaminhos::CaminhoPrograma(),
                              QLatin1String(ExtensaoJob), QString());
    } catch (...) {}
}

TzfrmBackup::~TzfrmBackup() = default;

// Creates the controls in seven numbered groups: five panels in a vertical splitter, then the
// sending panel and the start panel below it. Control order matters beyond tabbing, so a new
// control belongs at the place its key should take.
void TzfrmBackup::CriarControles()
{
    // A ordem de criação é a ordem das chaves no arquivo do job.
    SplitterPaineis = NovoNomeado<QSplitter>(this, QStringLiteral("SplitterPaineis"));
    SplitterPaineis->setOrientation(Qt::Vertical);
    // Together with the minimum heights, this keeps the user from dragging a panel shut and losing
    // sight of it.
    SplitterPaineis->setChildrenCollapsible(false);
    SplitterPaineis->setHandleWidth(5);

    // 1: bases Firebird.
    QWidget *p1 = NovoNomeado<QWidget>(SplitterPaineis, QStringLiteral("PanelFirebird"));
    LabelFirebird =
        NovoRotulo(p1, QStringLiteral("Arquivos &Firebird para Backup (gbak.exe deve estar no Pasta do programa)"),
                   nullptr, QStringLiteral("LabelFirebird"));
    ButtonAdd = NovoBotao(p1, QStringLiteral("ButtonAdd"), QStringLiteral("Ad&icionar"));
    ButtonDel = NovoBotao(p1, QStringLiteral("ButtonDel"), QStringLiteral("Deleta&r"));
    // Without focus of their own, these buttons leave it in the frame the user was editing.
    // ButtonDelClick depends on that to know which base to delete.
    ButtonAdd->setFocusPolicy(Qt::NoFocus);
    ButtonDel->setFocusPolicy(Qt::NoFocus);
    ScrollBoxFb = NovoNomeado<QScrollArea>(p1, QStringLiteral("ScrollBoxFb"));
    ScrollBoxFb->setWidgetResizable(true);
    ScrollBoxFb->setMinimumHeight(30);
    // Created without a parent; setWidget below hands it to the scroll area, which owns it from
    // then on.
    FConteudoBases = new QWidget;
    FLayoutBases = new QVBoxLayout(FConteudoBases);
    FLayoutBases->setContentsMargins(2, 2, 2, 2);
    FLayoutBases->setSpacing(2);
    // Keeps a few frames together at the top instead of spreading them over the free height.
    FLayoutBases->setAlignment(Qt::AlignTop);
    ScrollBoxFb->setWidget(FConteudoBases);
    LabelFirebird->setBuddy(ScrollBoxFb);
    {
        auto *l = ColunaDoPainel(p1);
        auto *topo = new QHBoxLayout;
        topo->addWidget(LabelFirebird, 1);
        topo->addWidget(ButtonAdd);
        topo->addWidget(ButtonDel);
        l->addLayout(topo);
        l->addWidget(ScrollBoxFb, 1);
    }

    // 2 a 4: linhas de comando, pastas e arquivos, exclusões.
    MemoLinhaComando = NovoPainelMemo(SplitterPaineis, "PanelLinhaComando", "MemoLinhaComando",
                                      QStringLiteral("Linhas de comando para serem executadas"), "LabelLinhaComando",
                                      QStringLiteral("&Linhas de Comando"), LabelLinhaComando);
    MemoBackup =
        NovoPainelMemo(SplitterPaineis, "PanelBackup", "MemoBackup",
                       QStringLiteral("Arquivos e/ou pastas para zBackup, uses _{nome} para dividir em mais arquivos."),
                       "LabelBackup", QStringLiteral("&Pastas/Arquivos para Backup"), LabelBackup);
    // A starting value for a window without a job; MostrarJob replaces the whole text, even with
    // an empty one.
    MemoBackup->setPlainText(QStringLiteral("/opt/zmalvero/Usuario/"));
    MemoExclusao =
        NovoPainelMemo(SplitterPaineis, "PanelExclusao", "MemoExclusao",
                       QStringLiteral("Extensões ou arquivos para serem ignorados no zBackup (exemplo *.dcu), "
                                      "todos os arquivos *.dcu existentes nas pastas informadas acima serão "
                                      "ignorados"),
                       "LabelExclusao", QStringLiteral("Pastas/Arquivos para &EXCLUSÃO do zBackup"), LabelExclusao);

    // 5: destinos e opções dos arquivos compactados.
    QWidget *p5 = NovoNomeado<QWidget>(SplitterPaineis, QStringLiteral("PanelDestino"));
    // A memo in spite of its name: it takes one destination folder per line, and
    // ButtonHistoricoClick looks in the first.
    EditDestino = NovoMemo(p5, "EditDestino");
    EditDestino->setPlainText(QStringLiteral("/opt/zmalvero/Backup/"));
    LabelDestino =
        NovoRotulo(p5, QStringLiteral("Pastas &Destinos Backup"), EditDestino, QStringLiteral("LabelDestino"));
    ButtonProcurarDestino = NovoNomeado<QToolButton>(p5, QStringLiteral("ButtonProcurarDestino"));
    ButtonProcurarDestino->setText(QStringLiteral("..."));
    EditMascara = NovaEdicao(p5, QStringLiteral("EditMascara"));
    EditMascara->setText(QStringLiteral("YYMMDDHHNN"));
    LabelMascara = NovoRotulo(p5, QStringLiteral("Mascara nome arquivo:"), EditMascara, QStringLiteral("LabelMascara"));
    EditManterDias = NovaEdicao(p5, QStringLiteral("EditManterDias"));
    EditManterDias->setMaximumWidth(60);
    EditManterDias->setToolTip(QStringLiteral("Apaga das pastas de destino e do servidor FTP os backups deste job "
                                              "mais antigos que estes dias; vazio ou 0 mantém todos"));
    LabelManterDias =
        NovoRotulo(p5, QStringLiteral("Manter backups por (dias)"), EditManterDias, QStringLiteral("LabelManterDias"));
    CheckBoxDelLocal = NovaMarca(p5, QStringLiteral("CheckBoxDelLocal"),
                                 QStringLiteral("Deletar backup da primeira linha do destino"));
    EditSenhaZip = NovaEdicaoSenha(p5, QStringLiteral("EditSenhaZip"));
    LabelSenhaZip = NovoRotulo(p5, QStringLiteral("Senha ZIP"), EditSenhaZip, QStringLiteral("LabelSenhaZip"));
    CheckBoxHibernar = NovaMarca(p5, QStringLiteral("CheckBoxHibernar"), QStringLiteral("Hibernar ao finalizar"));
    CheckBoxUsar7Zip = NovaMarca(p5, QStringLiteral("CheckBoxUsar7Zip"), QStringLiteral("Usar 7 Zip"), true);
    EditUrlMonitoramento = NovaEdicao(p5, QStringLiteral("EditUrlMonitoramento"));
    EditUrlMonitoramento->setToolTip(
        QStringLiteral("Recebe um GET no fim de cada execução: esta URL quando deu certo, com /fail no fim quando "
                       "falhou (monitores como healthchecks.io avisam quando nada chega)"));
    LabelUrlMonitoramento = NovoRotulo(p5, QStringLiteral("URL de monitoramento"), EditUrlMonitoramento,
                                       QStringLiteral("LabelUrlMonitoramento"));
    {
        auto *l = new QHBoxLayout(p5);
        l->setContentsMargins(4, 2, 4, 2);
        auto *esq = new QGridLayout;
        esq->setSpacing(2);
        esq->addWidget(LabelDestino, 0, 0);
        esq->addWidget(ButtonProcurarDestino, 0, 1);
        esq->addWidget(EditDestino, 1, 0, 1, 2);
        esq->setRowStretch(1, 1);
        esq->setColumnStretch(0, 1);
        l->addLayout(esq, 1);
        // A grid of four columns. The two check rows and the URL row reuse the same columns, with
        // the wide items spanning what is left of their row.
        auto *dir = new QGridLayout;
        dir->setSpacing(2);
        dir->addWidget(LabelMascara, 0, 0);
        dir->addWidget(EditMascara, 0, 1);
        dir->addWidget(LabelManterDias, 0, 2);
        dir->addWidget(EditManterDias, 0, 3);
        dir->addWidget(LabelSenhaZip, 1, 0);
        dir->addWidget(EditSenhaZip, 1, 1);
        dir->addWidget(CheckBoxDelLocal, 2, 0, 1, 4);
        dir->addWidget(CheckBoxUsar7Zip, 3, 0);
        dir->addWidget(CheckBoxHibernar, 3, 1);
        dir->addWidget(LabelUrlMonitoramento, 4, 0);
        dir->addWidget(EditUrlMonitoramento, 4, 1, 1, 3);
        // Row 5 is empty, one below the URL row, and takes the spare height so the fields stay at
        // the top.
        dir->setRowStretch(5, 1);
        l->addLayout(dir);
    }

    // 6: envio por FTP e e-mail; agendamento e teste de restore.
    QWidget *p6 = NovoNomeado<QWidget>(this, QStringLiteral("PanelEnvio"));
    PageControl1 = NovoNomeado<QTabWidget>(p6, QStringLiteral("PageControl1"));
    PageControl1->setTabPosition(QTabWidget::West);
    // The page has no parent yet; addTab places it inside the tab widget, which then owns it.
    TabSheet1 = NovoNomeado<QWidget>(nullptr, QStringLiteral("TabSheet1"));
    PageControl1->addTab(TabSheet1, QStringLiteral("FTP "));
    CheckBoxCopiarServidor =
        NovaMarca(TabSheet1, QStringLiteral("CheckBoxCopiarServidor"), QStringLiteral("Copiar p/ Servidor FTP"));
    EditSenhaServidor = NovaEdicaoSenha(TabSheet1, QStringLiteral("EditSenhaServidor"));
    EditUsuario = NovaEdicao(TabSheet1, QStringLiteral("EditUsuario"));
    EditHost = NovaEdicao(TabSheet1, QStringLiteral("EditHost"));
    EditDiretorio = NovaEdicao(TabSheet1, QStringLiteral("EditDiretorio"));
    CheckBoxModoPassivo = NovaMarca(TabSheet1, QStringLiteral("CheckBoxModoPassivo"), QStringLiteral("Modo Passivo"));
    ComboProtocolo = NovoNomeado<QComboBox>(TabSheet1, QStringLiteral("ComboProtocolo"));
    // ProtocoloDoTexto turns the chosen text back into a protocol, so the rows must be texts it
    // recognises.
    ComboProtocolo->addItems(TextosProtocolos());
    EditRegiao = NovaEdicao(TabSheet1, QStringLiteral("EditRegiao"));
    EditRegiao->setText(QStringLiteral("us-east-1"));
    CheckBoxS3Caminho =
        NovaMarca(TabSheet1, QStringLiteral("CheckBoxS3Caminho"), QStringLiteral("Bucket no caminho (path-style)"));
    CheckBoxS3Caminho->setChecked(true);
    CheckBoxS3Caminho->setToolTip(QStringLiteral("Marcado: endpoint/bucket (Ceph, MinIO, Garage); desmarcado: "
                                                 "bucket.endpoint (AWS, Wasabi, B2)"));
    EditImutavelDias = NovaEdicao(TabSheet1, QStringLiteral("EditImutavelDias"));
    EditImutavelDias->setText(QStringLiteral("0"));
    EditImutavelDias->setToolTip(QStringLiteral("Object Lock: ninguém apaga nem troca o backup no bucket antes desses "
                                                "dias (o bucket precisa ter sido criado com Object Lock); 0 desliga"));
    MontarGrade(TabSheet1, {{CheckBoxCopiarServidor},
                            {CheckBoxModoPassivo},
                            {QStringLiteral("Protocolo"), ComboProtocolo},
                            {QStringLiteral("Host (Nome ou IP)"), EditHost},
                            {QStringLiteral("Pasta"), EditDiretorio},
                            {QStringLiteral("Usuário"), EditUsuario},
                            {QStringLiteral("Senha"), EditSenhaServidor},
                            {QStringLiteral("Região"), EditRegiao},
                            {CheckBoxS3Caminho},
                            {QStringLiteral("Imutável por (dias)"), EditImutavelDias}});
    // Has to follow MontarGrade, which creates the labels this call searches for.
    AplicarRotulosProtocolo();
    TabSheet2 = NovoNomeado<QWidget>(nullptr, QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Email"));
    CheckBoxEnviarEmail =
        NovaMarca(TabSheet2, QStringLiteral("CheckBoxEnviarEmail"), QStringLiteral("Enviar p/ Email"));
    EditEmailSenha = NovaEdicaoSenha(TabSheet2, QStringLiteral("EditEmailSenha"));
    EditEmailUsuario = NovaEdicao(TabSheet2, QStringLiteral("EditEmailUsuario"));
    EditEmailHost = NovaEdicao(TabSheet2, QStringLiteral("EditEmailHost"));
    EditEmails = NovaEdicao(TabSheet2, QStringLiteral("EditEmails"));
    EditDivdirAnexo = NovaEdicao(TabSheet2, QStringLiteral("EditDivdirAnexo"));
    CheckBoxAvisarFalha =
        NovaMarca(TabSheet2, QStringLiteral("CheckBoxAvisarFalha"), QStringLiteral("Avisar falhas por Email"));
    CheckBoxAvisarFalha->setToolTip(QStringLiteral("Quando a execução falhar, manda um aviso curto aos Emails pelo "
                                                   "servidor acima, mesmo sem \"Enviar p/ Email\""));
    MontarGrade(TabSheet2, {{CheckBoxEnviarEmail},
                            {CheckBoxAvisarFalha},
                            {QStringLiteral("Dividir Anexo (b)"), EditDivdirAnexo},
                            {QStringLiteral("Host (Nome ou IP)"), EditEmailHost},
                            {QStringLiteral("Emails"), EditEmails},
                            {QStringLiteral("Usuário"), EditEmailUsuario},
                            {QStringLiteral("Senha"), EditEmailSenha}});
    // Shows the e-mail page until MostrarJob selects the page stored in the job.
    PageControl1->setCurrentIndex(1);
    ButtonAgendar = NovoBotao(p6, QStringLiteral("ButtonAgendar"), QStringLiteral("&Agendar tarefa no windows"));
    ButtonHistorico = NovoBotao(p6, QStringLiteral("ButtonHistorico"), QStringLiteral("Hi&stórico"),
                                QStringLiteral("As execuções deste backup, do registro da primeira pasta de destino"));
    ButtonRestaurarBackup =
        NovoBotao(p6, QStringLiteral("ButtonRestaurarBackup"), QStringLiteral("Restaurar backup…"),
                  QStringLiteral("Abre um zip, 7z ou a primeira peça de um backup e restaura os bancos e arquivos "
                                 "escolhidos numa pasta, sem tocar nos bancos em uso"));
    CheckBoxRestore = NovaMarca(p6, QStringLiteral("CheckBoxRestore"), QStringLiteral("Restore ao Finalizar"));
    CheckBoxRestore->setToolTip(
        QStringLiteral("Marque esta opção se deseja que seja efetuado um Restore automaticamene no final do Backup"));
    CheckBoxVerificar = NovaMarca(p6, QStringLiteral("CheckBoxVerificar"), QStringLiteral("Verificar backups"));
    CheckBoxVerificar->setToolTip(
        QStringLiteral("Restaura cada backup num banco de rascunho, valida com o gfix e confere os registros de cada "
                       "tabela: a execução leva quase o tempo de um restore a mais e pede espaço livre do tamanho "
                       "da base na pasta Firebird do primeiro destino"));
    CheckBoxVerificar->setChecked(true);
    {
        auto *l = new QHBoxLayout(p6);
        l->setContentsMargins(4, 2, 4, 2);
        l->addWidget(PageControl1, 1);
        auto *dir = new QVBoxLayout;
        dir->addWidget(ButtonAgendar);
        dir->addWidget(ButtonHistorico);
        dir->addWidget(ButtonRestaurarBackup);
        dir->addWidget(CheckBoxRestore);
        dir->addWidget(CheckBoxVerificar);
        // Pushes the buttons and marks to the top of their column.
        dir->addStretch(1);
        l->addLayout(dir);
    }

    // 7: início, cancelamento, progresso e a linha de situação.
    QWidget *p7 = NovoNomeado<QWidget>(this, QStringLiteral("PanelIniciar"));
    ButtonIniciarzBackup = NovoBotao(p7, QStringLiteral("ButtonIniciarzBackup"), QStringLiteral("&Iniciar"),
                                     QStringLiteral("Iniciar o zBackup"));
    ButtonCancelarzBackup = NovoBotao(p7, QStringLiteral("ButtonCancelarzBackup"), QStringLiteral("&Cancelar"),
                                      QStringLiteral("Cancelar o zBackup"));
    ProgressBarzBackup = NovoNomeado<QProgressBar>(p7, QStringLiteral("ProgressBarzBackup"));
    ProgressBarzBackup->setTextVisible(false);
    {
        // Escondida no fim de uma execução, a barra guarda o lugar: os botões não se esticam.
        QSizePolicy p = ProgressBarzBackup->sizePolicy();
        p.setRetainSizeWhenHidden(true);
        ProgressBarzBackup->setSizePolicy(p);
    }
    Label7 = NovoRotulo(p7, QStringLiteral("Arquivos"), nullptr, QStringLiteral("Label7"));
    // Um caminho longo na linha de situação não alarga a janela para fora da tela, e a linha
    // guarda sempre a altura de uma linha de texto; um nome com "<" é texto, não HTML.
    Label7->setTextFormat(Qt::PlainText);
    Label7->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // With a fixed vertical policy, this minimum keeps the line's height even while the text is
    // empty.
    Label7->setMinimumHeight(Label7->fontMetrics().height());
    {
        auto *l = ColunaDoPainel(p7);
        auto *linha = new QHBoxLayout;
        linha->addWidget(ButtonIniciarzBackup);
        linha->addWidget(ButtonCancelarzBackup);
        linha->addWidget(ProgressBarzBackup, 1);
        l->addLayout(linha);
        l->addWidget(Label7);
    }

    // A ordem dos filhos é a ordem das chaves de um job novo; o divisor põe cada painel
    // inserido na frente dos outros, e as páginas trocam de lugar quando a atual muda.
    for (int i = 0; i < SplitterPaineis->count(); ++i)
        SplitterPaineis->widget(i)->raise();
    // Called once by hand, because the page was selected above before the signal was connected.
    OrdenarPaginas();
    connect(PageControl1, &QTabWidget::currentChanged, this, &TzfrmBackup::OrdenarPaginas);
    // Qt keeps handle 0, in front of the first panel, hidden, so naming starts at 1: five panels
    // give Splitter1 to Splitter4.
    for (int i = 1; i < SplitterPaineis->count(); ++i)
        SplitterPaineis->handle(i)->setObjectName(QStringLiteral("Splitter%1").arg(i));
    // Index 2 is PanelBackup, so the list of folders and files receives the extra height when the
    // window grows.
    SplitterPaineis->setStretchFactor(2, 1);
    // One starting height per panel, from top to bottom. QSplitter scales them to the space it
    // has, so their proportions are what counts.
    SplitterPaineis->setSizes({112, 64, 96, 64, 112});

    auto *janela = new QVBoxLayout(this);
    janela->setContentsMargins(2, 2, 2, 2);
    janela->setSpacing(2);
    // The splitter takes the window's spare height; the two panels under it keep their own.
    janela->addWidget(SplitterPaineis, 1);
    janela->addWidget(p6);
    janela->addWidget(p7);
}

// Routes edits to FChanged and clicks to their handlers. A new control whose value is saved in the
// job has to be added here, or changing it would not raise the save question on closing.
void TzfrmBackup::LigarEventos()
{
    for (QPlainTextEdit *m : {MemoLinhaComando, MemoBackup, MemoExclusao, EditDestino})
        connect(m, &QPlainTextEdit::textChanged, this, &TzfrmBackup::MarcarAlterado);
    // A senha do zip também é gravada no job: mudá-la conta como mudança.
    for (QLineEdit *e : {EditMascara, EditManterDias, EditSenhaZip, EditSenhaServidor, EditUsuario, EditHost,
                         EditDiretorio, EditEmailSenha, EditEmailUsuario, EditEmailHost, EditEmails, EditDivdirAnexo,
                         EditUrlMonitoramento, EditRegiao, EditImutavelDias})
        connect(e, &QLineEdit::textChanged, this, &TzfrmBackup::MarcarAlterado);
    for (QCheckBox *c : {CheckBoxDelLocal, CheckBoxHibernar, CheckBoxAvisarFalha, CheckBoxVerificar, CheckBoxS3Caminho})
        connect(c, &QCheckBox::toggled, this, &TzfrmBackup::MarcarAlterado);
    // These boxes go through CheckBoxServidorClick, which marks the change and also reapplies the
    // enabling rule.
    for (QCheckBox *c : {CheckBoxCopiarServidor, CheckBoxModoPassivo, CheckBoxEnviarEmail})
        connect(c, &QCheckBox::toggled, this, &TzfrmBackup::CheckBoxServidorClick);
    connect(CheckBoxUsar7Zip, &QCheckBox::toggled, this, &TzfrmBackup::CheckBoxUsar7ZipClick);
    // Two connections on one signal: Qt calls the slots in connection order, first marking the
    // change, then updating the boxes that depend on the protocol.
    connect(ComboProtocolo, &QComboBox::currentIndexChanged, this, &TzfrmBackup::MarcarAlterado);
    connect(ComboProtocolo, &QComboBox::currentIndexChanged, this, &TzfrmBackup::AplicarRegraFTP);

    connect(ButtonAdd, &QPushButton::clicked, this, &TzfrmBackup::ButtonAddClick);
    connect(ButtonDel, &QPushButton::clicked, this, &TzfrmBackup::ButtonDelClick);
    connect(ButtonProcurarDestino, &QToolButton::clicked, this, &TzfrmBackup::ButtonProcurarDestinoClick);
    connect(ButtonCancelarzBackup, &QPushButton::clicked, this, &TzfrmBackup::ButtonCancelarzBackupClick);
    // ExecutarBackup disconnects exactly this signal and slot during a run and connects them again
    // afterwards. Connected another way, for example through a lambda, the pair would not be found
    // and the run would return at once.
    connect(ButtonIniciarzBackup, &QPushButton::clicked, this, &TzfrmBackup::ButtonIniciarzBackupClick);
    connect(ButtonAgendar, &QPushButton::clicked, this, &TzfrmBackup::ButtonAgendarClick);
    connect(ButtonHistorico, &QPushButton::clicked, this, &TzfrmBackup::ButtonHistoricoClick);
    connect(ButtonRestaurarBackup, &QPushButton::clicked, this, &TzfrmBackup::ButtonRestaurarBackupClick);
    LigarConferenciaCampos();
}

// Takes no parameters, so signals with different arguments can share it. Values set by MostrarJob
// arrive here too, not just the user's edits.
void TzfrmBackup::MarcarAlterado() { FChanged = true; }

// Raising both in turn leaves TabSheet2 behind TabSheet1 in child order, whichever page was raised
// last. The visible page does not change, since the tab widget hides the other one.
void TzfrmBackup::OrdenarPaginas()
{
    TabSheet1->raise();
    TabSheet2->raise();
}

// The layout is the one record of which bases exist. The result is a separate list of pointers in
// layout order, so a caller may delete frames while going through it, but must not keep it after
// frames are removed.
QList<TfraFbBase *> TzfrmBackup::Bases() const
{
    QList<TfraFbBase *> r;
    // itemAt(i)->widget() is null for an item that is not a widget, and the cast then yields null
    // as well, so such items are skipped.
    for (int i = 0; i < FLayoutBases->count(); ++i)
        if (auto *q = qobject_cast<TfraFbBase *>(FLayoutBases->itemAt(i)->widget()))
            r << q;
    return r;
}

// Appends an empty frame at the end and returns it for filling. FConteudoBases owns it. FChanged
// is left alone here, because MostrarJob adds frames in the same way while loading.
TfraFbBase *TzfrmBackup::AdicionarBase()
{
    auto *q = new TfraFbBase(FConteudoBases);
    FLayoutBases->addWidget(q);
    // The connection goes away with the frame, so deleting a base needs no disconnect.
    connect(q, &TfraFbBase::Alterado, this, &TzfrmBackup::MarcarAlterado);
    // A child created after its parent became visible starts hidden, so it is shown explicitly.
    q->show();
    return q;
}

// Deleting a widget also takes it out of its layout, which would upset a loop over the layout
// itself; Bases() supplies a separate list to go through.
void TzfrmBackup::DestruirBases() { qDeleteAll(Bases()); }

void TzfrmBackup::ButtonAddClick()
{
    AdicionarBase();
    FChanged = true;
}

void TzfrmBackup::ButtonDelClick()
{
    // O usuário escolhe o quadro clicando numa das suas caixas.
    QWidget *foco = focusWidget();
    // With no focused widget in the window there is no way to tell which base is meant, so nothing
    // is deleted.
    if (!foco)
        return;
    // Looks one level up, so the boxes must be direct children of the frame. With the focus
    // elsewhere, such as in MemoBackup, the cast gives null and the click does nothing.
    auto *q = qobject_cast<TfraFbBase *>(foco->parentWidget());
    if (!q)
        return;
    delete q;
    // Set by hand, since the deleted frame can no longer report a change.
    FChanged = true;
}

void TzfrmBackup::ButtonProcurarDestinoClick()
{
    const std::optional<QString> pasta =
        zDialogos::EscolherPasta(QStringLiteral("Selecione o Diretório/Pasta:"), QString(), this, false);
    // A cancelled dialog changes nothing, and neither does a choice made while the memo has no
    // line to replace.
    if (!pasta || LinhasDoTexto(EditDestino->toPlainText()).isEmpty())
        return;
    TrocarLinhaDoMemo(EditDestino, 0, *pasta);
}

void TzfrmBackup::ButtonCancelarzBackupClick()
{
    // FExecucao remains after a run has ended, so its existence alone does not mean there is
    // something to cancel; the stage is asked as well.
    if (!FExecucao || !FExecucao->EmEtapaCancelavel())
        return;
    // Numa execução automática a pergunta seguraria a execução até alguém responder: quem
    // clicou está ali, e o clique basta.
    if (!FModoAutomatico
        && zDialogos::PerguntarSimNao(QStringLiteral("Cancelar zBackup?"), false, this) != zDialogos::Botao::Sim)
        return;
    FExecucao->Cancelar();
}

void TzfrmBackup::CheckBoxServidorClick()
{
    FChanged = true;
    AplicarRegraFTP();
}

// Decides which server controls can be edited. The S3 options need both the copy mark and the S3
// protocol: with the copy on and SFTP chosen, the host box is enabled and the region is not.
// Values in disabled boxes are kept, and JobDaJanela still reads them.
void TzfrmBackup::AplicarRegraFTP()
{
    const bool ftp = CheckBoxCopiarServidor->isChecked();
    for (QLineEdit *e : {EditHost, EditDiretorio, EditUsuario, EditSenhaServidor})
        e->setEnabled(ftp);
    ComboProtocolo->setEnabled(ftp);
    const bool s3 = UsaS3();
    for (QWidget *w : std::initializer_list<QWidget *>{EditRegiao, CheckBoxS3Caminho, EditImutavelDias})
        w->setEnabled(ftp && s3);
    // Depends on the protocol alone, so it can be set even while copying to the server is off.
    CheckBoxModoPassivo->setEnabled(!s3);
    // Refreshes the labels too, so a change of protocol updates texts and enabled state together.
    AplicarRotulosProtocolo();
}

// The signal also fires when MostrarJob changes the box, so loading a job that turns 7-Zip off
// shows the recommendation as well.
void TzfrmBackup::CheckBoxUsar7ZipClick()
{
    if (!CheckBoxUsar7Zip->isChecked())
        Label7->setText(QStringLiteral("A malvero recomenda a utilização do 7zip no backup."));
    FChanged = true;
}

void TzfrmBackup::FormKeyDown() { AbrirAjuda(QStringLiteral("zBackup.htm")); }

// Installed on the application, so it sees the events of other windows and of objects that are not
// widgets, and has to narrow them down before acting.
bool TzfrmBackup::eventFilter(QObject *_AObjeto, QEvent *_AEvento)
{
    // The type is tested first, because the cast to QKeyEvent is valid just for key events.
    if (_AEvento->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(_AEvento)->key() == Qt::Key_F1) {
        auto *w = qobject_cast<QWidget *>(_AObjeto);
        // A key press passes through the QWindow object before the widget; the cast gives null
        // there, so help opens once. isAncestorOf is false across windows, so F1 in a separate
        // dialog is left to that dialog.
        if (w && (w == this || isAncestorOf(w))) {
            FormKeyDown();
            // Consumes the key, so the focused control does not handle F1 as well.
            return true;
        }
    }
    return QWidget::eventFilter(_AObjeto, _AEvento);
}

void TzfrmBackup::showEvent(QShowEvent *_AEvento)
{
    QWidget::showEvent(_AEvento);
    // Showing the window again, for example after hiding it, must not reload the job over the
    // user's edits.
    if (FAtivada)
        return;
    // Depois que a janela aparece e o laço de mensagens roda, como a primeira ativação.
    QTimer::singleShot(0, this, [this] {
        // Tested again because the window may be shown twice, or IniciarJob called directly,
        // before the timer fires. IniciarJob sets the flag as its first step, so one load takes
        // place.
        if (!FAtivada)
            IniciarJob(QCoreApplication::arguments().mid(1));
    });
}

// Offers to save pending changes before the window closes. In automatic mode SalvarConfiguracao
// returns at once, so the close called at the end of a run goes through without a question.
void TzfrmBackup::closeEvent(QCloseEvent *_AEvento)
{
    if (FChanged) {
        try {
            SalvarConfiguracao();
        } catch (const std::exception &e) {
            // Não gravou: a janela fica aberta com as mudanças.
            TzAplicacao::MostrarExcecao(e);
            _AEvento->ignore();
            return;
        }
    }
    // Reached with nothing to save, after a successful save, or when the user declined to write.
    _AEvento->accept();
}
