/*
 * Runs a three-page repair wizard: choose the files, validate the database, then repair it and
 * show the log. The forward button goes through MoverGuardado, which asks zPageControl1Changing
 * for leave, switches the page and lets zPageControl1Change start the work of the new page. Other
 * buttons set the page index directly and so skip that guard and that work. The actions themselves
 * run in TzRecuperacaoBanco and TzReconstrucaoBanco, which receive the boxes' contents, the log
 * callbacks and the shared Caminhos through Contexto. The choice in RadioGroupTemErro decides
 * where page 1 leads.
 */
#include "dbmender/zfrmDbMender.h"

#include "dbmender/zCaminhosIniciais.h"
#include "dbmender/zConferirVersoes.h"
#include "dbmender/zDbMenderNomes.h"
#include "dbmender/zReconstrucaoBanco.h"
#include "dbmender/zRecuperacaoBanco.h"
#include "dbmender/zUtilCopiarUDFs.h"
#include "dbmender/zfrmFirebirdConf_U.h"
#include "dbmender/zfrmRelatorioRecuperacao.h"
#include "platform/zCaminhos.h"
#include "platform/zCarregarBiblioteca.h"
#include "platform/zConfiguracoes.h"
#include "platform/zFirebirdInstalacao.h"
#include "shared/widgets/zControles.h"
#include "shared/widgets/zRadioGroup.h"
#include "shared/zDialogos.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>

#include <memory>

namespace {

const QString ClienteFirebird = QString::fromLatin1(zFirebirdInstalacao::NomeClienteFirebird);
const QString FiltroBanco = QStringLiteral(
    "Bancos e backups Firebird (*.fdb *.FDB *.gdb *.GDB *.fbk *.FBK *.gbk *.GBK);;Todos os arquivos (*)");

// Usuário do Firebird sempre em maiúsculas, também quando colado.
class TzValidadorMaiusculas : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &_ATexto, int &) const override
    {
        // Rewrites the text in place and accepts it, so typing is not refused, just turned into
        // capitals.
        _ATexto = _ATexto.toUpper();
        return Acceptable;
    }
};

} // namespace

TzFrmVisual1::TzFrmVisual1(const QStringList &_AArgumentos, QWidget *_AParent)
    : QWidget(_AParent), FDirPrograma(zCaminhos::DirPrograma())
{
    setObjectName(QStringLiteral("zFrmVisual1"));
    // The order matters: the signals need the controls, and FormCreate needs the signals, since
    // the path it puts in zEditGDB must reach zEditGDBChange to set the buttons.
    MontarControles();
    LigarEventos();
    FormCreate(_AArgumentos);
}

