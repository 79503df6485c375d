/*
 * Exercises the backup window: its controls and defaults, layout, mouse and key input, the mark
 * for a changed job, the cancel button and the links between a run and the controls. The Janela
 * fixture builds a new window for each test; Abrir loads the default job and shows it, and
 * GravarJob saves the job so that a later edit can be seen through Alterado. Dialogs are answered
 * by Roteiro(), so a test sets the answer before the click that needs it. The URL opener and the
 * environment variable changed here belong to the whole process and are put back after use.
 */
#include "backup/janela/fraFbBase_U.h"
#include "backup/janela/zBackup_U.h"
#include "backup/janela/zContextoJanela.h"
#include "platform/zCaminhos.h"
#include "platform/zDesktop.h"
#include "shared/zUtilSistema.h"
#include "tests/comum/DialogosRoteiro.h"
#include "tests/comum/zTesteUtil.h"

#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <memory>

namespace {

using zDialogos::Botao;

// The window starts hidden, with no job and no databases. Tests that need a visible window or the
// default database call Abrir first; the others work on the bare window. The folder is declared
// before the window and so outlives it.
class Janela : public ComDialogos
{
protected:
    void SetUp() override
    {
        ComDialogos::SetUp();
        ASSERT_TRUE(FPasta.isValid());
        j = std::make_unique<TzfrmBackup>();
    }

    // O job gravado como está: nada mais a gravar.
    void GravarJob() { j->GravarConfiguracao(FPasta.filePath(QStringLiteral("job.zbk"))); }

    // Como no início do programa: carrega um job (inexistente: os padrões) e mostra a janela.
    void Abrir()
    {
        j->IniciarJob({FPasta.filePath(QStringLiteral("job.zbk"))});
        j->show();
        // Handles the events left pending by show(), so that tests reading positions and sizes see
        // the finished layout.
        QCoreApplication::processEvents();
    }

    // Looks a child up by objectName at any depth. EXPECT_NE is used because ASSERT macros work
    // only in functions returning void; a missing control is recorded as a failure and comes back
    // as null.
    template <typename T> T *Controle(const char *_ANome)
    {
        T *c = j->findChild<T *>(QLatin1String(_ANome));
        EXPECT_NE(c, nullptr) << _ANome;
        return c;
    }

