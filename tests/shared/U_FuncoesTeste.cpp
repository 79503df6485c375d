/*
 * Checks how GravarComponentes and LerComponentes carry a window's controls to an INI file and
 * back. Janela builds a window with the supported kinds of control and some that must be skipped,
 * and Persistencia gives each of its tests a temporary file of its own. A window is saved under a
 * section named after its objectName, with one key per control, or three for a combo. The tests
 * inspect that file through TzIniArquivo, or feed hand-written lines to a window and look at what
 * its controls show.
 */
#include "shared/widgets/U_Funcoes.h"
#include "platform/zCaminhos.h"
#include "shared/widgets/zRadioGroup.h"
#include "shared/zExcecao.h"
#include "shared/zIniArquivo.h"
#include "shared/zUtilCripto.h"
#include "tests/comum/zTesteUtil.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

// Janela pequena com um controle de cada tipo, na ordem em que são criados.
struct Janela
{
    QWidget w;
    QLineEdit *EditNome, *EditSenha, *EditFixo, *EditSemNome, *EditNaPagina, *EditNoQuadro, *EditRolado;
    QPlainTextEdit *MemoLinhas;
    QTextEdit *MemoRico;
    QComboBox *ComboTipo, *ComboVazio, *ComboFixo;
    QListWidget *ListaPastas;
    QCheckBox *CheckBoxAtivo;
    QRadioButton *RadioSolto;
    QTabWidget *PageControl1;
    QStackedWidget *Paginas;
    TzRadioGroup *RadioGroupModo;
    QWidget *Quadro;

    Janela()
    {
        w.setObjectName("zfrmTeste");
        auto *lay = new QVBoxLayout(&w);
        // Names the control, puts it in the layout and returns it with its own type. The layout
        // makes w the parent, so the controls are freed with the window.
        auto criar = [&](auto *controle, const char *nome) {
            controle->setObjectName(nome);
            lay->addWidget(controle);
            return controle;
        };
        EditNome = criar(new QLineEdit, "EditNome");
        EditSenha = criar(new QLineEdit, "EditSenha");
        EditSenha->setEchoMode(QLineEdit::Password);
        EditFixo = criar(new QLineEdit, "EditFixo");
        EditFixo->setReadOnly(true);
        // An empty objectName leaves nothing to use as a key, so this field isn't saved.
        EditSemNome = criar(new QLineEdit, "");
        MemoLinhas = criar(new QPlainTextEdit, "MemoLinhas");
        MemoRico = criar(new QTextEdit, "MemoRico");
        ComboTipo = criar(new QComboBox, "ComboTipo");
        ComboTipo->setEditable(true);
        ComboTipo->addItems({"zip", "7z", "nenhum"});
        ComboVazio = criar(new QComboBox, "ComboVazio");
        ComboFixo = criar(new QComboBox, "ComboFixo");
        ComboFixo->addItems({"Diário", "Semanal"});
        ListaPastas = criar(new QListWidget, "ListaPastas");
        CheckBoxAtivo = criar(new QCheckBox, "CheckBoxAtivo");
        RadioSolto = criar(new QRadioButton, "RadioSolto");
        criar(new QLabel("rótulo"), "Label1");
        PageControl1 = criar(new QTabWidget, "PageControl1");
        auto *ftp = new QWidget;
        ftp->setObjectName("TabFTP");
        EditNaPagina = new QLineEdit(ftp);
        EditNaPagina->setObjectName("EditHost");
        PageControl1->addTab(ftp, "FTP ");
        PageControl1->addTab(new QWidget, "Email");
        Paginas = criar(new QStackedWidget, "Paginas");
        Paginas->addWidget(new QWidget);
        Paginas->addWidget(new QWidget);
        Paginas->addWidget(new QWidget);
        RadioGroupModo = criar(new TzRadioGroup("Modo"), "RadioGroupModo");
        RadioGroupModo->DefinirItens({"Validar", "Consertar", "Recriar"});
        auto *rolagem = criar(new QScrollArea, "ScrollBox1");
        auto *conteudo = new QWidget;
        EditRolado = new QLineEdit(conteudo);
        EditRolado->setObjectName("EditRolado");
        // Um quadro tem a sua própria seção: a janela não entra nele.
        Quadro = new QWidget(conteudo);
        Quadro->setObjectName("fb_0");
        Quadro->setProperty("zQuadro", true);
        EditNoQuadro = new QLineEdit(Quadro);
        EditNoQuadro->setObjectName("EditServidor");
        rolagem->setWidget(conteudo);
        // Uma janela filha também não é componente desta.
        auto *dialogo = new QDialog(&w);
        (new QLineEdit(dialogo))->setObjectName("EditDoDialogo");
    }

