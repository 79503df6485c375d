/*
 * Checks the recovery assistant window: its default values, the search for gfix and gbak, what a
 * backup file disables, the checks before leaving the first page, the file dialogs and the
 * configuration editor it opens. The fixture points FIREBIRD at an empty temporary folder, and the
 * tests then build the window, press its buttons and read its controls. Message boxes and file
 * dialogs are answered by the script of the base fixture. The last test runs the program itself in
 * an environment without a display.
 */
#include "dbmender/zfrmDbMender.h"
#include "dbmender/zfrmFirebirdConf_U.h"
#include "platform/zCaminhos.h"
#include "platform/zConfiguracoes.h"
#include "shared/widgets/zRadioGroup.h"
#include "tests/comum/DialogosRoteiro.h"
#include "tests/comum/zTesteUtil.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

class FrmDbMender : public ComDialogos
{
protected:
    void SetUp() override
    {
        ComDialogos::SetUp();
        // Instância do Firebird numa pasta temporária, sem ferramentas: sobra o PATH.
        FAntes = qgetenv("FIREBIRD");
        // This must come before a window is built, because the tool paths are already filled in
        // when the constructor returns.
        qputenv("FIREBIRD", QFile::encodeName(instancia.path()));
    }
    void TearDown() override
    {
        qputenv("FIREBIRD", FAntes);
        ComDialogos::TearDown();
    }
    // A simulated mouse click respects the state of the button: a disabled one does nothing, which
    // a direct call to its handler would not show.
    static void Clicar(QAbstractButton *_ABotao) { QTest::mouseClick(_ABotao, Qt::LeftButton); }

    QTemporaryDir instancia;
    QByteArray FAntes;
};

} // namespace

TEST_F(FrmDbMender, AbreNaPrimeiraPaginaComOsPadroes)
{
    TzFrmVisual1 j;
    j.show();
    EXPECT_EQ(j.windowTitle(), QStringLiteral("Recuperar [Arquivos]"));
    EXPECT_EQ(j.size(), QSize(396, 299));
    EXPECT_EQ(j.zPageControl1->currentIndex(), 0);
    // The tab bar is hidden, so the user changes pages with the buttons; the tab titles are still
    // read below and supply the part in brackets of the window title.
    EXPECT_FALSE(j.zPageControl1->tabBar()->isVisible());
    QStringList abas;
    for (int i = 0; i < j.zPageControl1->count(); ++i)
        abas << j.zPageControl1->tabText(i);
    EXPECT_EQ(abas, (QStringList{"Arquivos", "Verificar", "Recuperar"}));
    EXPECT_EQ(j.zEditGDB->text(), QStringLiteral("malvero.fdb"));
    // Sem gfix/gbak na instância nem ao lado do programa, vêm do PATH.
    EXPECT_EQ(j.zEditgfix->text(), QStandardPaths::findExecutable(QStringLiteral("gfix")));
    EXPECT_EQ(j.zEditgbak->text(), QStandardPaths::findExecutable(QStringLiteral("gbak")));
    EXPECT_EQ(j.EditUsuario->text(), QStringLiteral("SYSDBA"));
    EXPECT_EQ(j.EditSenha->text(), zConfiguracoes::SenhaAdministradorPadrao());
    EXPECT_EQ(j.EditSenha->echoMode(), QLineEdit::Password);
    EXPECT_EQ(j.cBoxPageSize->currentText(), QStringLiteral("8192"));
    EXPECT_FALSE(j.cBoxPageSize->isEditable());
    // -1 means that no answer has been chosen yet, neither "Sim" nor "Não".
    EXPECT_EQ(j.RadioGroupTemErro->ItemIndex(), -1);
    EXPECT_EQ(j.RadioGroupTemErro->Itens(), (QStringList{"Sim", "Não"}));
    EXPECT_EQ(j.MemoResultado->toPlainText(), QStringLiteral("Aguarde... tentanto recuperar."));
    EXPECT_EQ(j.zEditGDB->toolTip(),
              QStringLiteral("caminho completo ou servidor/porta:caminho completo, podendo ser de base ou backup"));
    // Nada cortado: cada botão cabe na largura que recebeu, e cada caixa mostra o texto
    // inicial inteiro (a senha também, em bolinhas).
    for (QPushButton *b : j.findChildren<QPushButton *>()) {
        // Buttons on the pages not shown are not visible and are left out here, so this measures
        // the first page and whatever lies outside the pages.
        if (b->isVisible()) {
            EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
        }
    }
    for (QLineEdit *e : {j.zEditGDB, j.zEditgfix, j.zEditgbak, j.EditUsuario, j.EditSenha}) {
        // The option is filled in by hand because QLineEdit::initStyleOption is protected. The
        // frame width has to be set too, since the style subtracts it when it works out the
        // content area.
        QStyleOptionFrame opcao;
        opcao.initFrom(e);
        opcao.lineWidth = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opcao, e);
        const QRect conteudo =
            e->style()->subElementRect(QStyle::SE_LineEditContents, &opcao, e).marginsRemoved(e->textMargins());
        // 2 pontos de folga de cada lado, como a caixa desenha o texto.
        EXPECT_LE(e->fontMetrics().horizontalAdvance(e->displayText()), conteudo.width() - 4)
            << e->objectName().toStdString();
    }
}

