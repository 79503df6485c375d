/*
 * Dialog that works out memory settings for firebird.conf from the machine, the server mode and
 * the database, shows them beside the current ones and writes them to the file. Ticking the server
 * box fills the fields by detection; the fields' change signals then lead to Calcular, which
 * rebuilds the proposal from whatever the controls hold. LerInfoBase brings the page size from the
 * database and LerConfAtual the values now in the file. FTemProposta links the two halves: it is
 * true only after a complete calculation, and saving depends on it. Many setters fire signals that
 * re-enter these methods, so the order of the assignments matters.
 */
#include "dbmender/zfrmFirebirdConf_U.h"
#include "shared/zDialogos.h"

#include "dbmender/zFirebirdConfArquivo.h"
#include "dbmender/zFirebirdConfCalculo.h"
#include "dbmender/zFirebirdInfoBase.h"
#include "platform/zConfiguracoes.h"
#include "platform/zFirebirdInstalacao.h"
#include "platform/zRecursosMaquina.h"
#include "shared/widgets/zControles.h"
#include "shared/zExcecao.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Both an entry of the page size list and the marker that ComboBoxPageSizeChange and LerInfoBase
// compare by text, so all of them have to use this constant.
const QString NaoSei = QStringLiteral("Não sei");
// The largest number the four-digit mask of zEditQuantCPU lets through. The limit is applied again
// when the list is built, because text set by code does not pass through the mask.
constexpr int MaximoCPUs = 9999;

// Caixa que só aceita o que casa com a máscara (expressão regular).
QLineEdit *EdicaoComMascara(QWidget *_APai, const QString &_ANome, const QString &_AMascara = {})
{
    QLineEdit *e = NovaEdicao(_APai, _ANome);
    // Without a mask the box takes any text. The box is the parent of the validator, so both are
    // destroyed together. A validator restrains typing, not setText, so the values filled in by
    // detection are not filtered.
    if (!_AMascara.isEmpty())
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(_AMascara), e));
    return e;
}

QLabel *novaNota(QWidget *_APai, const QString &_ATexto)
{
    auto *l = new QLabel(_ATexto, _APai);
    l->setWordWrap(true);
    // Starts from the label's own font so that only the slant changes and the size and family stay
    // those of the application.
    QFont f = l->font();
    f.setItalic(true);
    l->setFont(f);
    return l;
}

} // namespace

// The controls must exist before ligarEventos connects them. Connecting last also means that the
// initial texts set while building, such as the database path, do not fire LerInfoBase, so opening
// the dialog attempts no connection.
TzfrmFirebirdConf::TzfrmFirebirdConf(QWidget *_AOwner) : QDialog(_AOwner)
{
    setObjectName(QStringLiteral("zfrmFirebirdConf"));
    setWindowTitle(QStringLiteral("zfrmFirebirdConf"));
    setModal(true);
    montarControles();
    ligarEventos();
    resize(706, 642);
}

// The controls have this dialog as ancestor, and Qt destroys them with it.
TzfrmFirebirdConf::~TzfrmFirebirdConf() = default;

