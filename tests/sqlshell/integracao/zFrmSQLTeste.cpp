/*
 * Drives the SQL window through its widgets, as a user would, against a Firebird database with
 * three CLIENTE rows. The fixture runs the program's start with a scripted log-in, then finds the
 * editor, grid, labels and actions by object name. A test types SQL, sends Ctrl+Enter and reads
 * the grid, the row label and the message memo. Nomes reads the table from outside the window's
 * connection, so it shows just what was committed, and Roteiro holds the expected dialogs and
 * their answers.
 */
#include "sqlshell/framework/zFrmSQL.h"
#include "sqlshell/framework/zDMConexao.h"
#include "sqlshell/framework/zModeloResultado.h"
#include "sqlshell/zSQLInicio.h"
#include "tests/comum/DialogosRoteiro.h"
#include "tests/sqlshell/integracao/zZSQLTeste.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSqlDatabase>
#include <QTableView>
#include <QTest>

using namespace zFirebirdTeste;
using namespace zZSQLTeste;

namespace {

// A janela SQL como o usuário a recebe: depois da partida e do log-in do SYSDBA.
class JanelaSQL : public ComDialogos
{
protected:
    void SetUp() override
    {
        ComDialogos::SetUp();
        EXIGIR_FIREBIRD();
        ASSERT_TRUE(FPasta.Valida());
        FBanco = FPasta.Caminho(QStringLiteral("erp.fdb"));
        ASSERT_TRUE(CriarBancoErp(FBanco));
        Sql(FBanco,
            QStringLiteral("create table CLIENTE (ID integer not null primary key, NOME varchar(40));\n"
                           "commit;\ninsert into CLIENTE values (1, 'Ana');\n"
                           "insert into CLIENTE values (2, 'Bruno');\ninsert into CLIENTE values (3, 'Carla');\n"
                           "commit;\n"));
        {
            // The block limits the scripted log-in answers to the start of the program; they are
            // gone before the test body runs.
            TzRespostasLogin respostas({LoginSysdba(FBanco)});
            ASSERT_TRUE(IniciarZSQL());
        }
        ASSERT_TRUE(zFrmSQL);
        FMemo = zFrmSQL->findChild<QPlainTextEdit *>(QStringLiteral("MemoSQL"));
        FGrade = zFrmSQL->findChild<QTableView *>(QStringLiteral("GridResultado"));
        FLinhas = zFrmSQL->findChild<QLabel *>(QStringLiteral("LabelLinhas"));
        FMensagens = zFrmSQL->findChild<QPlainTextEdit *>(QStringLiteral("MemoMensagens"));
        FCommit = zFrmSQL->findChild<QAction *>(QStringLiteral("AcaoCommit"));
        FRollback = zFrmSQL->findChild<QAction *>(QStringLiteral("AcaoRollback"));
        FExecutar = zFrmSQL->findChild<QAction *>(QStringLiteral("AcaoExecutar"));
        // findChild returns null when the name or the type does not match, so a renamed widget
        // stops the test here and not at a null pointer later.
        ASSERT_TRUE(FMemo && FGrade && FLinhas && FMensagens && FCommit && FRollback && FExecutar);
    }
    void TearDown() override
    {
        // The program is shut down before the base class is torn down. The last check then proves
        // that the shutdown left no database connection registered.
        FinalizarZSQL();
        ComDialogos::TearDown();
        EXPECT_TRUE(QSqlDatabase::connectionNames().isEmpty());
    }

    // Digita o texto no editor e tecla Ctrl+Enter (o atalho só vale na janela ativa).
    void Executar(const QString &_ASql)
    {
        zFrmSQL->show();
        zFrmSQL->activateWindow();
        // A failed ASSERT leaves just this helper, and the test carries on with its next line.
        ASSERT_TRUE(QTest::qWaitForWindowActive(zFrmSQL));
        FMemo->setFocus();
        // Replacing the text also drops any selection, so the whole text is what runs.
        FMemo->setPlainText(_ASql);
        QTest::keyClick(FMemo, Qt::Key_Return, Qt::ControlModifier);
    }
    QString Celula(int _ALinha, int _AColuna) const
    {
        return FGrade->model()->index(_ALinha, _AColuna).data().toString();
    }
    QString Nomes()
    {
        // LIST returns a blob, so it is cast to varchar to be printed as text. The inner select
        // puts the names in ID order, which lets tests compare one string such as
        // "Ana,Bruno,Carla".
        return Valor(FBanco, QStringLiteral("select cast(list(NOME, ',') as varchar(200)) "
                                            "from (select NOME from CLIENTE order by ID)"));
    }

