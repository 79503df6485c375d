/*
 * Checks BackupFirebird on a real window where no server is needed: once with no databases, and
 * once with a database while gbak can't be found. The fixture points the destination field at a
 * temporary folder; each test then takes a run from NovaExecucao and checks the folder, the
 * progress bar or the error text.
 */
#include "backup/janela/fraFbBase_U.h"
#include "backup/janela/zBackup_U.h"
#include "shared/zExcecao.h"
#include "tests/comum/DialogosRoteiro.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTemporaryDir>

namespace {

// A etapa Firebird sem servidor: o que não depende do gbak rodar.
class FirebirdDaJanela : public ComDialogos
{
protected:
    void SetUp() override
    {
        ComDialogos::SetUp();
        ASSERT_TRUE(FDestino.isValid());
        j.EditDestino->setPlainText(FDestino.path() + QLatin1Char('/'));
    }

    QTemporaryDir FDestino;
    TzfrmBackup j;
};

TEST_F(FirebirdDaJanela, SemBasesCriaAPastaEDevolveVazio)
{
    // Set to 7 beforehand so that the 0 checked below must come from the run.
    j.ProgressBarzBackup->setMaximum(7);
    EXPECT_TRUE(j.NovaExecucao().BackupFirebird().isEmpty());
    EXPECT_TRUE(QDir(FDestino.filePath(QStringLiteral("Firebird"))).exists());
    EXPECT_EQ(j.ProgressBarzBackup->maximum(), 0);
}

// Sem gbak no caminho de busca, nada é impresso: a mensagem diz que ele não foi achado.
TEST_F(FirebirdDaJanela, GbakAusenteNoModoManual)
{
    QTemporaryDir vazio;
    // PATH is shared by the whole process, so the old value is put back before the check.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", vazio.path().toUtf8());
    TfraFbBase *q = j.AdicionarBase();
    q->EditServidor->setText(QStringLiteral("srv"));
    q->EditBase->setText(QStringLiteral("/dados/base.fdb"));
    q->EditSenha->setText(QStringLiteral("segredo"));
    q->OcultarSenha();

    QString mensagem;
    try {
        j.NovaExecucao().BackupFirebird();
    } catch (const EzErro &e) {
        mensagem = e.Mensagem();
    }
    qputenv("PATH", path);
    // Port 3050 and SYSDBA appear although the test never set them; the password it did set must
    // not.
    EXPECT_EQ(mensagem, QStringLiteral("Backup:\r\nError cod: -2\r\nsrv/3050:/dados/base.fdb -USER SYSDBA\r\n"
                                       "gbak.exe não Encontrado."));
}

} // namespace