void TzfrmFirebirdConf::montarControles()
{
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(6, 6, 6, 6);
    auto *divisor = new QSplitter(Qt::Vertical, this);
    divisor->setObjectName(QStringLiteral("Splitter1"));
    divisor->setChildrenCollapsible(false);
    raiz->addWidget(divisor);

    // Parte de cima, rolável: a máquina, o servidor e a base.
    auto *rolagem = new QScrollArea(divisor);
    rolagem->setObjectName(QStringLiteral("ScrollBox1"));
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    auto *cima = new QWidget(rolagem);
    rolagem->setWidget(cima);
    auto *g = new QGridLayout(cima);
    g->setContentsMargins(2, 2, 2, 2);
    g->setVerticalSpacing(3);
    // Current row of the six-column grid. Each block places its controls on row l and then
    // advances it, so a row can be inserted without renumbering those below.
    int l = 0;

    zCheckBoxEhServidor = NovaMarca(cima, QStringLiteral("zCheckBoxEhServidor"),
                                    QStringLiteral("Esta máquina é o servidor do bando de dados firebird?"));
    zCheckBoxdedicado = NovaMarca(cima, QStringLiteral("zCheckBoxdedicado"), QStringLiteral("É dedicado só a isto?"));
    g->addWidget(zCheckBoxEhServidor, l, 0, 1, 4);
    g->addWidget(zCheckBoxdedicado, l, 4, 1, 2);
    ++l;

    zEditMemoria = EdicaoComMascara(cima, QStringLiteral("zEditMemoria"), QStringLiteral("[0-9]{0,12}"));
    // Takes a comma or a point as decimal mark: "12,5" and "12.5" both pass, with up to four
    // decimals.
    zEditPerc = EdicaoComMascara(cima, QStringLiteral("zEditPerc"), QStringLiteral("[0-9]{0,3}([.,][0-9]{0,4})?"));
    zEditPerc->setToolTip(QStringLiteral("para servidores dedicados ao firebird pode ser usado 80%"));
    zLabelMemFB = new QLabel(cima);
    zLabelMemFB->setObjectName(QStringLiteral("zLabelMemFB"));
    g->addWidget(NovoRotulo(cima, QStringLiteral("Memória Total (MB)"), zEditMemoria), l, 0);
    g->addWidget(zEditMemoria, l, 1);
    g->addWidget(NovoRotulo(cima, QStringLiteral("% para firebird"), zEditPerc), l, 2);
    g->addWidget(zEditPerc, l, 3);
    g->addWidget(zLabelMemFB, l, 4, 1, 2);
    ++l;

    zEditQuantCPU = EdicaoComMascara(cima, QStringLiteral("zEditQuantCPU"), QStringLiteral("[0-9]{0,4}"));
    zCheckListBoxCPU = new QListWidget(cima);
    zCheckListBoxCPU->setObjectName(QStringLiteral("zCheckListBoxCPU"));
    zCheckListBoxCPU->setFixedHeight(60);
    g->addWidget(NovoRotulo(cima, QStringLiteral("Quant CPU"), zEditQuantCPU), l, 0, Qt::AlignTop);
    g->addWidget(zEditQuantCPU, l, 1, Qt::AlignTop);
    g->addWidget(NovoRotulo(cima, QStringLiteral("Quant usar"), zCheckListBoxCPU), l, 2, Qt::AlignTop);
    g->addWidget(zCheckListBoxCPU, l, 3);
    g->addWidget(novaNota(cima, QStringLiteral("Quando tiver mais que um processador utilizar do segundo em diante, "
                                               "pois o sistema operacional usa o primeiro.")),
                 l, 4, 1, 2);
    ++l;

    zEditDirFB = EdicaoComMascara(cima, QStringLiteral("zEditDirFB"));
    g->addWidget(NovoRotulo(cima, QStringLiteral("Diretório Firebird"), zEditDirFB), l, 0);
    g->addWidget(zEditDirFB, l, 1, 1, 5);
    ++l;

    zEditArqFbConf = EdicaoComMascara(cima, QStringLiteral("zEditArqFbConf"));
    g->addWidget(NovoRotulo(cima, QStringLiteral("Arquivo Firebird.conf"), zEditArqFbConf), l, 0);
    g->addWidget(zEditArqFbConf, l, 1, 1, 5);
    ++l;
    g->addWidget(novaNota(cima, QStringLiteral("Este caminho é necessário para salvar configurações.")), l, 1, 1, 5);
    ++l;

    zEditServidor = EdicaoComMascara(cima, QStringLiteral("zEditServidor"));
    zEditPorta = EdicaoComMascara(cima, QStringLiteral("zEditPorta"), QStringLiteral("[0-9]{0,5}"));
    zEditArquivo = EdicaoComMascara(cima, QStringLiteral("zEditArquivo"));
    // O "c:\zmalvero\malvero.fdb" do Windows: a pasta da instalação aqui.
    zEditArquivo->setText(QStringLiteral("/opt/zmalvero/malvero.fdb"));
    zEditUsuario = EdicaoComMascara(cima, QStringLiteral("zEditUsuario"));
    zEditUsuario->setText(QStringLiteral("SYSDBA"));
    zEditSenha = NovaEdicaoSenha(cima, QStringLiteral("zEditSenha"));
    zEditSenha->setText(zConfiguracoes::SenhaAdministradorPadrao());
    g->addWidget(NovoRotulo(cima, QStringLiteral("Servidor"), zEditServidor), l, 0);
    g->addWidget(zEditServidor, l, 1);
    g->addWidget(NovoRotulo(cima, QStringLiteral("Porta"), zEditPorta), l, 2);
    g->addWidget(zEditPorta, l, 3);
    ++l;
    g->addWidget(NovoRotulo(cima, QStringLiteral("Arquivo"), zEditArquivo), l, 0);
    g->addWidget(zEditArquivo, l, 1, 1, 5);
    ++l;
    g->addWidget(NovoRotulo(cima, QStringLiteral("Usuário"), zEditUsuario), l, 0);
    g->addWidget(zEditUsuario, l, 1);
    g->addWidget(NovoRotulo(cima, QStringLiteral("Senha"), zEditSenha), l, 2);
    g->addWidget(zEditSenha, l, 3);
    ++l;
    zLabelInfoConexao = new QLabel(cima);
    zLabelInfoConexao->setObjectName(QStringLiteral("zLabelInfoConexao"));
    zLabelInfoConexao->setWordWrap(true);
    zLabelInfoConexao->setStyleSheet(QStringLiteral("color: #a00000;"));
    g->addWidget(zLabelInfoConexao, l, 1, 1, 5);
    ++l;
    g->addWidget(
        novaNota(cima, QStringLiteral("Configure onde está o servidor para possibilitar uma análise mais precisa.")), l,
        1, 1, 5);
    ++l;

    zCheckBoxClassic = NovaMarca(cima, QStringLiteral("zCheckBoxClassic"), QStringLiteral("Firebird Classic?"));
    zCheckBoxSuperClassic =
        NovaMarca(cima, QStringLiteral("zCheckBoxSuperClassic"), QStringLiteral("SuperClassic (um processo só)?"));
    zCheckBoxSuperClassic->setToolTip(QStringLiteral("No SuperClassic cada conexão tem o seu cache, mas o "
                                                     "TempCacheLimit vale para o processo inteiro."));
    // Classic starts unticked, and SuperClassic has meaning only under it. From here on the
    // Classic toggle handler enables and disables this box.
    zCheckBoxSuperClassic->setEnabled(false);
    g->addWidget(zCheckBoxClassic, l, 0);
    g->addWidget(zCheckBoxSuperClassic, l, 1);
    g->addWidget(novaNota(cima, QStringLiteral("Esta informação é essencial pois há diferença de configuração.")), l, 2,
                 1, 4);
    ++l;

    zEditQuantUsuario = EdicaoComMascara(cima, QStringLiteral("zEditQuantUsuario"), QStringLiteral("[0-9]{0,6}"));
    zLabelConectados = new QLabel(cima);
    zLabelConectados->setObjectName(QStringLiteral("zLabelConectados"));
    g->addWidget(NovoRotulo(cima, QStringLiteral("Quant Usuário"), zEditQuantUsuario), l, 0);
    g->addWidget(zEditQuantUsuario, l, 1);
    g->addWidget(zLabelConectados, l, 2, 1, 4);
    ++l;

    ComboBoxPageSize = new QComboBox(cima);
    ComboBoxPageSize->setObjectName(QStringLiteral("ComboBoxPageSize"));
    ComboBoxPageSize->setToolTip(QStringLiteral("O padrão anterior era 4096, mas estamos mudando para 8192."));
    ComboBoxPageSize->addItems({NaoSei, QStringLiteral("4096"), QStringLiteral("8192"), QStringLiteral("16384")});
    // Filling an empty combo selects its first entry, so the choice is undone here. With index -1
    // the text is empty, which is not "Não sei"; picking that entry is then a real change of
    // index, fires the signal and makes the dialog ask the database.
    ComboBoxPageSize->setCurrentIndex(-1);
    LabelBase = new QLabel(cima);
    LabelBase->setObjectName(QStringLiteral("LabelBase"));
    g->addWidget(NovoRotulo(cima, QStringLiteral("Tamanho página"), ComboBoxPageSize), l, 0);
    g->addWidget(ComboBoxPageSize, l, 1);
    g->addWidget(LabelBase, l, 2, 1, 4);
    ++l;
    g->addWidget(novaNota(cima, QStringLiteral("Utilizada para calcular a quantidade de páginas poder ser alocadas.")),
                 l, 1, 1, 5);
    ++l;
    // The empty last row takes the spare height, which keeps the rows above packed together at the
    // top.
    g->setRowStretch(l, 1);
    g->setColumnStretch(1, 2);
    g->setColumnStretch(3, 2);
    g->setColumnStretch(5, 3);

    // Parte de baixo: o que o arquivo tem agora e a proposta.
    auto *baixo = new QWidget(divisor);
    auto *v = new QVBoxLayout(baixo);
    v->setContentsMargins(2, 2, 2, 2);
    LabelFireBird = new QLabel(QStringLiteral("Versão: "), baixo);
    LabelFireBird->setObjectName(QStringLiteral("LabelFireBird"));
    LabelFireBird->setTextInteractionFlags(Qt::TextSelectableByMouse);
    v->addWidget(LabelFireBird);
    auto *atual = new QHBoxLayout;
    atual->addWidget(NovoRotulo(baixo, QStringLiteral("Configuração atual: ")), 0, Qt::AlignTop);
    LabelCfgAtual = new QLabel(baixo);
    LabelCfgAtual->setObjectName(QStringLiteral("LabelCfgAtual"));
    LabelCfgAtual->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Room for the five keys that LerConfAtual lists, so the layout does not jump when the file is
    // read.
    LabelCfgAtual->setMinimumHeight(LabelCfgAtual->fontMetrics().lineSpacing() * 5);
    LabelCfgAtual->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    atual->addWidget(LabelCfgAtual, 1);
    auto *salvar = new QVBoxLayout;
    ButtonSalvarConfiguracoes = new QPushButton(QStringLiteral("&Salvar Configurações"), baixo);
    ButtonSalvarConfiguracoes->setObjectName(QStringLiteral("ButtonSalvarConfiguracoes"));
    // Buttons in a QDialog are auto-default unless told otherwise; without this, Enter in a text
    // box could press Save.
    ButtonSalvarConfiguracoes->setAutoDefault(false);
    LabelButtonSalvarConfiguracoes =
        new QLabel(QStringLiteral("Depois de salvar é necessário reiniciar o Banco."), baixo);
    LabelButtonSalvarConfiguracoes->setObjectName(QStringLiteral("LabelButtonSalvarConfiguracoes"));
    LabelButtonSalvarConfiguracoes->setWordWrap(true);
    salvar->addWidget(ButtonSalvarConfiguracoes);
    salvar->addWidget(LabelButtonSalvarConfiguracoes);
    salvar->addStretch();
    atual->addLayout(salvar);
    v->addLayout(atual);
    v->addWidget(NovoRotulo(baixo, QStringLiteral("Configurações para o arquivo Firebird.Conf")));
    Memo1 = new QPlainTextEdit(baixo);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Mostra a proposta; o que se grava são os valores calculados, não o texto.
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    // As seis linhas da proposta cabem sem rolar.
    Memo1->setMinimumHeight(Memo1->fontMetrics().lineSpacing() * 6
                            + 2 * static_cast<int>(Memo1->document()->documentMargin()) + 2 * Memo1->frameWidth() + 2);
    v->addWidget(Memo1, 1);

    // A parte de cima com todo o espaço; a de baixo no mínimo, que mostra a proposta inteira.
    divisor->setStretchFactor(0, 1);
    divisor->setStretchFactor(1, 0);
    divisor->setSizes({642, 1});
    // There is no proposal yet; Calcular enables saving once there is one.
    habilitarSalvar(false);
}

