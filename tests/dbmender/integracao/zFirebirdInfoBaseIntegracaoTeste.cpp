/*
 * Checks what is read from a database on the test server, first through LerInfoBaseFirebird alone
 * and then through the configuration window. Each test creates its own empty databases with
 * CriarBase. The window test is one sequence: a good read, a second connection, then a wrong
 * password, each step starting from what the previous one left on screen.
 */
#include "dbmender/zFirebirdInfoBase.h"
#include "dbmender/zfrmFirebirdConf_U.h"
#include "shared/zExcecao.h"
#include "tests/comum/DialogosRoteiro.h"
#include "tests/comum/zFirebirdTeste.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlError>
#include <gtest/gtest.h>

namespace {

class InfoBaseServidor : public ComDialogos
{
protected:
    // Base vazia com a página pedida, criada pelo servidor de teste.
    QString CriarBase(const QString &_ANome, int _APagina)
    {
        const QString caminho = FPasta.Caminho(_ANome);
        int codigo = -1;
        const QString saida = zFirebirdTeste::Isql(
            QString(),
            QStringLiteral("create database '%1' page_size %2;\n").arg(zFirebirdTeste::Conexao(caminho)).arg(_APagina),
            &codigo);
        // A failure is recorded but does not stop the test; the path is returned either way.
        EXPECT_EQ(codigo, 0) << saida.toStdString();
        return caminho;
    }
    zFirebirdTeste::PastaBancos FPasta;
};

TEST_F(InfoBaseServidor, PaginaUsuariosEVersao)
{
    EXIGIR_FIREBIRD();
    for (const int pagina : {4096, 8192, 16384}) {
        const QString base = CriarBase(QStringLiteral("p%1.fdb").arg(pagina), pagina);
        const TzInfoBase i =
            LerInfoBaseFirebird(zFirebirdTeste::Conexao(base), zFirebirdTeste::Usuario(), zFirebirdTeste::Senha());
        EXPECT_EQ(i.PageSize, pagina);
        // The connection that does the reading is itself in the list, hence one user and not none.
        EXPECT_EQ(i.Usuarios, QStringList{zFirebirdTeste::Usuario()});
        EXPECT_TRUE(i.Versao.contains(QStringLiteral("Firebird"))) << i.Versao.toStdString();
    }
}

TEST_F(InfoBaseServidor, SenhaErradaDaAMensagemDoServidor)
{
    EXIGIR_FIREBIRD();
    const QString base = CriarBase(QStringLiteral("s.fdb"), 8192);
    try {
        LerInfoBaseFirebird(zFirebirdTeste::Conexao(base), zFirebirdTeste::Usuario(), QStringLiteral("errada"));
        // Reached only if no exception came, which would otherwise let the test pass without
        // checking anything.
        ADD_FAILURE() << "abriu com a senha errada";
    } catch (const EzErro &e) {
        EXPECT_TRUE(e.Mensagem().contains(QStringLiteral("password"), Qt::CaseInsensitive))
            << e.Mensagem().toStdString();
    }
}

TEST_F(InfoBaseServidor, JanelaLeABase)
{
    EXIGIR_FIREBIRD();
    const QString base = CriarBase(QStringLiteral("j.fdb"), 8192);
    TzfrmFirebirdConf f;
    f.zEditServidor->setText(QStringLiteral("localhost"));
    f.zEditPorta->setText(QStringLiteral("3050"));
    // The file comes last, when server and port already form the full name. The checks follow
    // without an event loop, so the window must read the database during this call.
    f.zEditArquivo->setText(base);
    const QString nome = QStringLiteral("localhost/3050:") + base;
    EXPECT_EQ(f.ComboBoxPageSize->currentText(), QStringLiteral("8192"));
    EXPECT_EQ(f.LabelBase->text(), nome);
    EXPECT_TRUE(f.LabelFireBird->text().startsWith(QStringLiteral("Versão: ")));
    EXPECT_TRUE(f.LabelFireBird->text().contains(QStringLiteral("Firebird")));
    EXPECT_TRUE(f.zLabelConectados->text().isEmpty()); // só a própria conexão
    EXPECT_TRUE(f.zLabelInfoConexao->text().isEmpty());

    // Outro usuário conectado: "Não sei" lê a base de novo.
    {
        // The block makes this handle go away before removeDatabase, which requires that no
        // QSqlDatabase still uses the connection.
        QSqlDatabase outra = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("outra"));
        outra.setDatabaseName(zFirebirdTeste::Conexao(base));
        outra.setUserName(zFirebirdTeste::Usuario());
        outra.setPassword(zFirebirdTeste::Senha());
        ASSERT_TRUE(outra.open()) << outra.lastError().text().toStdString();
        // The choice does not stay: the new read puts 8192 back in the box. The label counts the
        // other connection only, so one open here gives 1.
        f.ComboBoxPageSize->setCurrentText(QStringLiteral("Não sei"));
        EXPECT_EQ(f.zLabelConectados->text(), QStringLiteral("Agora tem: 1"));
        EXPECT_EQ(f.ComboBoxPageSize->currentText(), QStringLiteral("8192"));
        EXPECT_EQ(f.LabelBase->text(), nome);
        outra.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("outra"));

    // Senha errada ao sair da caixa: o erro no rótulo, a página como estava.
    f.zEditSenha->setText(QStringLiteral("errada"));
    // Sent directly, the event arrives at once and does not depend on the window being visible or
    // having the focus.
    QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(f.zEditSenha, &saida);
    EXPECT_FALSE(f.zLabelInfoConexao->text().isEmpty());
    // The failed read clears the database name, so the label does not show data from the earlier
    // connection as current.
    EXPECT_TRUE(f.LabelBase->text().isEmpty());
    EXPECT_EQ(f.ComboBoxPageSize->currentText(), QStringLiteral("8192"));
}

} // namespace