TEST_F(FrmDbMender, FerramentasDaInstanciaVencemOPath)
{
    // The content does not matter because nothing runs the files. They must exist before the
    // window is built, which is when the paths are looked up.
    zTesteUtil::Gravar(instancia.filePath(QStringLiteral("bin/gfix")), "x");
    zTesteUtil::Gravar(instancia.filePath(QStringLiteral("bin/gbak")), "x");
    TzFrmVisual1 j;
    EXPECT_EQ(j.zEditgfix->text(), instancia.filePath(QStringLiteral("bin/gfix")));
    EXPECT_EQ(j.zEditgbak->text(), instancia.filePath(QStringLiteral("bin/gbak")));
}

TEST_F(FrmDbMender, BackupComoArgumentoDesligaOQueSoServeParaBanco)
{
    // The capital extension shows that case is ignored when a backup is recognised. Rebuilding
    // stays enabled because it can start from a backup.
    TzFrmVisual1 j({QStringLiteral("/dados/malvero.FBK")});
    EXPECT_EQ(j.zEditGDB->text(), QStringLiteral("/dados/malvero.FBK"));
    EXPECT_FALSE(j.zButtonProximo->isEnabled());
    EXPECT_FALSE(j.ButtonArrumar->isEnabled());
    EXPECT_FALSE(j.ButtonCopiaSegura->isEnabled());
    EXPECT_TRUE(j.ButtonReconstruir->isEnabled());
    // Changing the text is enough to enable the buttons again; no other action is needed.
    j.zEditGDB->setText(QStringLiteral("/dados/malvero.fdb"));
    EXPECT_TRUE(j.zButtonProximo->isEnabled());
    EXPECT_TRUE(j.ButtonArrumar->isEnabled());
    EXPECT_TRUE(j.ButtonCopiaSegura->isEnabled());
}

TEST_F(FrmDbMender, UsuarioEmMaiusculas)
{
    TzFrmVisual1 j;
    j.show();
    // The box starts with "SYSDBA", so it is emptied first. The name is then typed key by key, to
    // go through the same path as a user's input.
    j.EditUsuario->clear();
    QTest::keyClicks(j.EditUsuario, QStringLiteral("suporte"));
    EXPECT_EQ(j.EditUsuario->text(), QStringLiteral("SUPORTE"));
}

TEST_F(FrmDbMender, ArrumarUmBackupEhErro)
{
    TzFrmVisual1 j;
    j.show();
    // The text is set first because it switches the button off for a backup. Enabling it before
    // this line would be undone, and the click would then do nothing.
    j.zEditGDB->setText(QStringLiteral("/dados/x.gbk"));
    j.ButtonArrumar->setEnabled(true); // como depois de uma reconstrução
    Roteiro().EsperarMensagem(QStringLiteral("Este recurso só funciona para base de dados, não bakcups"));
    Clicar(j.ButtonArrumar);
    EXPECT_EQ(Roteiro().mensagens.value(0).tipo, zDialogos::Tipo::Erro);
    // The refusal must leave everything as it was: still the first page, and no answer marked
    // about errors.
    EXPECT_EQ(j.zPageControl1->currentIndex(), 0);
    EXPECT_EQ(j.RadioGroupTemErro->ItemIndex(), -1);
}