void TzFrmVisual1::MontarControles()
{
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    zPageControl1 = new QTabWidget(this);
    zPageControl1->setObjectName(QStringLiteral("zPageControl1"));
    raiz->addWidget(zPageControl1, 1);

    // Página 0: arquivos, credenciais e as ações diretas.
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    auto *g = new QGridLayout(TabSheet1);
    g->setContentsMargins(8, 8, 8, 8);
    g->setVerticalSpacing(6);
    zEditGDB = NovaEdicao(
        TabSheet1, QStringLiteral("zEditGDB"), QStringLiteral("malvero.fdb"),
        QStringLiteral("caminho completo ou servidor/porta:caminho completo, podendo ser de base ou backup"));
    zSpeedButtonBancoDeDados = NovoBotaoProcurar(TabSheet1, QStringLiteral("zSpeedButtonBancoDeDados"));
    zEditgfix = NovaEdicao(TabSheet1, QStringLiteral("zEditgfix"), QStringLiteral("gfix"), QStringLiteral("gfix"));
    zSpeedButtonGfix = NovoBotaoProcurar(TabSheet1, QStringLiteral("zSpeedButtonGfix"));
    zEditgbak = NovaEdicao(TabSheet1, QStringLiteral("zEditgbak"), QStringLiteral("gbak"), QStringLiteral("gbak"));
    zSpeedButtonGbak = NovoBotaoProcurar(TabSheet1, QStringLiteral("zSpeedButtonGbak"));
    EditUsuario = NovaEdicao(TabSheet1, QStringLiteral("EditUsuario"), QStringLiteral("SYSDBA"));
    // The box is the validator's parent and deletes it with itself.
    EditUsuario->setValidator(new TzValidadorMaiusculas(EditUsuario));
    EditSenha = NovaEdicaoSenha(TabSheet1, QStringLiteral("EditSenha"));
    EditSenha->setText(zConfiguracoes::SenhaAdministradorPadrao());
    cBoxPageSize = new QComboBox(TabSheet1);
    cBoxPageSize->setObjectName(QStringLiteral("cBoxPageSize"));
    cBoxPageSize->setEditable(false);
    cBoxPageSize->addItems(
        {QStringLiteral("Manter o mesmo"), QStringLiteral("4096"), QStringLiteral("8192"), QStringLiteral("16384")});
    // Index 2 is "8192". Contexto passes both index and text to OpcaoPageSize, so reordering the
    // items affects it too.
    cBoxPageSize->setCurrentIndex(2);
    const QString dicaPageSize = QStringLiteral("Tamanho da pagina de dados, recomentado 8192");
    cBoxPageSize->setToolTip(dicaPageSize);

    // Row counter of the grid: the last widget of a row advances it with l++, so a new control
    // must go before that one.
    int l = 0;
    g->addWidget(NovoRotulo(TabSheet1, QStringLiteral("&Banco ou backup"), zEditGDB), l, 0);
    g->addWidget(zEditGDB, l, 1, 1, 3);
    g->addWidget(zSpeedButtonBancoDeDados, l++, 4);
    g->addWidget(NovoRotulo(TabSheet1, QStringLiteral("Gf&ix"), zEditgfix), l, 0);
    g->addWidget(zEditgfix, l, 1, 1, 3);
    g->addWidget(zSpeedButtonGfix, l++, 4);
    g->addWidget(NovoRotulo(TabSheet1, QStringLiteral("Gba&k"), zEditgbak), l, 0);
    g->addWidget(zEditgbak, l, 1, 1, 3);
    g->addWidget(zSpeedButtonGbak, l++, 4);
    g->addWidget(NovoRotulo(TabSheet1, QStringLiteral("&Usuário"), EditUsuario), l, 0);
    g->addWidget(EditUsuario, l, 1);
    g->addWidget(NovoRotulo(TabSheet1, QStringLiteral("&Senha"), EditSenha), l, 2);
    g->addWidget(EditSenha, l++, 3, 1, 2);
    auto *rotuloPage = NovoRotulo(TabSheet1, QStringLiteral("PageSi&ze"), cBoxPageSize);
    rotuloPage->setToolTip(dicaPageSize);
    g->addWidget(rotuloPage, l, 0);
    // A lista ocupa também a coluna do rótulo "Senha": assim a coluna do usuário não fica com a
    // largura da lista e sobra espaço para a senha inteira.
    g->addWidget(cBoxPageSize, l++, 1, 1, 2);
    // This empty row takes the spare height and keeps the action buttons at the bottom of the
    // page.
    g->setRowStretch(l++, 1);

    const QString dicaReconstruir = QStringLiteral("Criar um novo banco com indices e dados defragmentados.");
    ButtonReconstruir = NovoBotao(TabSheet1, QStringLiteral("ButtonReconstruir"),
                                  QStringLiteral("&Reconstruir ou restaurar"), dicaReconstruir);
    ButtonArrumar = NovoBotao(TabSheet1, QStringLiteral("ButtonArrumar"), QStringLiteral("Arrumar"));
    ButtonCopiaSegura =
        NovoBotao(TabSheet1, QStringLiteral("ButtonCopiaSegura"), QStringLiteral("&Copia segura"), dicaReconstruir);
    auto *acoes = new QHBoxLayout;
    acoes->addWidget(ButtonReconstruir);
    acoes->addWidget(ButtonArrumar);
    acoes->addWidget(ButtonCopiaSegura);
    g->addLayout(acoes, l, 0, 1, 5);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    // The tab title is not seen on a tab, as the bar is hidden below, but DefinirTitulo shows it
    // in the window title.
    zPageControl1->addTab(TabSheet1, QStringLiteral("Arquivos"));

    // Página 1: o veredito da validação.
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    auto *v = new QVBoxLayout(TabSheet3);
    v->setContentsMargins(8, 8, 8, 8);
    RadioGroupTemErro = new TzRadioGroup(QStringLiteral("Tem erro??"), TabSheet3);
    RadioGroupTemErro->setObjectName(QStringLiteral("RadioGroupTemErro"));
    // The order must match the enum Veredito: item 0 is Sim and item 1 is Nao.
    RadioGroupTemErro->DefinirItens({QStringLiteral("Sim"), QStringLiteral("Não")});
    v->addWidget(RadioGroupTemErro);
    v->addStretch(1);
    ButtonRepetir = NovoBotao(TabSheet3, QStringLiteral("ButtonRepetir"), QStringLiteral("Repetir"));
    ButtonBackupRestore =
        NovoBotao(TabSheet3, QStringLiteral("ButtonBackupRestore"), QStringLiteral("Backup/Restore"),
                  QStringLiteral("Criar um novo banco com índices e dados desfragmentados (Backup e Restore)"));
    auto *botoes3 = new QHBoxLayout;
    botoes3->addWidget(ButtonRepetir);
    botoes3->addStretch(1);
    botoes3->addWidget(ButtonBackupRestore);
    v->addLayout(botoes3);
    zPageControl1->addTab(TabSheet3, QStringLiteral("Verificar"));

    // Página 2: o log de execução.
    TabSheet4 = new QWidget;
    TabSheet4->setObjectName(QStringLiteral("TabSheet4"));
    auto *m = new QVBoxLayout(TabSheet4);
    m->setContentsMargins(2, 2, 2, 2);
    MemoResultado = new QPlainTextEdit(TabSheet4);
    MemoResultado->setObjectName(QStringLiteral("MemoResultado"));
    MemoResultado->setReadOnly(true);
    MemoResultado->setPlainText(TzRecuperacaoBanco::TextoInicial);
    m->addWidget(MemoResultado);
    zPageControl1->addTab(TabSheet4, QStringLiteral("Recuperar"));

    // As abas não aparecem: só os botões de baixo mudam de página.
    zPageControl1->tabBar()->hide();

    auto *barra = new QWidget(this);
    barra->setObjectName(QStringLiteral("PanelBotoes"));
    barra->setFixedHeight(41);
    auto *h = new QHBoxLayout(barra);
    h->setContentsMargins(6, 6, 6, 6);
    zButtonAnterior = NovoBotao(barra, QStringLiteral("zButtonAnterior"), QStringLiteral("<< &anterior"));
    zButtonProximo = NovoBotao(barra, QStringLiteral("zButtonProximo"), QStringLiteral("&próximo >>"));
    ButtonFirebirdConf = NovoBotao(barra, QStringLiteral("ButtonFirebirdConf"), QStringLiteral("&Firebird.Conf"));
    ButtonCopiarUDFs = NovoBotao(barra, QStringLiteral("ButtonCopiarUDFs"), QStringLiteral("Copiar &UDFs"));
    h->addWidget(zButtonAnterior);
    h->addWidget(zButtonProximo);
    h->addStretch(1);
    h->addWidget(ButtonFirebirdConf);
    h->addWidget(ButtonCopiarUDFs);
    raiz->addWidget(barra);

    resize(396, 299);
}