    PastaBancos FPasta;
    QString FBanco;
    QPlainTextEdit *FMemo = nullptr;
    QTableView *FGrade = nullptr;
    QLabel *FLinhas = nullptr;
    QPlainTextEdit *FMensagens = nullptr;
    QAction *FCommit = nullptr;
    QAction *FRollback = nullptr;
    QAction *FExecutar = nullptr;
};

TEST_F(JanelaSQL, TituloNomeiaOBancoEOUsuario)
{
    EXPECT_TRUE(zFrmSQL->windowTitle().contains(QStringLiteral("localhost/3050:") + FBanco));
    EXPECT_TRUE(zFrmSQL->windowTitle().contains(QStringLiteral("SYSDBA")));
}

TEST_F(JanelaSQL, CtrlEnterMostraAsLinhasDaConsultaNaGrade)
{
    Executar(QStringLiteral("select ID, NOME from CLIENTE order by ID"));
    ASSERT_EQ(FGrade->model()->rowCount(), 3);
    ASSERT_EQ(FGrade->model()->columnCount(), 2);
    EXPECT_EQ(FGrade->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("NOME"));
    EXPECT_EQ(Celula(0, 1), QStringLiteral("Ana"));
    EXPECT_EQ(Celula(2, 0), QStringLiteral("3"));
    EXPECT_EQ(FLinhas->text(), QStringLiteral("3 linha(s)"));

    // Com seleção, só o selecionado roda.
    FMemo->setPlainText(QStringLiteral("select ID from CLIENTE;\nselect NOME from CLIENTE where ID = 2;"));
    // After setPlainText the cursor is at the start. Down moves it to the second line, and
    // EndOfLine with KeepAnchor selects that line. Running the first line as well would not leave
    // the single row checked below.
    QTextCursor c = FMemo->textCursor();
    c.movePosition(QTextCursor::Down);
    c.movePosition(QTextCursor::EndOfLine, QTextCursor::KeepAnchor);
    FMemo->setTextCursor(c);
    // This is the Enter of the numeric keypad, which Qt reports as a different key from the Return
    // used in Executar; both must run the command.
    QTest::keyClick(FMemo, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
    ASSERT_EQ(FGrade->model()->rowCount(), 1);
    EXPECT_EQ(Celula(0, 0), QStringLiteral("Bruno"));
    EXPECT_EQ(FLinhas->text(), QStringLiteral("1 linha(s)"));
}

// Uma consulta grande aparece logo com as primeiras linhas; a grade lê as seguintes quando chega
// ao fim delas (rolando), e o rótulo conta o que foi lido até a consulta acabar. Um Commit no
// meio fecha a consulta, e o rótulo diz que ela não foi até o fim.
TEST_F(JanelaSQL, ConsultaGrandeApareceLogoELeOrestoAoRolar)
{
    // The cross join with ten rows multiplies rdb$types by ten, to get a result larger than the
    // first batch.
    const QString grande = QStringLiteral("select a.rdb$type from rdb$types a "
                                          "cross join (select first 10 1 as x from rdb$types) b");
    // The size of rdb$types belongs to the server, so the expected total is asked from it and not
    // fixed here. It must exceed the first batch plus one further read, so that the grid has to
    // fetch more than once.
    const int total = Valor(FBanco, QStringLiteral("select count(*) from (%1)").arg(grande)).toInt();
    ASSERT_GT(total, TzDMSQLDataSet::PrimeirasLinhas + TzModeloResultado::LinhasPorLeitura);
    Executar(grande);
    EXPECT_EQ(FGrade->model()->rowCount(), TzDMSQLDataSet::PrimeirasLinhas);
    EXPECT_TRUE(FLinhas->text().contains(QStringLiteral("lidas até aqui"))) << FLinhas->text().toStdString();
    // Rolar até o fim das linhas lidas faz a grade pedir mais, até não haver.
    for (int i = 0; i < 100 && FGrade->model()->canFetchMore({}); ++i) {
        FGrade->scrollToBottom();
        QCoreApplication::processEvents();
        // Scrolling may already have fetched the last rows, so the model is asked again before a
        // direct fetch.
        if (FGrade->model()->canFetchMore({}))
            FGrade->model()->fetchMore({});
    }
    EXPECT_EQ(FGrade->model()->rowCount(), total);
    EXPECT_EQ(FLinhas->text(), QStringLiteral("%1 linha(s)").arg(total));

    Executar(grande);
    ASSERT_TRUE(FGrade->model()->canFetchMore({}));
    // The Commit closes the query on the server, but the rows already read stay in the grid, so
    // the count remains at the first batch.
    FCommit->trigger();
    EXPECT_FALSE(FGrade->model()->canFetchMore({}));
    EXPECT_EQ(FGrade->model()->rowCount(), TzDMSQLDataSet::PrimeirasLinhas);
    EXPECT_TRUE(FLinhas->text().contains(QStringLiteral("fechada antes do fim"))) << FLinhas->text().toStdString();
}

TEST_F(JanelaSQL, AlteracaoMostraAsLinhasAfetadasESoOCommitAsPublica)
{
    // With nothing pending the Commit action is disabled; it is enabled by the update and disabled
    // again once that is committed.
    EXPECT_FALSE(FCommit->isEnabled());
    Executar(QStringLiteral("update CLIENTE set NOME = upper(NOME) where ID < 3"));
    EXPECT_EQ(FLinhas->text(), QStringLiteral("2 linha(s) afetada(s)"));
    EXPECT_TRUE(FMensagens->toPlainText().contains(QStringLiteral("2 linha(s) afetada(s)")));
    EXPECT_TRUE(FCommit->isEnabled() && FRollback->isEnabled());
    EXPECT_EQ(Nomes(), QStringLiteral("Ana,Bruno,Carla")) << "outra conexão viu antes do Commit";

    FCommit->trigger();
    // The condition ID < 3 reaches Ana and Bruno, so Carla keeps her lower case.
    EXPECT_EQ(Nomes(), QStringLiteral("ANA,BRUNO,Carla"));
    EXPECT_FALSE(FCommit->isEnabled());

    Executar(QStringLiteral("delete from CLIENTE"));
    EXPECT_EQ(FLinhas->text(), QStringLiteral("3 linha(s) afetada(s)"));
    FRollback->trigger();
    EXPECT_EQ(Nomes(), QStringLiteral("ANA,BRUNO,Carla"));
    // The count goes through the window's own connection, which must also see the three rows again
    // after the Rollback.
    Executar(QStringLiteral("select count(*) from CLIENTE"));
    EXPECT_EQ(Celula(0, 0), QStringLiteral("3"));
}

TEST_F(JanelaSQL, ErroMostraAMensagemDoServidor)
{
    // A grade de uma consulta anterior não fica debaixo de um comando que falhou.
    Executar(QStringLiteral("select NOME from CLIENTE"));
    ASSERT_GT(FGrade->model()->rowCount(), 0);
    // The expected dialog is registered first because it appears while the command is running.
    Roteiro().EsperarMensagem(QStringLiteral("NAOEXISTE"));
    Executar(QStringLiteral("select * from NAOEXISTE"));
    EXPECT_EQ(FGrade->model()->rowCount(), 0);
    EXPECT_EQ(FGrade->model()->columnCount(), 0);
    // The size is asserted before the first message is indexed.
    ASSERT_EQ(Roteiro().mensagens.size(), 1);
    EXPECT_EQ(Roteiro().mensagens[0].tipo, zDialogos::Tipo::Erro);
    EXPECT_TRUE(Roteiro().mensagens[0].texto.contains(QStringLiteral("Table unknown")));
    EXPECT_TRUE(FMensagens->toPlainText().contains(QStringLiteral("ERRO: ")));

    // Depois de um comando que deu certo, o erro seguinte não deixa a contagem dele no rótulo.
    Executar(QStringLiteral("update CLIENTE set NOME = NOME where ID = 1"));
    // Setting NOME to itself changes no value, yet the server counts the row as affected.
    EXPECT_EQ(FLinhas->text(), QStringLiteral("1 linha(s) afetada(s)"));
    Roteiro().EsperarMensagem(QStringLiteral("NAOEXISTE"));
    Executar(QStringLiteral("update NAOEXISTE set X = 1"));
    EXPECT_EQ(FLinhas->text(), QStringLiteral("Erro: o comando não foi executado"));

    // With two commands in the text the message also gives the position. The insert repeats ID 1
    // and breaks the primary key.
    Roteiro().EsperarMensagem(QStringLiteral("Erro no comando 2 de 2 (linha 2)"));
    Executar(QStringLiteral("select NOME from CLIENTE where ID = 1;\ninsert into CLIENTE values (1, 'Dup');"));
    // A consulta que rodou antes do erro fica na grade.
    EXPECT_EQ(Celula(0, 0), QStringLiteral("Ana"));
    EXPECT_EQ(FLinhas->text(), QStringLiteral("Erro no comando 2 de 2"));
}

TEST_F(JanelaSQL, FecharComAlteracoesPergunta)
{
    // The cases share one window and build on each other. After Cancelar the update is still
    // pending, so the second case adds to it, and Nao undoes both. Sim then commits, and the other
    // connection sees the new name.
    const struct
    {
        const char *nome;
        zDialogos::Botao resposta;
        bool fecha;
        const char *nomes; // o que a outra conexão vê depois
    } casos[] = {
        {"cancelar fica na janela", zDialogos::Botao::Cancelar, false, "Ana,Bruno,Carla"},
        {"não desfaz e fecha", zDialogos::Botao::Nao, true, "Ana,Bruno,Carla"},
        {"sim confirma e fecha", zDialogos::Botao::Sim, true, "Zé,Bruno,Carla"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        Executar(QStringLiteral("update CLIENTE set NOME = 'Zé' where ID = 1"));
        Roteiro().Responder(c.resposta, QStringLiteral("alterações não confirmadas"));
        // close() returns false when the window refuses to close. A closed window is just hidden
        // here, so the next case can show it again through Executar.
        EXPECT_EQ(zFrmSQL->close(), c.fecha);
        EXPECT_EQ(zFrmSQL->isVisible(), !c.fecha);
        EXPECT_EQ(Nomes(), QString::fromUtf8(c.nomes));
        // The script of dialogs is checked in each round, so a question that was not asked is
        // reported under its own case.
        Roteiro().Verificar();
    }
    // Sem alterações pendentes, fecha sem perguntar.
    Executar(QStringLiteral("select * from CLIENTE"));
    EXPECT_TRUE(zFrmSQL->close());
}

} // namespace