// Inputs of the calculation recalculate at each change. Server, port, user and password do not
// enter the calculation, only the connection, so they are handled apart, when they lose focus.
void TzfrmFirebirdConf::ligarEventos()
{
    connect(zCheckBoxEhServidor, &QCheckBox::toggled, this, &TzfrmFirebirdConf::zCheckBoxServidorClick);
    connect(zCheckBoxdedicado, &QCheckBox::toggled, this, &TzfrmFirebirdConf::zCheckBoxServidorClick);
    connect(zEditMemoria, &QLineEdit::textChanged, this, &TzfrmFirebirdConf::zEditMemoriaChange);
    connect(zEditPerc, &QLineEdit::textChanged, this, &TzfrmFirebirdConf::zEditMemoriaChange);
    connect(zEditQuantCPU, &QLineEdit::textChanged, this, &TzfrmFirebirdConf::zEditQuantCPUChange);
    connect(zCheckListBoxCPU, &QListWidget::itemChanged, this, [this] { Calcular(); });
    // MarcarCPUs has to come before Calcular: the ticks depend on the mode, and they are changed
    // with signals blocked, so nothing else would recalculate. The SuperClassic tick is not
    // cleared when Classic goes off; modoServidor ignores it then.
    connect(zCheckBoxClassic, &QCheckBox::toggled, this, [this] {
        zCheckBoxSuperClassic->setEnabled(zCheckBoxClassic->isChecked());
        MarcarCPUs();
        Calcular();
    });
    connect(zCheckBoxSuperClassic, &QCheckBox::toggled, this, [this] { Calcular(); });
    connect(zEditQuantUsuario, &QLineEdit::textChanged, this, [this] { Calcular(); });
    connect(zEditDirFB, &QLineEdit::textChanged, this, [this] { Calcular(); });
    connect(ComboBoxPageSize, &QComboBox::currentIndexChanged, this, &TzfrmFirebirdConf::ComboBoxPageSizeChange);
    connect(zEditArquivo, &QLineEdit::textChanged, this, [this] {
        LerInfoBase();
        Calcular();
    });
    // Calcular comes last because it rebuilds the proposal and decides the Save button against the
    // new path.
    connect(zEditArqFbConf, &QLineEdit::textChanged, this, [this] {
        LerConfAtual();
        Calcular();
    });
    connect(ButtonSalvarConfiguracoes, &QPushButton::clicked, this, &TzfrmFirebirdConf::ButtonSalvarConfiguracoesClick);
    // Watched for loss of focus instead of for each keystroke, so a half-typed server or password
    // does not start a connection.
    for (QLineEdit *e : {zEditServidor, zEditPorta, zEditUsuario, zEditSenha})
        e->installEventFilter(this);
}