// The page change of zPageControl1 is deliberately absent from these connections: a direct
// setCurrentIndex therefore starts no validation or repair, and code that wants one calls
// zPageControl1Change.
void TzFrmVisual1::LigarEventos()
{
    connect(zEditGDB, &QLineEdit::textChanged, this, &TzFrmVisual1::zEditGDBChange);
    connect(zSpeedButtonBancoDeDados, &QToolButton::clicked, this, [this] { EscolherArquivo(zEditGDB, FiltroBanco); });
    connect(zSpeedButtonGfix, &QToolButton::clicked, this,
            [this] { EscolherArquivo(zEditgfix, QStringLiteral("gfix (gfix)")); });
    connect(zSpeedButtonGbak, &QToolButton::clicked, this,
            [this] { EscolherArquivo(zEditgbak, QStringLiteral("gbak (gbak)")); });
    connect(zButtonProximo, &QPushButton::clicked, this, &TzFrmVisual1::zButtonProximoClick);
    connect(zButtonAnterior, &QPushButton::clicked, this, &TzFrmVisual1::zButtonAnteriorClick);
    connect(ButtonRepetir, &QPushButton::clicked, this, &TzFrmVisual1::ButtonRepetirClick);
    connect(ButtonArrumar, &QPushButton::clicked, this, &TzFrmVisual1::ButtonArrumarClick);
    // The three buttons share one slot. The lambda holds its own copy of b, so the slot knows
    // which of them was pressed.
    for (QPushButton *b : {ButtonReconstruir, ButtonCopiaSegura, ButtonBackupRestore})
        connect(b, &QPushButton::clicked, this, [this, b] { ButtonReconstruirClick(b); });
    connect(ButtonFirebirdConf, &QPushButton::clicked, this, &TzFrmVisual1::ButtonFirebirdConfClick);
    connect(ButtonCopiarUDFs, &QPushButton::clicked, this, &TzFrmVisual1::ButtonCopiarUDFsClick);
}