    QTemporaryDir FPasta;
    std::unique_ptr<TzfrmBackup> j;
};

// O rótulo que leva ao controle (o "buddy"), ou vazio.
QString RotuloDe(QWidget *_AJanela, QWidget *_AControle)
{
    // Searches labels at any depth and takes the first one whose buddy is this control. The text
    // keeps its "&" shortcut marker, so the expected captions in the table carry it too.
    for (QLabel *l : _AJanela->findChildren<QLabel *>())
        if (l->buddy() == _AControle)
            return l->text();
    return {};
}

// Legenda de botões e marcas; de outros controles, o rótulo ligado a eles.
QString LegendaDe(QWidget *_AJanela, QWidget *_AControle)
{
    // QPushButton, QToolButton and QCheckBox all derive from QAbstractButton, so one cast covers
    // the three.
    if (auto *b = qobject_cast<QAbstractButton *>(_AControle))
        return b->text();
    if (auto *l = qobject_cast<QLabel *>(_AControle))
        return l->text();
    return RotuloDe(_AJanela, _AControle);
}

// Turns a control's content into text so that a single table column can hold defaults of different
// kinds: a checked box gives "1", and a tab control on its second page also gives "1". A type not
// handled here, such as a button or the progress bar, gives an empty string, which is why those
// rows have "" as default.
QString ValorDe(QWidget *_AControle)
{
    if (auto *c = qobject_cast<QCheckBox *>(_AControle))
        return c->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (auto *e = qobject_cast<QLineEdit *>(_AControle))
        return e->text();
    if (auto *m = qobject_cast<QPlainTextEdit *>(_AControle))
        return m->toPlainText();
    if (auto *t = qobject_cast<QTabWidget *>(_AControle))
        return QString::number(t->currentIndex());
    return {};
}

// One expected control. The name is the objectName used for the search, and the texts are UTF-8,
// converted with fromUtf8 before comparing. A field with nothing to expect holds "", which is
// still compared: a tooltip that appears on a control listed without one fails the test.
struct CasoControle
{
    const char *nome;
    const char *classe;
    const char *legenda; // legenda do botão ou texto do rótulo ligado ao controle
    const char *dica;
    const char *padrao;
};

// GoogleTest prints parameters with this operator, so a failure shows the control's name instead
// of the raw bytes of the row.
std::ostream &operator<<(std::ostream &_AS, const CasoControle &_AC) { return _AS << _AC.nome; }

// Used twice: each row becomes a ControleDaJanela test, and
// SetePaineisDeCimaParaBaixoSemSobreposicao goes through the same rows to check that visible
// controls fit in their parents. A row added here gets both checks.
const CasoControle Controles[] = {
    {"ScrollBoxFb", "QScrollArea", "Arquivos &Firebird para Backup (gbak.exe deve estar no Pasta do programa)", "", ""},
    {"ButtonAdd", "QPushButton", "Ad&icionar", "", ""},
    {"ButtonDel", "QPushButton", "Deleta&r", "", ""},
    {"MemoLinhaComando", "QPlainTextEdit", "&Linhas de Comando", "Linhas de comando para serem executadas", ""},
    {"MemoBackup", "QPlainTextEdit", "&Pastas/Arquivos para Backup",
     "Arquivos e/ou pastas para zBackup, uses _{nome} para dividir em mais arquivos.", "/opt/zmalvero/Usuario/"},
    {"MemoExclusao", "QPlainTextEdit", "Pastas/Arquivos para &EXCLUSÃO do zBackup",
     "Extensões ou arquivos para serem ignorados no zBackup (exemplo *.dcu), todos os arquivos *.dcu existentes "
     "nas pastas informadas acima serão ignorados",
     ""},
    {"EditDestino", "QPlainTextEdit", "Pastas &Destinos Backup", "", "/opt/zmalvero/Backup/"},
    {"ButtonProcurarDestino", "QToolButton", "...", "", ""},
    {"EditMascara", "QLineEdit", "Mascara nome arquivo:", "", "YYMMDDHHNN"},
    {"CheckBoxDelLocal", "QCheckBox", "Deletar backup da primeira linha do destino", "", "0"},
    {"EditSenhaZip", "QLineEdit", "Senha ZIP", "", ""},
    {"CheckBoxUsar7Zip", "QCheckBox", "Usar 7 Zip", "", "1"},
    {"CheckBoxHibernar", "QCheckBox", "Hibernar ao finalizar", "", "0"},
    {"ButtonAgendar", "QPushButton", "&Agendar tarefa no windows", "", ""},
    {"CheckBoxRestore", "QCheckBox", "Restore ao Finalizar",
     "Marque esta opção se deseja que seja efetuado um Restore automaticamene no final do Backup", "0"},
    {"PageControl1", "QTabWidget", "", "", "1"},
    {"CheckBoxCopiarServidor", "QCheckBox", "Copiar p/ Servidor FTP", "", "0"},
    {"CheckBoxModoPassivo", "QCheckBox", "Modo Passivo", "", "0"},
    {"EditHost", "QLineEdit", "Host (Nome ou IP)", "", ""},
    {"EditDiretorio", "QLineEdit", "Pasta", "", ""},
    {"EditUsuario", "QLineEdit", "Usuário", "", ""},
    {"EditSenhaServidor", "QLineEdit", "Senha", "", ""},
    {"CheckBoxEnviarEmail", "QCheckBox", "Enviar p/ Email", "", "0"},
    {"EditEmailHost", "QLineEdit", "Host (Nome ou IP)", "", ""},
    {"EditEmails", "QLineEdit", "Emails", "", ""},
    {"EditEmailUsuario", "QLineEdit", "Usuário", "", ""},
    {"EditEmailSenha", "QLineEdit", "Senha", "", ""},
    {"EditDivdirAnexo", "QLineEdit", "Dividir Anexo (b)", "", ""},
    {"ButtonIniciarzBackup", "QPushButton", "&Iniciar", "Iniciar o zBackup", ""},
    {"ButtonCancelarzBackup", "QPushButton", "&Cancelar", "Cancelar o zBackup", ""},
    {"ProgressBarzBackup", "QProgressBar", "", "", ""},
    {"Label7", "QLabel", "Arquivos", "", ""},
};

// Doesn't use the Janela fixture: the test builds its own window and loads no job, so the defaults
// it compares are the ones the constructor leaves.
class ControleDaJanela : public ::testing::TestWithParam<CasoControle>
{
};

TEST_P(ControleDaJanela, NomeTipoLegendaDicaEPadrao)
{
    const CasoControle c = GetParam();
    TzfrmBackup j;
    QWidget *w = j.findChild<QWidget *>(QLatin1String(c.nome));
    ASSERT_NE(w, nullptr);
    // className() gives the class the object really has, so a subclass with its own Q_OBJECT in
    // place of the plain Qt control would fail here.
    EXPECT_STREQ(w->metaObject()->className(), c.classe);
    EXPECT_EQ(LegendaDe(&j, w), QString::fromUtf8(c.legenda));
    EXPECT_EQ(w->toolTip(), QString::fromUtf8(c.dica));
    EXPECT_EQ(ValorDe(w), QString::fromUtf8(c.padrao));
}

INSTANTIATE_TEST_SUITE_P(Tabela, ControleDaJanela, ::testing::ValuesIn(Controles));

TEST_F(Janela, CriarAJanelaRegistraOTipoDoJob)
{
    // O SetUp já criou uma janela.
    const QString desktop = zDesktop::PastaDadosUsuario() + QStringLiteral("/applications/")
                            + zDesktop::NomeArquivos(QStringLiteral("zBackup")) + QStringLiteral(".desktop");
    const QString texto = QString::fromUtf8(zTesteUtil::Ler(desktop));
    // The entry must hold the program's path and "%f", the desktop-entry code that is replaced by
    // the file being opened; that is how a job opened from the file manager reaches the program as
    // an argument.
    EXPECT_TRUE(texto.contains(zCaminhos::CaminhoPrograma())) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("%f"))) << texto.toStdString();
}

TEST_F(Janela, FalhaNoRegistroDoTipoNaoImpedeAJanela)
{
    // Pasta de dados que é um arquivo: o registro falha e a janela abre igual, sem mensagem.
    const QByteArray dados = qgetenv("XDG_DATA_HOME");
    const QString arquivo = FPasta.filePath(QStringLiteral("nao-e-pasta"));
    zTesteUtil::Gravar(arquivo, "x");
    qputenv("XDG_DATA_HOME", QFile::encodeName(arquivo));
    // Proves first that registration does fail with this folder. Without it, the no-throw check
    // below could pass with nothing having gone wrong.
    EXPECT_ANY_THROW(RegistrarExtensao(QString(), QStringLiteral("zBackup"), zCaminhos::CaminhoPrograma(),
                                       QStringLiteral("zbk"), QString()));
    std::unique_ptr<TzfrmBackup> k;
    EXPECT_NO_THROW(k = std::make_unique<TzfrmBackup>());
    // Put back before the ASSERT, which can leave the test early and would pass the broken folder
    // on to later tests.
    qputenv("XDG_DATA_HOME", dados);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->objectName(), QStringLiteral("zfrmBackup"));
}