    // Moves the controls away from their starting state, so that a load that changes a value and
    // one that leaves it alone can be told apart. It also fills EditFixo, EditSemNome and
    // EditNoQuadro, whose text must not reach the window's section.
    void Preencher()
    {
        EditNome->setText("Backup diário");
        EditSenha->setText("s3nh@ forte");
        EditFixo->setText("fixo");
        EditSemNome->setText("sem nome");
        MemoLinhas->setPlainText("/dados\n/home/erp\n\n#tag");
        MemoRico->setPlainText("um\ndois");
        ComboTipo->setCurrentIndex(1);
        ComboFixo->setCurrentIndex(1);
        ListaPastas->addItems({"a", " b ", ""});
        CheckBoxAtivo->setChecked(true);
        RadioSolto->setChecked(true);
        PageControl1->setCurrentIndex(1);
        Paginas->setCurrentIndex(2);
        RadioGroupModo->DefinirItemIndex(2);
        EditNaPagina->setText("ftp.exemplo");
        EditRolado->setText("rolado");
        EditNoQuadro->setText("srv");
    }
};

QStringList ItensLista(const QListWidget *_ALista)
{
    QStringList r;
    for (int i = 0; i < _ALista->count(); ++i)
        r << _ALista->item(i)->text();
    return r;
}

QStringList ItensCombo(const QComboBox *_ACombo)
{
    QStringList r;
    for (int i = 0; i < _ACombo->count(); ++i)
        r << _ACombo->itemText(i);
    return r;
}

class Persistencia : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // Built from dir, so it must stay declared after it: members are initialised in declaration
    // order.
    QString arq = dir.filePath("job.zbk");

    // Overwrites the test file with one zfrmTeste section holding the given lines, and returns its
    // path ready for LerComponentes.
    QString Secao(const QByteArray &_ALinhas)
    {
        zTesteUtil::Gravar(arq, "[zfrmTeste]\r\n" + _ALinhas);
        return arq;
    }
};