void TzFrmVisual1::FormCreate(const QStringList &_AArgumentos)
{
    zPageControl1->setCurrentIndex(0);
    DefinirTitulo();
    const QString ferramentas = PastaFerramentasFirebird(zFirebirdInstalacao::DiretorioInstanciaFirebird());
    // Without an argument the initial text of the box stays and goes through CaminhoInicial just
    // the same.
    if (!_AArgumentos.isEmpty())
        zEditGDB->setText(_AArgumentos.first());
    // The Firebird tools folder comes before the program's own folder in the list handed to
    // CaminhoInicial.
    const QStringList pastas{ferramentas, FDirPrograma};
    zEditGDB->setText(CaminhoInicial(zEditGDB->text(), pastas, false));
    zEditgfix->setText(CaminhoInicial(zEditgfix->text(), pastas, true));
    zEditgbak->setText(CaminhoInicial(zEditgbak->text(), pastas, true));
    // Subtracts half the window from the centre of the usable area: for 396x299 on 1920x1080 that
    // is (959,539) minus (197,149), so the corner lands at (762,390).
    if (const QScreen *tela = screen())
        move(tela->availableGeometry().center() - rect().center());
}

void TzFrmVisual1::DefinirTitulo()
{
    setWindowTitle(QStringLiteral("Recuperar [") + zPageControl1->tabText(zPageControl1->currentIndex())
                   + QLatin1Char(']'));
}

void TzFrmVisual1::zEditGDBChange()
{
    // With a backup in the box there is nothing to validate, repair or copy. ButtonReconstruir is
    // left out on purpose, because it also restores backups.
    const bool banco = !EhBackup(zEditGDB->text());
    ButtonArrumar->setEnabled(banco);
    zButtonProximo->setEnabled(banco);
    ButtonCopiaSegura->setEnabled(banco);
}

void TzFrmVisual1::EscolherArquivo(QLineEdit *_ACaixa, const QString &_AFiltro)
{
    // With no file chosen the box keeps its text. A new path in zEditGDB fires textChanged, which
    // updates the buttons through zEditGDBChange.
    if (const auto escolhido = zDialogos::AbrirArquivo(_ACaixa->toolTip(), _ACaixa->text(), _AFiltro, this))
        _ACaixa->setText(*escolhido);
}

// Tells whether the current page may be left. It is called by MoverGuardado before the index
// changes, so currentIndex still names the page being left.
bool TzFrmVisual1::zPageControl1Changing()
{
    switch (zPageControl1->currentIndex()) {
    case 0:
        // Stops at the first missing file and puts the focus on its box, so the user corrects one
        // path at a time.
        for (QLineEdit *caixa : {zEditGDB, zEditgfix, zEditgbak}) {
            if (!ArquivoExiste(caixa->text())) {
                zDialogos::Informar(QStringLiteral("Arquivo ") + caixa->text() + QStringLiteral(" não existe."),
                                    zDialogos::Tipo::Aviso, this);
                caixa->setFocus();
                return false;
            }
        }
        // Runs after the file checks, so the two tools are known to exist when their versions are
        // compared.
        return ConferirVersoes();
    case 1:
        if (RadioGroupTemErro->ItemIndex() == Nenhum)
            return false;
        // The verdict is used up on leaving, so that an old answer does not let the user through
        // on the next visit.
        RadioGroupTemErro->DefinirItemIndex(Nenhum);
        return true;
    default:
        return true;
    }
}