TEST_F(Janela, FormaDaJanelaPaginasEFoco)
{
    EXPECT_EQ(j->objectName(), QStringLiteral("zfrmBackup"));
    EXPECT_EQ(j->windowTitle(), QStringLiteral("Malvero - Backup"));
    // 777 por 639 onde a tela tem lugar; numa menor, a janela cabe nela com a barra de título.
    const QRect area = j->screen()->availableGeometry();
    // Width and height are limited separately, then raised to the minimum size hint. With an
    // available area of 1024 by 600 the result is 777 by 568, because 600 - 32 is less than 639,
    // unless the hint asks for more.
    EXPECT_EQ(j->size(), QSize(777, 639).boundedTo(area.size() - QSize(0, 32)).expandedTo(j->minimumSizeHint()));
    EXPECT_GE(j->y(), area.top());
    // QRect::bottom() is the last row inside the area, one less than top plus height, hence the +
    // 1. In an area that starts at 0 and is 768 high, bottom() is 767 and the window may end at
    // 768.
    EXPECT_LE(j->y() + j->height(), area.bottom() + 1);
    // Começa sem bases: a carga do job é que as cria.
    EXPECT_TRUE(j->Bases().isEmpty());
    EXPECT_EQ(j->focusWidget(), j->MemoBackup);

    for (QPlainTextEdit *m : {j->MemoLinhaComando, j->MemoBackup, j->MemoExclusao, j->EditDestino})
        EXPECT_EQ(m->lineWrapMode(), QPlainTextEdit::NoWrap) << m->objectName().toStdString();
    for (QLineEdit *s : {j->EditSenhaZip, j->EditSenhaServidor, j->EditEmailSenha})
        EXPECT_EQ(s->echoMode(), QLineEdit::Password) << s->objectName().toStdString();
    // Delete removes the frame that holds the focus. If a click on the button took the focus for
    // itself, no frame would be chosen any more, so both buttons must refuse it.
    EXPECT_EQ(j->ButtonAdd->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(j->ButtonDel->focusPolicy(), Qt::NoFocus);

    EXPECT_EQ(j->PageControl1->tabPosition(), QTabWidget::West);
    ASSERT_EQ(j->PageControl1->count(), 2);
    EXPECT_EQ(j->PageControl1->widget(0), j->TabSheet1);
    // The space after "FTP" is part of the expected text, as the comparison is exact.
    EXPECT_EQ(j->PageControl1->tabText(0), QStringLiteral("FTP "));
    EXPECT_EQ(j->PageControl1->widget(1), j->TabSheet2);
    EXPECT_EQ(j->PageControl1->tabText(1), QStringLiteral("Email"));
    // The list type is written out because the pointers are of different classes, QCheckBox and
    // QLineEdit, and the compiler can't deduce a common one.
    for (QWidget *w : std::initializer_list<QWidget *>{j->CheckBoxCopiarServidor, j->CheckBoxModoPassivo, j->EditHost,
                                                       j->EditDiretorio, j->EditUsuario, j->EditSenhaServidor})
        EXPECT_TRUE(j->TabSheet1->isAncestorOf(w)) << w->objectName().toStdString();
    for (QWidget *w : std::initializer_list<QWidget *>{j->CheckBoxEnviarEmail, j->EditEmailHost, j->EditEmails,
                                                       j->EditEmailUsuario, j->EditEmailSenha, j->EditDivdirAnexo})
        EXPECT_TRUE(j->TabSheet2->isAncestorOf(w)) << w->objectName().toStdString();
}

TEST_F(Janela, SetePaineisDeCimaParaBaixoSemSobreposicao)
{
    Abrir();
    const char *const nomes[] = {"PanelFirebird", "PanelLinhaComando", "PanelBackup", "PanelExclusao",
                                 "PanelDestino",  "PanelEnvio",        "PanelIniciar"};
    // Starts at -1 so that a first panel at row 0 passes; from then on it holds the last row of
    // the panel above.
    int fim = -1;
    for (const char *n : nomes) {
        auto *p = Controle<QWidget>(n);
        ASSERT_NE(p, nullptr);
        // Five of the panels sit inside the splitter and two don't, so their own coordinates can't
        // be compared. mapTo brings them all to the window's coordinates.
        const QRect r(p->mapTo(j.get(), QPoint(0, 0)), p->size());
        EXPECT_GE(r.top(), fim) << n;
        // A panel squeezed to almost nothing would still be in the right order, so a minimum
        // height is required as well.
        EXPECT_GT(r.height(), 20) << n;
        EXPECT_TRUE(j->rect().contains(r)) << n;
        fim = r.bottom();
    }
    // Cada controle cabe inteiro no seu painel (nada cortado a 777 por 639).
    for (const CasoControle &c : Controles) {
        QWidget *w = Controle<QWidget>(c.nome);
        // Controls on the tab page that isn't showing are skipped, since their geometry says
        // nothing about what the user sees. After the load that is the FTP page, as the default
        // index is 1.
        if (!w->isVisible())
            continue;
        // An explicit minimum wins in each direction; the size hint counts only where none is set.
        // With minimumWidth() at 75 the limit is 75, even if the hint is larger; with 0 the hint
        // is used.
        const QSize minimo(w->minimumWidth() > 0 ? w->minimumWidth() : w->minimumSizeHint().width(),
                           w->minimumHeight() > 0 ? w->minimumHeight() : w->minimumSizeHint().height());
        EXPECT_GE(w->height(), minimo.height()) << c.nome;
        EXPECT_GE(w->width(), minimo.width()) << c.nome;
        // geometry() is already in the parent's coordinates, so this check needs no mapping.
        EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry())) << c.nome;
    }
}