bool TzfrmFirebirdConf::eventFilter(QObject *_AObjeto, QEvent *_AEvento)
{
    // Saída do foco para outro controle desta janela (não a troca de janela nem um menu).
    if (_AEvento->type() == QEvent::FocusOut) {
        const Qt::FocusReason motivo = static_cast<QFocusEvent *>(_AEvento)->reason();
        if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason) {
            // Cheap when nothing changed: LerInfoBase returns early if the connection data are the
            // same and a page size is already chosen, so tabbing through the boxes does not
            // reconnect.
            LerInfoBase();
            Calcular();
        }
    }
    // The event goes on to the base class and is not swallowed here, so the box still handles its
    // own loss of focus.
    return QDialog::eventFilter(_AObjeto, _AEvento);
}

void TzfrmFirebirdConf::showEvent(QShowEvent *_AEvento)
{
    QDialog::showEvent(_AEvento);
    // Centres only the first time, so a dialog hidden and shown again stays where the user left
    // it.
    if (FCentralizada)
        return;
    FCentralizada = true;
    // The centre of the screen minus half the dialog gives the top left corner. With an available
    // area of 1920x1080 at the origin and a dialog of 706x642: (959, 539) - (352, 320) = (607,
    // 219).
    if (const QScreen *tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
}

// The button and the advice about restarting go together, so the advice is not highlighted while
// there is nothing to save.
void TzfrmFirebirdConf::habilitarSalvar(bool _AHabilitar)
{
    ButtonSalvarConfiguracoes->setEnabled(_AHabilitar);
    LabelButtonSalvarConfiguracoes->setEnabled(_AHabilitar);
}

// Classic is tested first: a SuperClassic tick left behind under an unticked Classic still reads
// as Super.
TzModoServidor TzfrmFirebirdConf::modoServidor() const
{
    if (!zCheckBoxClassic->isChecked())
        return TzModoServidor::Super;
    return zCheckBoxSuperClassic->isChecked() ? TzModoServidor::SuperClassic : TzModoServidor::Classic;
}

// The inverse of modoServidor. Each box that changes fires a calculation, so the order counts:
// going from Super to SuperClassic, the first tick still reads as Super because Classic is off,
// and once Classic is ticked the mode is SuperClassic at once, without passing through Classic.
// Setting a tick by code works on a disabled box too.
void TzfrmFirebirdConf::mostrarModo(TzModoServidor _AModo)
{
    zCheckBoxSuperClassic->setChecked(_AModo == TzModoServidor::SuperClassic);
    zCheckBoxClassic->setChecked(CachePorConexao(_AModo));
}

// Serves both boxes. With the server box ticked, toggling the dedicated one detects again, because
// the percentage depends on it; that overwrites memory, percentage and CPU count typed by hand.
// The two calls at the end are needed even after detection: a setText with the same text fires no
// signal, and the dedicated box also changes which CPUs are ticked.
void TzfrmFirebirdConf::zCheckBoxServidorClick()
{
    if (zCheckBoxEhServidor->isChecked()) {
        DetectarServidor();
        LerInfoBase();
    }
    MarcarCPUs();
    Calcular();
}

void TzfrmFirebirdConf::zEditMemoriaChange()
{
    Calcular();
    zLabelMemFB->setText(TextoMemoriaFirebird(zEditMemoria->text(), zEditPerc->text()));
}

void TzfrmFirebirdConf::zEditQuantCPUChange()
{
    // Text that gives no number counts as 0 and empties the list. The limit is applied in 64 bits,
    // before the conversion to int, so a large number cannot wrap around.
    const int n = static_cast<int>(std::clamp<int64_t>(LerInteiro(zEditQuantCPU->text()).value_or(0), 0, MaximoCPUs));
    {
        // Each setCheckState would fire itemChanged and with it a calculation per CPU over a
        // half-built list. The single calculation comes after the block, when the list is
        // complete.
        const QSignalBlocker bloqueio(zCheckListBoxCPU);
        zCheckListBoxCPU->clear();
        for (int i = 1; i <= n; ++i) {
            auto *item = new QListWidgetItem(QStringLiteral("CPU ") + QString::number(i), zCheckListBoxCPU);
            // The item can be ticked but not selected. It shows a check box only once it has a
            // check state, hence the explicit Unchecked that follows.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    }
    MarcarCPUs();
    Calcular();
}

// "Não sei" means asking the database. A size chosen by hand clears LabelBase, since the size no
// longer comes from the database named there. LerInfoBase changes the combo as well, so this
// method can run inside it.
void TzfrmFirebirdConf::ComboBoxPageSizeChange()
{
    if (ComboBoxPageSize->currentText() == NaoSei)
        LerInfoBase();
    else
        LabelBase->clear();
    Calcular();
}

void TzfrmFirebirdConf::DetectarServidor()
{
    // Bytes to MB: 8589934592 / 1048576 = 8192.
    zEditMemoria->setText(QString::number(zRecursosMaquina::MemoriaFisica() / 1048576));
    zEditPerc->setText(zCheckBoxdedicado->isChecked() ? QStringLiteral("80") : QStringLiteral("50"));
    QString f = zFirebirdInstalacao::DiretorioInstanciaFirebird();
    if (f.isEmpty()) {
        LabelFireBird->setText(QStringLiteral("Versão: Firebird não encontrado."));
    } else {
        // The tests below append "bin/..." straight to f, so it has to end in one slash;
        // "/opt/firebird//" becomes "/opt/firebird/".
        f.replace(QStringLiteral("//"), QStringLiteral("/"));
        zEditServidor->setText(QStringLiteral("LocalHost"));
        zEditDirFB->setText(f);
        const QString conf = zFirebirdInstalacao::ArquivoConfFirebird(f);
        // Firebird 2: o executável diz o modo; do 3 em diante, o ServerMode do firebird.conf.
        if (QFileInfo::exists(f + QStringLiteral("bin/fbserver")))
            mostrarModo(TzModoServidor::Super);
        else if (QFileInfo::exists(f + QStringLiteral("bin/fb_inet_server")))
            mostrarModo(TzModoServidor::Classic);
        else if (QFileInfo::exists(f + QStringLiteral("bin/fb_smp_server")))
            mostrarModo(TzModoServidor::SuperClassic);
        else if (const auto modo = ModoServidorPeloConf(conf))
            mostrarModo(*modo);
        // The mode is set before this because the defaults shown for absent keys depend on it. A
        // new path already fires LerConfAtual by signal; the direct call after it covers a path
        // that did not change, where no signal comes.
        zEditArqFbConf->setText(conf);
        LerConfAtual();
    }
    // A new count fires zEditQuantCPUChange, which rebuilds the CPU list.
    zEditQuantCPU->setText(QString::number(zRecursosMaquina::QuantidadeProcessadores()));
}

void TzfrmFirebirdConf::LerInfoBase()
{
    const QString nome = NomeBaseConexao(zEditServidor->text(), zEditPorta->text(), zEditArquivo->text());
    // Nothing to do when the connection is the one last tried and a page size is chosen. With "Não
    // sei" the database is asked again even if the data are the same.
    if (ComboBoxPageSize->currentText() != NaoSei && nome.compare(FConexaoBanco, Qt::CaseInsensitive) == 0
        && zEditUsuario->text().compare(FConexaoUsuario, Qt::CaseInsensitive) == 0
        && zEditSenha->text().compare(FConexaoSenha, Qt::CaseInsensitive) == 0)
        return;
    zLabelConectados->clear();
    LabelBase->clear();
    zLabelInfoConexao->clear();
    // Stored before the attempt, so a connection that failed is not tried again on each loss of
    // focus; it takes a change in the data or "Não sei" to repeat it.
    FConexaoBanco = nome;
    FConexaoUsuario = zEditUsuario->text();
    FConexaoSenha = zEditSenha->text();
    TzInfoBase info;
    try {
        // The wait cursor lives only inside the try block, so it is gone before the error text is
        // shown.
        const TzCursorEspera espera;
        info = LerInfoBaseFirebird(nome, FConexaoUsuario, FConexaoSenha);
    } catch (const EzErro &e) {
        zLabelInfoConexao->setText(e.Mensagem());
        return;
    }
    const auto n = info.Usuarios.size();
    // One entry is discounted: four users show "Agora tem: 3", and a list of none or one shows
    // nothing.
    zLabelConectados->setText(n < 2 ? QString() : QStringLiteral("Agora tem: ") + QString::number(n - 1));
    // Um tamanho fora da lista (1024, 2048, 32768) também é o do banco: entra na lista.
    const QString pagina = QString::number(info.PageSize);
    if (info.PageSize > 0 && ComboBoxPageSize->findText(pagina) < 0)
        ComboBoxPageSize->addItem(pagina);
    // A size of 0 is not added above, so if it is not found the index becomes -1 and the combo is
    // left empty. A change of index runs ComboBoxPageSizeChange right here, which clears
    // LabelBase; that is why the label is filled only afterwards, on the last line.
    ComboBoxPageSize->setCurrentIndex(ComboBoxPageSize->findText(pagina));
    LabelFireBird->setText(QStringLiteral("Versão: ") + info.Versao);
    LabelBase->setText(nome);
}

void TzfrmFirebirdConf::LerConfAtual()
{
    const QString arquivo = zEditArqFbConf->text();
    const bool existe = !arquivo.isEmpty() && QFileInfo(arquivo).isFile();
    // Saving needs both a file and a proposal. If the path is empty or is not a regular file, the
    // method stops with the values and the text of the previous reading untouched.
    habilitarSalvar(existe && FTemProposta);
    if (!existe)
        return;
    const QStringList linhas = TzArquivoConf::Ler(arquivo).Linhas();
    LabelCfgAtual->clear();

    QStringList exibicao;
    // Looks the key up in the lines already read, stores value and position in the two fields
    // passed by reference and returns the text to display. The default stands in for an absent
    // key.
    const auto ler = [&](const QString &_AChave, const QString &_APadrao, int64_t &_AValor, int64_t &_AIndice) {
        const TzChaveLida c = LerChave(linhas, _AChave, _APadrao);
        _AValor = c.Valor;
        _AIndice = c.Indice;
        return c.Exibicao;
    };
    // Sem a chave, o que o servidor usa de fato no modo marcado.
    const TzModoServidor modo = modoServidor();
    exibicao << ler(ChaveDefaultDbCachePages(), PadraoDefaultDbCachePages(modo), FAntDefaultDbCachePages,
                    FixDefaultDbCachePages);
    exibicao << ler(ChaveTempBlockSize(), QStringLiteral("1048576"), FAntSortMemBlockSize, FixSortMemBlockSize);
    exibicao << ler(ChaveTempCacheLimit(), PadraoTempCacheLimit(modo), FAntSortMemUpperLimit, FixSortMemUpperLimit);
    exibicao << ler(ChaveLockMemSize(), QStringLiteral("1048576"), FAntLockMemSize, FixLockMemSize);
    exibicao << ler(ChaveFileSystemCacheThreshold(), PadraoFileSystemCacheThreshold(), FAntFileSystemCacheThreshold,
                    FixFileSystemCacheThreshold);
    // A máscara de CPUs não é proposta nem mostrada; só se guarda o que o arquivo tem.
    ler(QStringLiteral("CpuAffinityMask"), QStringLiteral("1"), FAntCpuAffinityMask, FixCpuAffinityMask);
    LabelCfgAtual->setText(exibicao.join(QLatin1Char('\n')));

    // The file belongs to this machine, so the connection is pointed at it, with the port the file
    // gives or 3050, Firebird's default. These two boxes react only to loss of focus, so setting
    // them does not reconnect by itself.
    zEditServidor->setText(QStringLiteral("LocalHost"));
    ler(ChaveRemoteServicePort(), QStringLiteral("3050"), FAntRemoteServicePort, FixRemoteServicePort);
    zEditPorta->setText(QString::number(FAntRemoteServicePort));
}

// Replaces the ticks, including those the user made by hand. Signals stay blocked to avoid one
// calculation per item, so whoever calls this has to call Calcular afterwards.
void TzfrmFirebirdConf::MarcarCPUs()
{
    const QSignalBlocker bloqueio(zCheckListBoxCPU);
    const int n = zCheckListBoxCPU->count();
    for (int i = 0; i < n; ++i)
        zCheckListBoxCPU->item(i)->setCheckState(
            CPUMarcada(i, n, zCheckBoxClassic->isChecked(), zCheckBoxdedicado->isChecked()) ? Qt::Checked
                                                                                            : Qt::Unchecked);
}

// Withdraws the previous proposal before anything else, so each early return below leaves the memo
// empty and saving disabled instead of showing values from older inputs.
void TzfrmFirebirdConf::Calcular()
{
    Memo1->clear();
    habilitarSalvar(false);
    FTemProposta = false;
    // "CPU n" é o bit n-1 da máscara; sem nenhuma marcada não há proposta.
    int64_t mascara = 0;
    // Kept apart from the mask because CPUs from 64 up set no bit: with only "CPU 70" ticked the
    // mask is 0, yet a CPU was chosen.
    bool algumaCPU = false;
    for (int i = 0; i < zCheckListBoxCPU->count(); ++i) {
        if (zCheckListBoxCPU->item(i)->checkState() != Qt::Checked)
            continue;
        algumaCPU = true;
        // Stops before the sign bit of the 64-bit integer; shifting by 64 or more would be
        // undefined. Ticking CPU 1 and CPU 3 gives 1 + 4 = 5.
        if (i < 63)
            mascara |= int64_t(1) << i;
    }
    const QString memoria = zEditMemoria->text(), perc = zEditPerc->text(), pagina = ComboBoxPageSize->currentText(),
                  usuarios = zEditQuantUsuario->text();
    const TzModoServidor modo = modoServidor();
    const auto v = CalcularValores(memoria, perc, pagina, usuarios, modo);
    // O memo vazio diz o que falta para a proposta.
    Memo1->setPlaceholderText(DicaSemProposta(FaltasProposta(memoria, perc, pagina, usuarios, modo, algumaCPU, v)));
    if (!v)
        return;
    // These are the values that saving writes. They are stored even when no CPU is ticked, but
    // FTemProposta is still false at that point, so they cannot reach the file.
    FDefaultDbCachePages = v->DefaultDbCachePages;
    FSortMemBlockSize = v->SortMemBlockSize;
    FSortMemUpperLimit = v->SortMemUpperLimit;
    fLockMemSize = v->LockMemSize;
    FFileSystemCacheThreshold = v->FileSystemCacheThreshold;
    FCpuAffinityMask = mascara;
    if (!algumaCPU)
        return;
    Memo1->setPlainText(LinhasProposta(*v).join(QLatin1Char('\n')));
    FTemProposta = true;
    // Salvar pede também o arquivo: sem ele a cópia datada falharia.
    habilitarSalvar(QFileInfo(zEditArqFbConf->text()).isFile());
}

void TzfrmFirebirdConf::ButtonSalvarConfiguracoesClick()
{
    // Só com uma proposta completa: sem ela os valores seriam os de outra conta.
    if (!FTemProposta)
        return;
    const QString conf = zEditArqFbConf->text();
    // The copy comes before the file is read and changed: if it throws, the configuration has not
    // been touched.
    const QString copia = CopiarComData(conf, QDateTime::currentDateTime());
    // The file is read again at this moment, so lines edited elsewhere since it was last shown are
    // kept. The keys are changed in this object, and the file is written once, by Gravar.
    TzArquivoConf arquivo = TzArquivoConf::Ler(conf);
    GravarChave(arquivo, ChaveDefaultDbCachePages(), FDefaultDbCachePages);
    GravarChave(arquivo, ChaveTempBlockSize(), FSortMemBlockSize);
    GravarChave(arquivo, ChaveTempCacheLimit(), FSortMemUpperLimit);
    GravarChave(arquivo, ChaveLockMemSize(), fLockMemSize);
    // Sem ela, um cache grande faz o servidor abrir os bancos sem o cache do sistema (O_DIRECT).
    GravarChave(arquivo, ChaveFileSystemCacheThreshold(), FFileSystemCacheThreshold);
    arquivo.Gravar(conf);
    // Shows what the file now holds, read back from disk. The proposal is still valid, so the Save
    // button stays enabled.
    LerConfAtual();
    zDialogos::Informar(QStringLiteral("Configurações salvas em \"%1\".\r\nO arquivo anterior ficou em \"%2\".\r\n"
                                       "Reinicie o servidor Firebird para que valham.")
                            .arg(conf, copia),
                        zDialogos::Tipo::Informacao, this);
}
