/*
 * Runs the window's notice against a real Firebird server: GravarAviso writes through the first
 * connection frame, and the tests read table WZJAVISO back with isql. SetUp creates the database
 * and a second frame with a path that does not exist, so a notice sent through the wrong frame
 * would not arrive. The frame holds the real password in FSenha and shows asterisks in EditSenha,
 * and the tests check both after success and after failure.
 */
#include "backup/janela/fraFbBase_U.h"
#include "backup/janela/zBackup_U.h"
#include "shared/zExcecao.h"
#include "tests/backup/apoio/zQuadroServidorTeste.h"
#include "tests/comum/zFirebirdTeste.h"

#include <QLineEdit>
#include <QSqlDatabase>

using namespace zFirebirdTeste;

namespace {

// O aviso da janela usa a conexão do primeiro quadro, com a senha mascarada na caixa.
class AvisoDaJanela : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EXIGIR_FIREBIRD();
        ASSERT_TRUE(FPasta.Valida());
        FBanco = FPasta.Caminho(QStringLiteral("erp.fdb"));
        ASSERT_TRUE(CriarBancoErp(FBanco));
        TfraFbBase *q = AdicionarBaseDoServidor(j, FBanco);
        q->OcultarSenha();
        // O segundo quadro não é o do aviso.
        j.AdicionarBase()->EditBase->setText(QStringLiteral("/nao/existe.fdb"));
    }

    // Runs while j still exists, so GravarAviso itself has to remove its connection from Qt's
    // global list; the window's destructor comes too late to help.
    void TearDown() override { EXPECT_TRUE(QSqlDatabase::connectionNames().isEmpty()); }

    QString Assuntos() const { return Isql(Conexao(FBanco), QStringLiteral("select ASSUNTO from WZJAVISO;\n")); }

    PastaBancos FPasta;
    QString FBanco;
    TzfrmBackup j;
};

TEST_F(AvisoDaJanela, GravaNoBancoDoPrimeiroQuadroEMascaraDeNovo)
{
    j.Execucao().GravarAviso(QStringLiteral("Backup Efetuado"), QStringLiteral("Base erp.fdb"));
    EXPECT_TRUE(Assuntos().contains(QStringLiteral("Backup Efetuado"))) << Assuntos().toStdString();
    TfraFbBase *q = j.Bases()[0];
    EXPECT_EQ(q->FSenha, Senha());
    EXPECT_EQ(q->EditSenha->text(), QString(Senha().size(), QLatin1Char('*')));
}

TEST_F(AvisoDaJanela, SenhaVaziaEntraComAPadraoComoOGbak)
{
    // O gbak entra com a senha padrão; o aviso do mesmo backup não pode falhar por ela.
    TfraFbBase *q = j.Bases()[0];
    q->EditSenha->setText(QString());
    q->EditUser->setText(QString());
    j.Execucao().GravarAviso(QStringLiteral("Backup Efetuado"), QStringLiteral("Base erp.fdb"));
    EXPECT_TRUE(Assuntos().contains(QStringLiteral("Backup Efetuado"))) << Assuntos().toStdString();
    EXPECT_TRUE(q->EditSenha->text().isEmpty());
}

TEST_F(AvisoDaJanela, FalhaChegaAQuemChamaComASenhaMascarada)
{
    TfraFbBase *q = j.Bases()[0];
    q->EditSenha->setText(QStringLiteral("senha-errada"));
    q->OcultarSenha();
    // The twelve characters of "senha-errada" must come back as twelve asterisks even when the
    // call leaves by exception.
    EXPECT_THROW(j.Execucao().GravarAviso(QStringLiteral("Falha no Backup"), QStringLiteral("x")), EzErro);
    EXPECT_EQ(q->FSenha, QStringLiteral("senha-errada"));
    EXPECT_EQ(q->EditSenha->text(), QStringLiteral("************"));
    // Assuntos opens its own connection from FBanco, so the wrong password in the frame does not
    // affect this reading.
    EXPECT_FALSE(Assuntos().contains(QStringLiteral("Falha no Backup")));
}

} // namespace