// Arrasta com o botão esquerdo apertado, como o usuário.
void Arrastar(QWidget *_AW, int _ADy)
{
    const QPoint a = _AW->rect().center();
    const QPoint b = a + QPoint(0, _ADy);
    QMouseEvent aperta(QEvent::MouseButtonPress, a, _AW->mapToGlobal(a), Qt::LeftButton, Qt::LeftButton, {});
    // A move isn't caused by a button, so the button is NoButton while the held buttons still
    // include the left one. Without the held button this would be plain hovering, not a drag. The
    // release below is the reverse: left as the cause, none held.
    QMouseEvent move(QEvent::MouseMove, b, _AW->mapToGlobal(b), Qt::NoButton, Qt::LeftButton, {});
    QMouseEvent solta(QEvent::MouseButtonRelease, b, _AW->mapToGlobal(b), Qt::LeftButton, Qt::NoButton, {});
    // sendEvent delivers at once, without the event queue, so the caller can read the new sizes as
    // soon as this function returns.
    QCoreApplication::sendEvent(_AW, &aperta);
    QCoreApplication::sendEvent(_AW, &move);
    QCoreApplication::sendEvent(_AW, &solta);
}

// Clique na caixa de marcar (o centro de uma marca larga fica fora da área de clique).
void Marcar(QCheckBox *_AC) { QTest::mouseClick(_AC, Qt::LeftButton, {}, QPoint(6, _AC->height() / 2)); }