// Starts the work of the page just shown: 1 validates, 2 repairs, 0 does nothing. It acts on
// currentIndex, so the index must be set before the call.
void TzFrmVisual1::zPageControl1Change()
{
    switch (zPageControl1->currentIndex()) {
    case 1:
        Validar();
        break;
    case 2:
        Recuperar();
        break;
    default:
        break;
    }
}

void TzFrmVisual1::MoverGuardado(int _APasso)
{
    if (!zPageControl1Changing())
        return;
    const int n = zPageControl1->count();
    // Adding n keeps the sum from going negative: with three pages, 0 - 1 + 3 gives page 2. Going
    // forward from page 2, (2 + 1 + 3) % 3 returns to page 0.
    zPageControl1->setCurrentIndex((zPageControl1->currentIndex() + _APasso + n) % n);
    zPageControl1Change();
}

void TzFrmVisual1::zButtonProximoClick()
{
    // The guard object runs on each way out, also by exception, so the title and the drawn page
    // match the index even when a repair fails halfway.
    const auto depois = qScopeGuard([this] {
        zPageControl1->currentWidget()->repaint();
        DefinirTitulo();
    });
    if (zPageControl1->currentIndex() != 1) {
        MoverGuardado(1);
        return;
    }
    // Read before moving, because zPageControl1Changing clears the choice. "Sim" leads on to the
    // repair, "Não" goes back to the files, and with no choice the page stays.
    const int veredito = RadioGroupTemErro->ItemIndex();
    if (veredito == Sim)
        MoverGuardado(1);
    else if (veredito == Nao)
        zPageControl1->setCurrentIndex(0);
    RadioGroupTemErro->DefinirItemIndex(Nenhum);
}

void TzFrmVisual1::zButtonAnteriorClick()
{
    // Same closing step as in zButtonProximoClick, for the moves made backwards.
    const auto depois = qScopeGuard([this] {
        zPageControl1->currentWidget()->repaint();
        DefinirTitulo();
    });
    // Going back to page 1 does not validate again. After ButtonArrumarClick the choice "Sim" is
    // still marked there, so the forward button leads to the repair once more.
    if (zPageControl1->currentIndex() == 2) {
        zPageControl1->setCurrentIndex(1);
    } else if (zPageControl1->currentIndex() == 1) {
        // Sempre volta, também sem veredito: com um backup na caixa a página não valida, e o
        // assistente ficaria preso nela.
        RadioGroupTemErro->DefinirItemIndex(Nenhum);
        zPageControl1->setCurrentIndex(0);
    }
}

// Runs the work of the current page again without moving, so it needs no verdict; on page 1 that
// is a new validation.
void TzFrmVisual1::ButtonRepetirClick() { zPageControl1Change(); }

void TzFrmVisual1::ButtonArrumarClick()
{
    // Comes before any change of state: if it throws, the page, the verdict and Caminhos stay as
    // they were.
    TzRecuperacaoBanco::ExigirBanco(zEditGDB->text());
    Caminhos.FGDBcp = zEditGDB->text();
    // Acts as if page 1 had found errors, then goes straight to page 2. The checks in
    // zPageControl1Changing are not part of this path.
    RadioGroupTemErro->DefinirItemIndex(Sim);
    zPageControl1->setCurrentIndex(2);
    zPageControl1Change();
}

// Takes a snapshot of the boxes, so it is built anew for each action. The callbacks hold this
// window and c.Caminhos points to its member, so the context must not outlive the window.
TzContextoDbMender TzFrmVisual1::Contexto()
{
    TzContextoDbMender c;
    c.Ferramentas.Gfix = zEditgfix->text();
    c.Ferramentas.Gbak = zEditgbak->text();
    c.Ferramentas.Usuario = EditUsuario->text();
    c.Ferramentas.Senha = EditSenha->text();
    c.Ferramentas.PageSize = OpcaoPageSize(cBoxPageSize->currentIndex(), cBoxPageSize->currentText());
    c.Log.Registrar = [this](const QString &_ATexto) { Registrar(_ATexto); };
    // Replacing the text moves the view to the top, hence the jump back to the end.
    c.Log.Substituir = [this](const QString &_ATexto) {
        MemoResultado->setPlainText(_ATexto);
        MostrarFimDoLog();
    };
    // repaint() draws at once, while update() would wait for the event loop, which an action in
    // progress may be holding up.
    c.Log.Repintar = [this] { MemoResultado->viewport()->repaint(); };
    c.Caminhos = &Caminhos;
    c.DirPrograma = FDirPrograma;
    c.MostrarRelatorio = [this](const TzRelatorioRecuperacao &_ARelatorio) {
        // The report is a child of this window, which deletes it at the latest along with itself.
        // show() does not wait for it to close, so the action goes on.
        auto *janela = new TzfrmRelatorioRecuperacao(_ARelatorio, this);
        janela->show();
    };
    return c;
}