TEST_F(FrmDbMender, GuardaDaPrimeiraPaginaPedeArquivosExistentes)
{
    QTemporaryDir d;
    const QString banco = d.filePath(QStringLiteral("x.fdb"));
    zTesteUtil::Gravar(banco, "x");
    TzFrmVisual1 j;
    j.show();
    // The default tool paths are copied into the table before the loop overwrites the boxes, so
    // the third case uses the original gfix and not the false one from the second. Both tools must
    // be on the PATH for the missing file to be the only one.
    const struct
    {
        QString gdb, gfix, gbak;
        QLineEdit *foco;
        QString faltando;
    } casos[] = {
        {QStringLiteral("srv/3050:/dados/malvero.fdb"), j.zEditgfix->text(), j.zEditgbak->text(), j.zEditGDB,
         QStringLiteral("srv/3050:/dados/malvero.fdb")},
        {banco, d.filePath(QStringLiteral("gfix")), j.zEditgbak->text(), j.zEditgfix,
         d.filePath(QStringLiteral("gfix"))},
        {banco, j.zEditgfix->text(), QStringLiteral("gbak.exe"), j.zEditgbak, QStringLiteral("gbak.exe")},
    };
    for (const auto &c : casos) {
        j.zEditGDB->setText(c.gdb);
        j.zEditgfix->setText(c.gfix);
        j.zEditgbak->setText(c.gbak);
        Roteiro().EsperarMensagem(QStringLiteral("Arquivo ") + c.faltando + QStringLiteral(" não existe."));
        Clicar(j.zButtonProximo);
        Roteiro().Verificar();
        EXPECT_EQ(j.zPageControl1->currentIndex(), 0);
        // focusWidget() of a window returns the child that would receive the focus, so this works
        // even if the window is not the active one.
        EXPECT_EQ(j.focusWidget(), c.foco) << c.faltando.toStdString();
        EXPECT_EQ(j.windowTitle(), QStringLiteral("Recuperar [Arquivos]"));
    }
    // "<< anterior" na primeira página não faz nada.
    Clicar(j.zButtonAnterior);
    EXPECT_EQ(j.zPageControl1->currentIndex(), 0);
}

TEST_F(FrmDbMender, ProcurarArquivos)
{
    TzFrmVisual1 j;
    j.show();
    // The answers are used in order: the first dialog returns a path, and the second, with
    // nullopt, is cancelled.
    Roteiro().ResponderArquivo(QStringLiteral("/dados/escolhido.fdb")).ResponderArquivo(std::nullopt);
    Clicar(j.zSpeedButtonBancoDeDados);
    Clicar(j.zSpeedButtonGfix);
    // This has to stop the test on failure, because the two entries are read by index below.
    ASSERT_EQ(Roteiro().dialogos.size(), 2);
    const auto &banco = Roteiro().dialogos[0];
    EXPECT_EQ(banco.titulo, j.zEditGDB->toolTip());
    // The dialog starts from the current text of the box.
    EXPECT_EQ(banco.inicial, QStringLiteral("malvero.fdb"));
    for (const char *ext : {"*.fdb", "*.gdb", "*.fbk", "*.gbk"})
        EXPECT_TRUE(banco.filtro.contains(QLatin1String(ext))) << ext;
    EXPECT_EQ(j.zEditGDB->text(), QStringLiteral("/dados/escolhido.fdb"));
    const auto &gfix = Roteiro().dialogos[1];
    EXPECT_EQ(gfix.titulo, QStringLiteral("gfix"));
    EXPECT_TRUE(gfix.filtro.contains(QStringLiteral("(gfix)")));
    // Cancelado: a caixa fica como estava.
    EXPECT_EQ(j.zEditgfix->text(), QStandardPaths::findExecutable(QStringLiteral("gfix")));
}

TEST_F(FrmDbMender, FirebirdConfAbreOEditorModalEDestroiNoFim)
{
    TzFrmVisual1 j;
    j.show();
    QPointer<QWidget> editor;
    bool doAssistente = false;
    // The click below returns only when the modal editor closes, so the check is scheduled
    // beforehand and runs inside the editor's own event loop. Without the close() the test would
    // wait forever.
    QTimer::singleShot(0, [&] {
        editor = QApplication::activeModalWidget();
        // The result is stored in a flag because the editor no longer exists when the click
        // returns. A null pointer makes the cast null, and the flag stays false.
        doAssistente = qobject_cast<TzfrmFirebirdConf *>(editor) && editor->parentWidget() == &j;
        if (editor)
            editor->close();
    });
    Clicar(j.ButtonFirebirdConf);
    EXPECT_TRUE(doAssistente) << "o editor não abriu modal sobre o assistente";
    EXPECT_TRUE(editor.isNull()); // destruído quando fechou
    EXPECT_TRUE(j.findChildren<QDialog *>().isEmpty());
}

TEST(DbMenderPrograma, SemTelaAvisaESai)
{
    // A separate process is needed because the display is chosen when the application starts, and
    // the test program already has one running.
    QProcess p;
    p.setProcessEnvironment(zTesteUtil::AmbienteSemTela());
    p.start(zCaminhos::DirPrograma() + QStringLiteral("DbMender"), {});
    // The limit is 60 seconds. The exit code is meaningful only after the process has ended, hence
    // the stop on failure.
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 2);
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("não há tela")));
}