TEST_F(Janela, QuatroDivisoresRedimensionamOsPaineis)
{
    Abrir();
    QSplitter *s = j->SplitterPaineis;
    ASSERT_EQ(s->count(), 5);
    EXPECT_EQ(s->orientation(), Qt::Vertical);
    const char *const paineis[] = {"PanelFirebird", "PanelLinhaComando", "PanelBackup", "PanelExclusao",
                                   "PanelDestino"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(s->widget(i)->objectName(), QLatin1String(paineis[i]));
    // Handle i lies between widgets i - 1 and i. QSplitter also has a handle 0, which stays
    // hidden, so five panels give four usable dividers, 1 to 4.
    for (int i = 1; i <= 4; ++i) {
        QSplitterHandle *h = s->handle(i);
        EXPECT_EQ(h->objectName(), QStringLiteral("Splitter%1").arg(i));
        // Para cima o painel de cima encolhe e o de baixo cresce; para baixo, o contrário.
        const QList<int> antes = s->sizes();
        // For divisor 2, dragging up by 12 takes 12 from the panel at index 1 and gives 12 to the
        // one at index 2. Dragging back restores the starting sizes, so the next divider begins
        // from the same layout.
        Arrastar(h, -12);
        const QList<int> subiu = s->sizes();
        EXPECT_EQ(subiu[i - 1], antes[i - 1] - 12) << "divisor " << i;
        EXPECT_EQ(subiu[i], antes[i] + 12) << "divisor " << i;
        Arrastar(h, 12);
        EXPECT_EQ(s->sizes(), antes) << "divisor " << i;
    }
}

TEST_F(Janela, AdicionarEmpilhaEmbaixoEMarcaAlterado)
{
    Abrir();
    ASSERT_EQ(j->Bases().size(), 1);
    // The load creates one default database without marking the job, so the mark checked after the
    // clicks comes from the clicks.
    EXPECT_FALSE(j->Alterado());
    QTest::mouseClick(j->ButtonAdd, Qt::LeftButton);
    QTest::mouseClick(j->ButtonAdd, Qt::LeftButton);
    QCoreApplication::processEvents();
    const QList<TfraFbBase *> bases = j->Bases();
    ASSERT_EQ(bases.size(), 3);
    EXPECT_TRUE(j->Alterado());
    // Each frame must begin at or below the end of the one before it, so new frames go to the
    // bottom and don't overlap.
    for (int i = 1; i < bases.size(); ++i)
        EXPECT_GE(bases[i]->y(), bases[i - 1]->y() + bases[i - 1]->height()) << i;
    for (TfraFbBase *b : bases) {
        // The frames must belong to the scroll area's inner widget; placed elsewhere in the window
        // they wouldn't scroll with the list.
        EXPECT_TRUE(j->ScrollBoxFb->widget()->isAncestorOf(b));
        EXPECT_TRUE(b->objectName().isEmpty());
        EXPECT_EQ(b->EditBase->text(), QStringLiteral("Malvero"));
    }
}

TEST_F(Janela, DeletarTiraOQuadroDoFocoESoEle)
{
    Abrir();
    j->AdicionarBase()->EditBase->setText(QStringLiteral("segunda"));
    j->AdicionarBase()->EditBase->setText(QStringLiteral("terceira"));
    // Saving here clears the mark set by the two new frames and their texts, so the check after
    // the first Delete speaks only of that click.
    GravarJob();

    // Foco na lista de pastas: nenhum quadro sai.
    j->MemoBackup->setFocus();
    QTest::mouseClick(j->ButtonDel, Qt::LeftButton);
    EXPECT_EQ(j->Bases().size(), 3);
    EXPECT_FALSE(j->Alterado());

    // O clique numa caixa do quadro o escolhe.
    QTest::mouseClick(j->Bases()[1]->EditUser, Qt::LeftButton);
    QTest::mouseClick(j->ButtonDel, Qt::LeftButton);
    ASSERT_EQ(j->Bases().size(), 2);
    EXPECT_TRUE(j->Alterado());
    // The order was Malvero, segunda, terceira, and the click fell on index 1. The two that remain
    // keep their order, with terceira moving up to index 1.
    EXPECT_EQ(j->Bases()[0]->EditBase->text(), QStringLiteral("Malvero"));
    EXPECT_EQ(j->Bases()[1]->EditBase->text(), QStringLiteral("terceira"));

    // Todos podem sair: o job fica sem bases.
    for (int i = 0; i < 2; ++i) {
        // Index 0 is used in both rounds because the next frame moves into first place, and
        // Bases() is read again since the list has changed.
        j->Bases()[0]->EditServidor->setFocus();
        QTest::mouseClick(j->ButtonDel, Qt::LeftButton);
    }
    EXPECT_TRUE(j->Bases().isEmpty());
}

TEST_F(Janela, ProcurarDestinoTrocaSoAPrimeiraLinha)
{
    j->EditDestino->setPlainText(QStringLiteral("/backup/local/\n/mnt/rede/"));
    GravarJob();
    Roteiro().ResponderArquivo(QStringLiteral("/mnt/escolhida"));
    QTest::mouseClick(j->ButtonProcurarDestino, Qt::LeftButton);
    // The chosen folder goes in exactly as the dialog gave it, with no slash added, although the
    // old line ended in one. The second destination is untouched.
    EXPECT_EQ(j->EditDestino->toPlainText(), QStringLiteral("/mnt/escolhida\n/mnt/rede/"));
    EXPECT_TRUE(j->Alterado());
    ASSERT_EQ(Roteiro().dialogos.size(), 1);
    EXPECT_EQ(Roteiro().dialogos[0].modo, zDialogos::DialogoArquivo::Modo::Pasta);
    EXPECT_EQ(Roteiro().dialogos[0].titulo, QStringLiteral("Selecione o Diretório/Pasta:"));
    EXPECT_FALSE(Roteiro().dialogos[0].criarPasta) << "o seletor do destino não oferece criar pasta";
}

TEST_F(Janela, ProcurarDestinoCanceladoOuSemLinhaNaoMuda)
{
    GravarJob();
    // An empty optional stands for a dialog the user cancelled.
    Roteiro().ResponderArquivo(std::nullopt);
    QTest::mouseClick(j->ButtonProcurarDestino, Qt::LeftButton);
    EXPECT_EQ(j->EditDestino->toPlainText(), QStringLiteral("/opt/zmalvero/Backup/"));
    EXPECT_FALSE(j->Alterado());

    // Emptying the field is itself a change, so the job is saved again before the click. With no
    // first line to replace, even an accepted folder leaves the field empty and the job unmarked.
    j->EditDestino->clear();
    GravarJob();
    Roteiro().ResponderArquivo(QStringLiteral("/mnt/escolhida"));
    QTest::mouseClick(j->ButtonProcurarDestino, Qt::LeftButton);
    EXPECT_TRUE(j->EditDestino->toPlainText().isEmpty());
    EXPECT_FALSE(j->Alterado());
}

TEST_F(Janela, EdicoesMarcamOJobAlterado)
{
    Abrir();
    for (QWidget *w : std::initializer_list<QWidget *>{
             j->MemoLinhaComando, j->MemoBackup, j->MemoExclusao, j->EditDestino, j->EditMascara, j->EditSenhaZip,
             j->EditHost, j->EditDiretorio, j->EditUsuario, j->EditSenhaServidor, j->EditEmailHost, j->EditEmails,
             j->EditEmailUsuario, j->EditEmailSenha, j->EditDivdirAnexo, j->Bases()[0]->EditBase,
             j->Bases()[0]->EditSenha}) {
        GravarJob();
        // A field must be on the visible page to take the focus and the typed key. Controls that
        // belong to neither page also get TabSheet2, which makes no difference to them.
        QWidget *pagina = j->TabSheet1->isAncestorOf(w) ? j->TabSheet1 : j->TabSheet2;
        j->PageControl1->setCurrentWidget(pagina);
        // The FTP fields are disabled while this box is off and would ignore the key. Checking it
        // changes the job, so GravarJob runs once more and the key is left as the sole cause of
        // the mark.
        j->CheckBoxCopiarServidor->setChecked(true);
        GravarJob();
        w->setFocus();
        // Um número, onde só um número serve: sair do campo com outra coisa é avisado.
        QTest::keyClicks(w, w == j->EditDivdirAnexo ? QStringLiteral("1") : QStringLiteral("x"));
        EXPECT_TRUE(j->Alterado()) << w->objectName().toStdString();
    }
    for (QCheckBox *c : {j->CheckBoxDelLocal, j->CheckBoxHibernar, j->CheckBoxUsar7Zip, j->CheckBoxCopiarServidor,
                         j->CheckBoxModoPassivo, j->CheckBoxEnviarEmail}) {
        j->PageControl1->setCurrentWidget(j->TabSheet1->isAncestorOf(c) ? j->TabSheet1 : j->TabSheet2);
        // Saved just before the click, so that a mark left by the previous box can't make this one
        // pass.
        GravarJob();
        Marcar(c);
        EXPECT_TRUE(j->Alterado()) << c->objectName().toStdString();
    }
    // O teste de restore não conta como mudança do job.
    GravarJob();
    Marcar(j->CheckBoxRestore);
    EXPECT_TRUE(j->CheckBoxRestore->isChecked());
    EXPECT_FALSE(j->Alterado());
}

TEST_F(Janela, CaixasDoFTPSeguemAMarcaDeCopiarParaOServidor)
{
    Abrir();
    const QList<QLineEdit *> ftp{j->EditHost, j->EditDiretorio, j->EditUsuario, j->EditSenhaServidor};
    const QList<QLineEdit *> email{j->EditEmailHost, j->EditEmails, j->EditEmailUsuario, j->EditEmailSenha,
                                   j->EditDivdirAnexo};
    // Checks both groups at each step: the four FTP fields must follow the box, while the five
    // e-mail fields stay enabled whatever is checked. The step name goes into the failure text,
    // because the same lines run for several steps.
    auto conferir = [&](bool _AFtp, const char *_APasso) {
        for (QLineEdit *e : ftp)
            EXPECT_EQ(e->isEnabled(), _AFtp) << _APasso << ": " << e->objectName().toStdString();
        for (QLineEdit *e : email)
            EXPECT_TRUE(e->isEnabled()) << _APasso << ": " << e->objectName().toStdString();
    };
    conferir(false, "depois da carga");
    Marcar(j->CheckBoxEnviarEmail);
    conferir(false, "e-mail marcado");
    // The load leaves the e-mail page showing, so the FTP page has to be brought up before its
    // boxes can be clicked.
    j->PageControl1->setCurrentWidget(j->TabSheet1);
    Marcar(j->CheckBoxCopiarServidor);
    conferir(true, "FTP marcado");
    Marcar(j->CheckBoxModoPassivo);
    conferir(true, "modo passivo");
    Marcar(j->CheckBoxCopiarServidor);
    conferir(false, "FTP desmarcado");
}

TEST_F(Janela, DesmarcarO7ZipMostraARecomendacaoQueFica)
{
    // The box starts checked, so this first click clears it.
    Marcar(j->CheckBoxUsar7Zip);
    EXPECT_FALSE(j->CheckBoxUsar7Zip->isChecked());
    const QString recomendacao = QStringLiteral("A malvero recomenda a utilização do 7zip no backup.");
    EXPECT_EQ(j->Label7->text(), recomendacao);
    Marcar(j->CheckBoxUsar7Zip);
    EXPECT_TRUE(j->CheckBoxUsar7Zip->isChecked());
    // Checking the box again must not remove the text or bring back the earlier one.
    EXPECT_EQ(j->Label7->text(), recomendacao);
}

// The first three marks say which stages are running; then come whether a question is expected,
// the answer given to it, and whether 7-Zip must be told to stop. The automatic flag is last and
// has a default, so the interactive rows can leave it out.
struct CasoCancelar
{
    bool emZip, emFTP, em7Zip;
    bool pergunta;
    Botao resposta;
    bool cancela;
    // Numa execução automática nada pergunta: o clique basta.
    bool automatico = false;
};

class Cancelar : public Janela, public ::testing::WithParamInterface<CasoCancelar>
{
};

TEST_P(Cancelar, PerguntaSoComEtapaEmCursoEPedeSoAo7Zip)
{
    const CasoCancelar c = GetParam();
    if (c.automatico)
        j->UsarModoAutomatico();
    TzExecucaoBackup &e = j->NovaExecucao();
    // The stages are marked by hand, in the order zip, FTP, 7-Zip; no backup runs in this test.
    // Cancel decides from these marks alone.
    e.EmCurso() = {c.emZip, c.emFTP, c.em7Zip};
    // An answer is prepared only where a question is expected; the message count after the click
    // confirms whether one was asked.
    if (c.pergunta)
        Roteiro().Responder(c.resposta, QStringLiteral("Cancelar zBackup?"));
    QTest::mouseClick(j->ButtonCancelarzBackup, Qt::LeftButton);
    EXPECT_EQ(Roteiro().mensagens.size(), c.pergunta ? 1 : 0);
    EXPECT_EQ(e.CanceladoNo7Zip(), c.cancela);
    // O registro da execução fecha com CANCELADO.
    EXPECT_EQ(j->UltimoResultado().Registro.Cancelado, c.cancela);
}

// Interactively, any marked stage brings up the question. The request to stop then needs a yes,
// the 7-Zip mark on and the zip mark off: {true, false, true} with yes cancels nothing, while
// {false, true, true} with yes does cancel. In automatic mode the 7-Zip mark is enough, with no
// question.
INSTANTIATE_TEST_SUITE_P(Etapas, Cancelar,
                         ::testing::Values(CasoCancelar{false, false, false, false, Botao::Sim, false},
                                           CasoCancelar{false, false, true, true, Botao::Sim, true},
                                           CasoCancelar{false, false, true, true, Botao::Nao, false},
                                           CasoCancelar{true, false, false, true, Botao::Sim, false},
                                           CasoCancelar{false, true, false, true, Botao::Sim, false},
                                           CasoCancelar{true, false, true, true, Botao::Sim, false},
                                           CasoCancelar{false, true, true, true, Botao::Sim, true},
                                           CasoCancelar{false, false, true, false, Botao::Nenhum, true, true},
                                           CasoCancelar{true, false, false, false, Botao::Nenhum, false, true},
                                           CasoCancelar{false, false, false, false, Botao::Nenhum, false, true}));

// O que a execução mostra chega aos controles da janela; as falhas de uma etapa, às da execução.
TEST_F(Janela, ContextoDaExecucaoLigadoAosControles)
{
    TzContextoJanela c(*j);
    c.Situacao(QStringLiteral("GBAK: erp.fdb"));
    c.ProgressoMaximo(7);
    c.Progresso(3);
    c.Atender();
    EXPECT_EQ(j->Label7->text(), QStringLiteral("GBAK: erp.fdb"));
    EXPECT_EQ(j->ProgressBarzBackup->maximum(), 7);
    EXPECT_EQ(j->ProgressBarzBackup->value(), 3);
    EXPECT_EQ(c.Titulo(), j->windowTitle());
    // Um valor acertado pela execução aparece no controle que tem o nome da chave.
    c.ValorAcertado(zChavesJob::Destinos, QStringLiteral("/destino/\n/outro/"));
    // An error text is shown in the field just like a value, so the user sees the problem where
    // the mask was typed.
    c.ValorAcertado(zChavesJob::Mascara, QStringLiteral("Mascara inválida: dd"));
    EXPECT_EQ(j->EditDestino->toPlainText(), QStringLiteral("/destino/\n/outro/"));
    EXPECT_EQ(j->EditMascara->text(), QStringLiteral("Mascara inválida: dd"));

    TzFalhasExecucao falhas;
    falhas.Adicionar(TzEtapaFalha::Execucao, QStringLiteral("antes"));
    TzContextoEtapa etapa;
    // The stage doesn't own the collector, it only points to it. AdicionarErro adds to what is
    // already there and tags the entry with EtapaFalha, which is why "antes" stays first and entry
    // 1 carries Firebird.
    etapa.Erros = &falhas;
    etapa.EtapaFalha = TzEtapaFalha::Firebird;
    etapa.AdicionarErro(QStringLiteral("depois"));
    EXPECT_EQ(falhas.Texto(), QStringLiteral("antes\r\ndepois"));
    EXPECT_EQ(falhas.Lista().at(1).Etapa, TzEtapaFalha::Firebird);
    EXPECT_FALSE(etapa.PedidoCancelamento()) << "cada etapa liga a sua marca";
}

TEST_F(Janela, MudancaNumQuadroMarcaAJanela)
{
    Abrir();
    TfraFbBase *q = j->AdicionarBase();
    // Saved after the frame is added, so that only the port can set the mark. setText emits
    // textChanged but not textEdited, so a change made by code has to count too.
    GravarJob();
    q->EditPorta->setText(QStringLiteral("3051"));
    EXPECT_TRUE(j->Alterado());
}

// A key with its modifiers, and whether it must open the help page.
struct CasoTecla
{
    Qt::Key tecla;
    Qt::KeyboardModifiers modificadores;
    bool ajuda;
};

class TeclaNaJanela : public Janela, public ::testing::WithParamInterface<CasoTecla>
{
protected:
    void TearDown() override
    {
        // The test's opener holds references to its local variables. Clearing it here works even
        // when an ASSERT leaves the test early, and keeps a later key press from calling it after
        // those variables are gone.
        zDesktop::DefinirAbridorUrl({});
        Janela::TearDown();
    }
};

TEST_P(TeclaNaJanela, F1AbreATelaDeAjudaEAsOutrasVaoAoControle)
{
    const CasoTecla c = GetParam();
    QList<QUrl> abertas;
    // Replaces the real browser: it notes the address and returns true, meaning that the page was
    // opened.
    zDesktop::DefinirAbridorUrl([&](const QUrl &_AUrl) {
        abertas << _AUrl;
        return true;
    });
    Abrir();
    // Tries a text area, a field inside a database frame and a button, because the key must work
    // wherever the focus is, not just in the window's own fields.
    for (QWidget *w :
         std::initializer_list<QWidget *>{j->MemoBackup, j->Bases()[0]->EditBase, j->ButtonIniciarzBackup}) {
        abertas.clear();
        w->setFocus();
        const QString antes = ValorDe(w);
        QTest::keyClick(w, c.tecla, c.modificadores);
        if (c.ajuda) {
            ASSERT_EQ(abertas.size(), 1) << w->objectName().toStdString();
            EXPECT_TRUE(abertas[0].toLocalFile().endsWith(QStringLiteral("/ajuda/zBackup.html")))
                << abertas[0].toString().toStdString();
            EXPECT_EQ(ValorDe(w), antes) << "o F1 não chega ao controle";
        } else {
            EXPECT_TRUE(abertas.isEmpty());
        }
    }
    // Uma letra comum ainda chega ao controle com o foco.
    j->MemoLinhaComando->setFocus();
    QTest::keyClick(j->MemoLinhaComando, Qt::Key_A);
    EXPECT_EQ(j->MemoLinhaComando->toPlainText(), QStringLiteral("a"));
}

// Sem navegador que abra a página, o F1 diz qual arquivo não abriu.
TEST_F(Janela, F1SemNavegadorAvisaQualPaginaNaoAbriu)
{
    // Returning false tells the window that nothing opened the page.
    zDesktop::DefinirAbridorUrl([](const QUrl &) { return false; });
    Abrir();
    // Gives just the end of the path, from "/ajuda" on.
    Roteiro().EsperarMensagem(QStringLiteral("/ajuda/zBackup.html\": nenhum navegador a abriu."));
    QTest::keyClick(j->MemoBackup, Qt::Key_F1);
    zDesktop::DefinirAbridorUrl({});
    ASSERT_EQ(Roteiro().mensagens.size(), 1);
    EXPECT_EQ(Roteiro().mensagens[0].tipo, zDialogos::Tipo::Erro);
}

// A linha de situação tem a altura de uma linha em todo tamanho da janela, e um texto longo (um
// caminho, o fim de uma execução com o registro) não alarga a janela para fora da tela.
TEST_F(Janela, LinhaDeSituacaoComAlturaEmTodoTamanhoSemAlargarAJanela)
{
    Abrir();
    // The repeated piece has 20 characters, so 40 of them plus the 14 at the start make 814, far
    // wider than the window.
    j->Label7->setText(QStringLiteral("Compactando: /") + QStringLiteral("pasta-de-nome-longo/").repeated(40));
    for (const QSize tamanho : {QSize(300, 200), QSize(777, 639), QSize(1000, 560), QSize(1920, 1200)}) {
        j->resize(tamanho);
        QCoreApplication::processEvents();
        const QRect r(j->Label7->mapTo(j.get(), QPoint(0, 0)), j->Label7->size());
        EXPECT_GE(r.height(), j->Label7->fontMetrics().height()) << tamanho.width() << "x" << tamanho.height();
        EXPECT_TRUE(j->rect().contains(r)) << tamanho.width() << "x" << tamanho.height();
        // A window can't be narrower than its minimum hint, so at 300 by 200 the hint may decide
        // the width; at the larger sizes the requested width is the limit.
        EXPECT_LE(j->width(), std::max(tamanho.width(), j->minimumSizeHint().width()));
        EXPECT_LT(j->minimumSizeHint().width(), 800) << "o texto não manda na largura";
    }
    // Um nome com "<" é texto.
    EXPECT_EQ(j->Label7->textFormat(), Qt::PlainText);
}

// Sair de um campo com um valor que não serve avisa com a legenda; um valor bom não.
TEST_F(Janela, SairDeUmCampoComValorQueNaoServeAvisaPelaLegenda)
{
    Abrir();
    const struct
    {
        QLineEdit *campo;
        const char *ruim, *bom, *legenda;
    } casos[] = {
        {j->EditManterDias, "uma semana", "7", "\"Manter backups por (dias)\": \"uma semana\""},
        {j->EditDivdirAnexo, "10M", "10485760", "\"Dividir Anexo (b)\": \"10M\""},
        {j->EditUrlMonitoramento, "hc-ping.com/x", "https://hc-ping.com/x",
         "\"URL de monitoramento\": \"hc-ping.com/x\""},
    };
    for (const auto &c : casos) {
        // Emptied for each row so that the counts below refer to this field alone.
        Roteiro().mensagens.clear();
        c.campo->setFocus();
        c.campo->setText(QString::fromUtf8(c.ruim));
        Roteiro().EsperarMensagem(QString::fromUtf8(c.legenda));
        // Return makes QLineEdit emit editingFinished, the same signal as when the focus leaves
        // the field; setText alone doesn't emit it.
        QTest::keyClick(c.campo, Qt::Key_Return);
        ASSERT_EQ(Roteiro().mensagens.size(), 1) << c.ruim;
        EXPECT_EQ(Roteiro().mensagens[0].tipo, zDialogos::Tipo::Aviso);
        EXPECT_FALSE(Roteiro().mensagens[0].texto.contains(c.campo->objectName())) << "a chave não aparece";
        c.campo->setText(QString::fromUtf8(c.bom));
        QTest::keyClick(c.campo, Qt::Key_Return);
        // Still 1, the message from the bad value: the good one added none.
        EXPECT_EQ(Roteiro().mensagens.size(), 1) << c.bom;
    }
}

// No fim de uma execução a barra de progresso some; "Iniciar" e "Cancelar" ficam do tamanho.
TEST_F(Janela, BotoesDeIniciarECancelarNaoEsticamSemABarra)
{
    Abrir();
    j->resize(900, 700);
    QCoreApplication::processEvents();
    const int iniciar = j->ButtonIniciarzBackup->width();
    const int cancelar = j->ButtonCancelarzBackup->width();
    j->ProgressBarzBackup->hide();
    // Forces the layout to be worked out again now. Otherwise the widths could be the old ones,
    // and the comparison would pass without the buttons having had a chance to stretch.
    j->ButtonIniciarzBackup->parentWidget()->layout()->activate();
    QCoreApplication::processEvents();
    EXPECT_EQ(j->ButtonIniciarzBackup->width(), iniciar);
    EXPECT_EQ(j->ButtonCancelarzBackup->width(), cancelar);
    // Guards against buttons that were already too wide before the bar was hidden; in a window 900
    // wide the limit is 225.
    EXPECT_LT(iniciar, j->width() / 4);
}

// These rows also feed the TEST_P defined below, because GoogleTest pairs tests with rows at
// start-up whatever their order in the file. F1 must open the help with or without modifiers; F2
// must not.
INSTANTIATE_TEST_SUITE_P(Teclas, TeclaNaJanela,
                         ::testing::Values(CasoTecla{Qt::Key_F1, Qt::NoModifier, true},
                                           CasoTecla{Qt::Key_F1, Qt::ShiftModifier, true},
                                           CasoTecla{Qt::Key_F1, Qt::ControlModifier | Qt::AltModifier, true},
                                           CasoTecla{Qt::Key_F2, Qt::NoModifier, false}));

TEST_P(TeclaNaJanela, TeclaEmOutraJanelaNaoEhDoBackup)
{
    int abertas = 0;
    // Counts the calls and returns true, since the counter is at least 1 after the increment.
    zDesktop::DefinirAbridorUrl([&](const QUrl &) { return ++abertas > 0; });
    // Has no parent, so it is a top-level window of its own. The backup window exists at the same
    // time, and its help key must not react to keys sent to another window.
    QLineEdit outra;
    outra.show();
    QTest::keyClick(&outra, GetParam().tecla, GetParam().modificadores);
    EXPECT_EQ(abertas, 0);
}

TEST_F(Janela, FecharSemMudancaNaoPergunta)
{
    Abrir();
    // close() returns true only when the window accepts being closed. A question would have been
    // recorded by the script, so the empty list shows that none was asked.
    EXPECT_TRUE(j->close());
    EXPECT_TRUE(Roteiro().mensagens.isEmpty());
}

TEST_F(Janela, AvisoSemBasesNaoFazNada)
{
    ASSERT_TRUE(j->Bases().isEmpty());
    // Execucao() is used here with no earlier NovaExecucao, and there is no database to receive
    // the notice; the call must simply return.
    EXPECT_NO_THROW(j->Execucao().GravarAviso(QStringLiteral("t"), QStringLiteral("m")));
}

} // namespace