void TzFrmVisual1::Registrar(const QString &_ATexto)
{
    QString t = _ATexto;
    // "\r\n" must be replaced first: the other way round, "a\r\nb" would become "a\n\nb", with an
    // empty line in the middle.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    MemoResultado->appendPlainText(t);
    MostrarFimDoLog();
}

void TzFrmVisual1::MostrarFimDoLog()
{
    // A última linha é o resultado; o começo continua acessível pela rolagem.
    MemoResultado->moveCursor(QTextCursor::End);
    MemoResultado->ensureCursorVisible();
}

void TzFrmVisual1::Validar()
{
    TzRecuperacaoBanco::ExigirBanco(zEditGDB->text());
    QString saida;
    {
        // The inner block ends the wait cursor before the message opens, and clears the old
        // verdict before the new run, so a failed run leaves none marked.
        TzCursorEspera espera;
        RadioGroupTemErro->DefinirItemIndex(Nenhum);
        saida = TzRecuperacaoBanco(Contexto()).Validar(zEditGDB->text());
    }
    // An empty output means that no error was found; whatever text comes back counts as errors and
    // sends the forward button to the repair.
    RadioGroupTemErro->DefinirItemIndex(saida.isEmpty() ? Nao : Sim);
    zDialogos::Informar(TzRecuperacaoBanco::MensagemValidacao(saida), zDialogos::Tipo::Simples, this);
}

void TzFrmVisual1::Recuperar()
{
    TzRecuperacaoBanco::ExigirBanco(zEditGDB->text());
    TzCursorEspera espera;
    TzRecuperacaoBanco(Contexto()).Recuperar(zEditGDB->text());
}

void TzFrmVisual1::ButtonReconstruirClick(QPushButton *_ABotao)
{
    // With a backup in the box both were disabled. zButtonProximo is needed to leave page 2 going
    // forward, and ButtonArrumarClick checks the path again through ExigirBanco.
    ButtonArrumar->setEnabled(true);
    zButtonProximo->setEnabled(true);
    // Shows the log without calling zPageControl1Change, which on page 2 would start a repair
    // instead of the rebuild.
    zPageControl1->setCurrentIndex(2);
    TzReconstrucaoBanco(Contexto()).Acao(_ABotao->text(), zEditGDB->text(), _ABotao == ButtonCopiaSegura);
}

// The "::" is required: the method has the same name as the free function and hides it inside the
// class.
bool TzFrmVisual1::ConferirVersoes() { return ::ConferirVersoes(zEditgfix->text(), zEditgbak->text(), this); }

void TzFrmVisual1::ButtonFirebirdConfClick()
{
    // The window is also a child of this one, but the unique_ptr deletes it on return, and Qt then
    // removes it from the parent's list.
    std::unique_ptr<TzfrmFirebirdConf> editor;
    try {
        editor = std::make_unique<TzfrmFirebirdConf>(this);
    } catch (const std::exception &) {
        // Como a cópia do cliente para gds32.dll no Windows: o cliente da pasta do programa
        // passa a ser o que o driver recebe. Sem ele, ou sem carregar, vale o primeiro erro.
        const QString cliente = FDirPrograma + ClienteFirebird;
        // The load gives back an error text, empty on success. The bare "throw" passes on the
        // exception already caught, not one about this library.
        if (!ArquivoExiste(cliente) || !zCarregarBiblioteca::CarregarGlobal(cliente).isEmpty())
            throw;
        // Second and last try; an exception from here goes to the caller.
        editor = std::make_unique<TzfrmFirebirdConf>(this);
    }
    editor->exec();
}

void TzFrmVisual1::ButtonCopiarUDFsClick()
{
    // A new object for each click, so the folders are listed again and files copied before are
    // filtered out.
    TzCopiarUDFs copiador;
    copiador.Executar();
}