TEST_F(Persistencia, GravaCadaTipoNaOrdemDosComponentes)
{
    Janela j;
    j.Preencher();
    GravarComponentes(&j.w, arq);
    const TzIniArquivo ini(arq);
    EXPECT_EQ(ini.Secoes(), QStringList{"zfrmTeste"});
    // Keys follow creation order, and a container comes before what it holds: PageControl1, then
    // EditHost. Left out are the read-only and the unnamed field, the empty combo, the lone radio
    // button, the label and the fields inside the frame and the dialog.
    EXPECT_EQ(ini.Chaves("zfrmTeste"),
              (QStringList{"EditNome", "EditSenha", "MemoLinhas", "MemoRico", "ComboTipo.Items", "ComboTipo.ItemIndex",
                           "ComboTipo", "ComboFixo.Items", "ComboFixo.ItemIndex", "ComboFixo", "ListaPastas",
                           "CheckBoxAtivo", "PageControl1", "EditHost", "Paginas", "RadioGroupModo", "EditRolado"}));
    struct Caso
    {
        const char *chave, *valor;
    };
    // {#13#10} stands for a line break. Memos and combo items put it between lines, while the list
    // ends each item with it: "a", " b " and "" give three codes, so the last empty item isn't
    // lost.
    const Caso casos[] = {
        {"EditNome", "Backup diário"},
        {"MemoLinhas", "/dados{#13#10}/home/erp{#13#10}{#13#10}#tag"},
        {"MemoRico", "um{#13#10}dois"},
        {"ComboTipo.Items", "zip{#13#10}7z{#13#10}nenhum"},
        {"ComboTipo.ItemIndex", "1"},
        {"ComboTipo", "7z"},
        {"ComboFixo", "Semanal"},
        {"ListaPastas", "a{#13#10} b {#13#10}{#13#10}"},
        {"CheckBoxAtivo", "1"},
        {"PageControl1", "1"},
        {"Paginas", "2"},
        {"RadioGroupModo", "2"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(ini.Ler("zfrmTeste", c.chave), QString::fromUtf8(c.valor)) << c.chave;
    // Comparing with a new call works only while Criptografar gives the same result for the same
    // input.
    EXPECT_EQ(ini.Ler("zfrmTeste", "EditSenha"), Criptografar("s3nh@ forte"));
    EXPECT_FALSE(QString::fromUtf8(zTesteUtil::Ler(arq)).contains("s3nh@"));
}

TEST_F(Persistencia, IdaEVoltaNumaJanelaNova)
{
    Janela a;
    a.Preencher();
    a.CheckBoxAtivo->setChecked(false);
    // Index -1 with free text makes the round trip depend on the saved text, as no item can supply
    // it.
    a.ComboTipo->setCurrentIndex(-1);
    a.ComboTipo->setEditText("livre");
    GravarComponentes(&a.w, arq);

    Janela b;
    // A read-only field has no key, so loading must not touch the value set here.
    b.EditFixo->setText("intacto");
    LerComponentes(&b.w, arq);
    EXPECT_EQ(b.EditNome->text(), "Backup diário");
    EXPECT_EQ(b.EditSenha->text(), "s3nh@ forte");
    EXPECT_EQ(b.EditFixo->text(), "intacto");
    EXPECT_EQ(b.MemoLinhas->toPlainText(), "/dados\n/home/erp\n\n#tag");
    EXPECT_EQ(b.MemoRico->toPlainText(), "um\ndois");
    EXPECT_EQ(b.ComboTipo->currentIndex(), -1);
    EXPECT_EQ(b.ComboTipo->currentText(), "livre");
    EXPECT_EQ(b.ComboFixo->currentIndex(), 1);
    EXPECT_EQ(ItensLista(b.ListaPastas), (QStringList{"a", " b ", ""}));
    EXPECT_FALSE(b.CheckBoxAtivo->isChecked());
    EXPECT_FALSE(b.RadioSolto->isChecked());
    EXPECT_EQ(b.PageControl1->currentIndex(), 1);
    EXPECT_EQ(b.Paginas->currentIndex(), 2);
    EXPECT_EQ(b.RadioGroupModo->ItemIndex(), 2);
    EXPECT_EQ(b.EditNaPagina->text(), "ftp.exemplo");
    EXPECT_EQ(b.EditRolado->text(), "rolado");
    EXPECT_EQ(b.EditNoQuadro->text(), "") << "o quadro é lido pela sua própria seção";

    // O quadro, gravado à parte, na seção do seu nome.
    GravarComponentes(a.Quadro, arq);
    LerComponentes(b.Quadro, arq);
    EXPECT_EQ(b.EditNoQuadro->text(), "srv");
    EXPECT_EQ(TzIniArquivo(arq).Secoes(), (QStringList{"zfrmTeste", "fb_0"}));
}

// Num combo editável, o texto digitado por cima do item escolhido é o que vale.
TEST_F(Persistencia, TextoDigitadoNoComboEditavelVoltaComoFoiDigitado)
{
    struct Caso
    {
        const char *digitado;
        const char *indice; // gravado em ComboTipo.ItemIndex
        int lido;
    };
    // The saved index is that of the item whose text equals what was typed, not of the one chosen
    // before. Item 1 is chosen, yet "nenhum" gives 2; "livre" matches nothing and "ZIP" differs
    // from "zip" in case, so both give -1.
    const Caso casos[] = {{"livre", "-1", -1}, {"nenhum", "2", 2}, {"7z", "1", 1}, {"ZIP", "-1", -1}};
    for (const Caso &c : casos) {
        Janela a;
        a.Preencher(); // item 1 escolhido
        a.ComboTipo->setEditText(QString::fromUtf8(c.digitado));
        GravarComponentes(&a.w, arq);
        EXPECT_EQ(TzIniArquivo(arq).Ler("zfrmTeste", "ComboTipo.ItemIndex"), QLatin1String(c.indice)) << c.digitado;

        Janela b;
        LerComponentes(&b.w, arq);
        EXPECT_EQ(b.ComboTipo->currentText(), QString::fromUtf8(c.digitado));
        EXPECT_EQ(b.ComboTipo->currentIndex(), c.lido) << c.digitado;
    }
}

// Cada linha da seção, lida numa janela com os valores de Preencher, e o que o controle mostra.
TEST_F(Persistencia, LeituraDeValores)
{
    struct Caso
    {
        QByteArray linhas;
        // Turns the control under test into text, so that one table can cover several kinds of
        // control.
        std::function<QString(const Janela &)> estado;
        QString esperado;
    };
    const auto texto = [](const Janela &j) { return j.EditNome->text(); };
    // The break code inside a decrypted password stays as typed, whereas in EditNome it becomes a
    // real CR LF.
    const auto senha = [](const Janela &j) { return j.EditSenha->text(); };
    // The filled window starts checked, so "0" proves a change, while "abc" and an empty value
    // must leave the box checked.
    const auto marcado = [](const Janela &j) { return QString::number(j.CheckBoxAtivo->isChecked()); };
    // Only tabs 0 and 1 exist, so 2 and -1 leave tab 1 shown, while "0X0" is read as hexadecimal
    // 0.
    const auto pagina = [](const Janela &j) { return QString::number(j.PageControl1->currentIndex()); };
    const auto pilha = [](const Janela &j) { return QString::number(j.Paginas->currentIndex()); };
    // Unlike the tabs, a radio group takes -1 as a value; 3 and "dois" keep item 2.
    const auto radio = [](const Janela &j) { return QString::number(j.RadioGroupModo->ItemIndex()); };
    // Shows items, index and text together: the filled window gives "zip|7z|nenhum #1 7z". With
    // the item list left alone, the same result is expected when the index or the text key is
    // missing, or the index isn't a number, so such input changes nothing. Two new items without
    // an index give #-1 and the saved text.
    const auto combo = [](const Janela &j) {
        return ItensCombo(j.ComboTipo).join('|') + " #" + QString::number(j.ComboTipo->currentIndex()) + " "
               + j.ComboTipo->currentText();
    };
    // For the non-editable combo, a saved index of -1 still selects by text: "Diário" moves it
    // from item 1 to 0.
    const auto fixo = [](const Janela &j) {
        return QString::number(j.ComboFixo->currentIndex()) + j.ComboFixo->currentText();
    };
    const auto lista = [](const Janela &j) { return ItensLista(j.ListaPastas).join('|'); };
    const Caso casos[] = {
        {"EditNome=a{#13#10}b", texto, "a\r\nb"},
        {"EditNome=a{#13#10", texto, "a{#13#10"},
        {"editnome = minúsculas ", texto, "minúsculas"},
        {"EditNome=", texto, ""},
        {"Outro=1", texto, "Backup diário"},
        {"EditSenha=", senha, ""},
        {"EditSenha=" + Criptografar("a{#13#10}b").toLatin1(), senha, "a{#13#10}b"},
        {"CheckBoxAtivo=0", marcado, "0"},
        {"CheckBoxAtivo=abc", marcado, "1"},
        {"CheckBoxAtivo=0x0", marcado, "0"},
        {"CheckBoxAtivo=-1", marcado, "1"},
        {"CheckBoxAtivo=", marcado, "1"},
        {"PageControl1=0", pagina, "0"},
        {"PageControl1=0X0", pagina, "0"},
        {"PageControl1=2", pagina, "1"},
        {"PageControl1=-1", pagina, "1"},
        {"PageControl1=1.0", pagina, "1"},
        {"Paginas=0x1", pilha, "1"},
        {"Paginas=3", pilha, "2"},
        {"RadioGroupModo=-1", radio, "-1"},
        {"RadioGroupModo=0", radio, "0"},
        {"RadioGroupModo=3", radio, "2"},
        {"RadioGroupModo=dois", radio, "2"},
        // Índice -1: o texto vem de N; outro índice: N é ignorado.
        {"ComboTipo.ItemIndex=-1\r\nComboTipo=livre", combo, "zip|7z|nenhum #-1 livre"},
        {"ComboTipo.ItemIndex=2\r\nComboTipo=livre", combo, "zip|7z|nenhum #2 nenhum"},
        {"ComboTipo.ItemIndex=9\r\nComboTipo=livre", combo, "zip|7z|nenhum #-1 livre"},
        {"ComboTipo.ItemIndex=x\r\nComboTipo=livre", combo, "zip|7z|nenhum #1 7z"},
        {"ComboTipo=livre", combo, "zip|7z|nenhum #1 7z"},
        {"ComboTipo.ItemIndex=0", combo, "zip|7z|nenhum #1 7z"},
        {"ComboTipo.Items=a{#13#10}b\r\nComboTipo.ItemIndex=1\r\nComboTipo=x", combo, "a|b #1 b"},
        {"ComboTipo.Items=a{#13#10}b\r\nComboTipo=x", combo, "a|b #-1 x"},
        {"ComboTipo.Items=\r\nComboTipo=x", combo, " #-1 "},
        {"ComboFixo.ItemIndex=-1\r\nComboFixo=Diário", fixo, "0Diário"},
        {"ListaPastas=x{#13#10}{#13#10}y", lista, "x||y"},
        {"ListaPastas=", lista, ""},
    };
    for (const Caso &c : casos) {
        Janela j;
        j.Preencher();
        LerComponentes(&j.w, Secao(c.linhas));
        EXPECT_EQ(c.estado(j), c.esperado) << c.linhas.constData();
    }
}

TEST_F(Persistencia, SemSecaoOuSemArquivoNadaMuda)
{
    // None of these inputs has a zfrmTeste section. The third starts with a zero byte, so its
    // length, 8, is passed; without it the array would end up empty.
    for (const QByteArray &conteudo : {QByteArray("[Outra]\r\nEditNome=x\r\n"), QByteArray("EditNome=x\r\n"),
                                       QByteArray("\x00\xFF\xFE[zfrm", 8), QByteArray()}) {
        zTesteUtil::Gravar(arq, conteudo);
        Janela j;
        j.Preencher();
        LerComponentes(&j.w, arq);
        EXPECT_EQ(j.EditNome->text(), "Backup diário") << conteudo.toHex().constData();
    }
    Janela j;
    LerComponentes(&j.w, dir.filePath("nao-existe.zbk"));
    // Reading a missing path must not create the file.
    EXPECT_FALSE(QFile::exists(dir.filePath("nao-existe.zbk")));
}

TEST_F(Persistencia, ArquivoMalFormadoLeOQueDa)
{
    Janela j;
    // An empty name and page 0 are the starting values of this unfilled window, so the check mark
    // is what proves that something was read. It sits under [zfrmteste], whose case differs from
    // the window's name, and has a space before its 1. The page number doesn't fit in 32 bits and
    // leaves the page alone.
    LerComponentes(&j.w, Secao("lixo sem igual\r\n[zfrmTeste\r\n;EditNome=comentado\r\n"
                               "EditNome\r\n\x01\x02=\xFF\r\n[zfrmteste]\r\nCheckBoxAtivo= 1\r\n"
                               "PageControl1=999999999999\r\n"));
    EXPECT_EQ(j.EditNome->text(), "");
    EXPECT_TRUE(j.CheckBoxAtivo->isChecked());
    EXPECT_EQ(j.PageControl1->currentIndex(), 0);
}

TEST_F(Persistencia, SegundaGravacaoMantemOrdemEChavesDesconhecidas)
{
    zTesteUtil::Gravar(arq, "; cabeçalho\r\n[Antes]\r\nx=1\r\n[zfrmTeste]\r\nCheckBoxAtivo=0\r\nAntiga=fica\r\n"
                            "EditNome=velho\r\n[Depois]\r\ny=2\r\n");
    Janela j;
    j.Preencher();
    GravarComponentes(&j.w, arq);
    const QByteArray primeira = zTesteUtil::Ler(arq);
    const TzIniArquivo ini(arq);
    EXPECT_EQ(ini.Secoes(), (QStringList{"Antes", "zfrmTeste", "Depois"}));
    const QStringList chaves = ini.Chaves("zfrmTeste");
    // Existing keys keep their place and new ones follow, so EditSenha comes fourth, after the
    // three already in the file.
    EXPECT_EQ(chaves.mid(0, 4), (QStringList{"CheckBoxAtivo", "Antiga", "EditNome", "EditSenha"}));
    EXPECT_EQ(ini.Ler("zfrmTeste", "Antiga"), "fica");
    EXPECT_EQ(ini.Ler("Depois", "y"), "2");
    // The comment line at the top isn't carried over, and a blank line now parts the sections.
    EXPECT_TRUE(primeira.startsWith("[Antes]\r\nx=1\r\n\r\n[zfrmTeste]\r\nCheckBoxAtivo=1\r\n"));

    // Saving the same state again must give the same bytes.
    GravarComponentes(&j.w, arq);
    EXPECT_EQ(zTesteUtil::Ler(arq), primeira);
}

TEST_F(Persistencia, ArquivoComBomVoltaComBom)
{
    const QString u = "[zfrmTeste]\r\nEditNome=Ação\r\n";
    zTesteUtil::Gravar(arq, zCodificacao::CodificarComBom(u, zCodificacao::Bom::Utf16LE));
    Janela j;
    LerComponentes(&j.w, arq);
    EXPECT_EQ(j.EditNome->text(), "Ação");
    j.EditNome->setText("Descrição €");
    GravarComponentes(&j.w, arq);
    const QByteArray b = zTesteUtil::Ler(arq);
    // The file came in as UTF-16 little-endian, and its byte order mark FF FE must survive the
    // rewrite.
    ASSERT_TRUE(b.startsWith("\xFF\xFE"));
    EXPECT_EQ(TzIniArquivo(arq).Ler("zfrmTeste", "EditNome"), "Descrição €");
}

TEST_F(Persistencia, SomenteLeituraFalhaEFicaComoEstava)
{
    const QByteArray original("[zfrmTeste]\r\nEditNome=antigo\r\n\r\n");
    zTesteUtil::Gravar(arq, original);
    ASSERT_TRUE(QFile::setPermissions(arq, QFileDevice::ReadOwner));
    Janela j;
    j.Preencher();
    // The save must throw, and the bytes compared next show that the failure left the file's
    // content untouched.
    EXPECT_THROW(GravarComponentes(&j.w, arq), EzErro);
    EXPECT_EQ(zTesteUtil::Ler(arq), original);
    // Ler continua possível.
    LerComponentes(&j.w, arq);
    EXPECT_EQ(j.EditNome->text(), "antigo");
}

TEST_F(Persistencia, QuebraSolitariaViraQuebraCodificada)
{
    Janela j;
    // A lone LF and a lone CR are both stored as the full break, so the original kind is lost. In
    // the list, one item "x\ny" gets the same codes as two items "x" and "y".
    j.EditNome->setText("a\nb\rc");
    j.ListaPastas->addItem("x\ny");
    GravarComponentes(&j.w, arq);
    const TzIniArquivo ini(arq);
    EXPECT_EQ(ini.Ler("zfrmTeste", "EditNome"), "a{#13#10}b{#13#10}c");
    EXPECT_EQ(ini.Ler("zfrmTeste", "ListaPastas"), "x{#13#10}y{#13#10}");
}

TEST_F(Persistencia, LeituraDisparaOsSinaisDaEdicao)
{
    Janela a;
    a.Preencher();
    GravarComponentes(&a.w, arq);

    Janela b;
    QStringList sinais;
    // Connected after the window is built, so that only the load is recorded. The new window's
    // values differ from the saved ones, which matters because signals such as textChanged stay
    // silent when a value is set to itself.
    QObject::connect(b.EditNome, &QLineEdit::textChanged, [&] { sinais << "EditNome"; });
    QObject::connect(b.MemoLinhas, &QPlainTextEdit::textChanged, [&] { sinais << "MemoLinhas"; });
    QObject::connect(b.CheckBoxAtivo, &QCheckBox::toggled, [&] { sinais << "CheckBoxAtivo"; });
    QObject::connect(b.PageControl1, &QTabWidget::currentChanged, [&] { sinais << "PageControl1"; });
    QObject::connect(b.ComboFixo, &QComboBox::currentIndexChanged, [&] { sinais << "ComboFixo"; });
    QObject::connect(b.ListaPastas->model(), &QAbstractItemModel::rowsInserted, [&] { sinais << "ListaPastas"; });
    QObject::connect(b.RadioGroupModo, &TzRadioGroup::ItemIndexMudou,
                     [&](int i) { sinais << QString("Radio%1").arg(i); });
    LerComponentes(&b.w, arq);
    // Only presence is checked; order and repeats are left open. "Radio2" also proves which index
    // the signal carried.
    for (const char *s :
         {"EditNome", "MemoLinhas", "CheckBoxAtivo", "PageControl1", "ComboFixo", "ListaPastas", "Radio2"})
        EXPECT_TRUE(sinais.contains(s)) << s << " " << sinais.join(',').toStdString();
}

TEST(PersistenciaTexto, NomeVazioEOProgramaMaisIni)
{
    // A job path is used as given; the empty name falls back to the program's own INI file.
    EXPECT_EQ(ArquivoComponentes(""), zCaminhos::CaminhoPrograma() + ".ini");
    EXPECT_EQ(ArquivoComponentes("/x/job.zbk"), "/x/job.zbk");
}

} // namespace
