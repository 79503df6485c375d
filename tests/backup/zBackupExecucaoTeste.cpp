/*
 * Runs a whole backup through TzfrmBackup, without databases, in a temporary folder. The fixture
 * prepares a window with nothing to normalise; the tests change some fields, start the run by a
 * click or by calling ButtonIniciarzBackupClick, and check the window, the disk and the dialogs.
 * On failure the two ways differ: a click ends in the error dialog, a direct call throws to its
 * caller. A command line script that logs its runs shows how far a backup got and whether a second
 * one started.
 */
#include "DialogosRoteiro.h"
#include "zBackup_U.h"
#include "zExcecao.h"
#include "zTesteUtil.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using zDialogos::Botao;

// Uma execução pela janela, sem bancos: destinos e scripts numa pasta temporária.
class Execucao : public ComDialogos
{
protected:
    void SetUp() override
    {
        ComDialogos::SetUp();
        ASSERT_TRUE(FPasta.isValid());
        FDestino = FPasta.filePath(QStringLiteral("destino"));
        // The final slash matters: the run rewrites a destination that lacks one, and that marks
        // the job as changed.
        j.EditDestino->setPlainText(FDestino + QLatin1Char('/'));
        j.MemoBackup->clear();
        j.CheckBoxUsar7Zip->setChecked(false);
        // The quoted part of the mask is literal text, so the archive name doesn't depend on the
        // date.
        j.EditMascara->setText(QStringLiteral("'fixo'"));
        j.FChanged = false;
    }

    // Linha de comando que anota cada execução.
    QString ScriptContador()
    {
        const QString s = FPasta.filePath(QStringLiteral("conta.sh"));
        zTesteUtil::Gravar(s, ("echo rodou >> '" + FPasta.filePath(QStringLiteral("contador")) + "'\n").toUtf8());
        return s;
    }
    int Execucoes() const
    {
        return int(zTesteUtil::Ler(FPasta.filePath(QStringLiteral("contador"))).count("rodou"));
    }

    QTemporaryDir FPasta;
    QString FDestino;
    TzfrmBackup j;
};

TEST_F(Execucao, SemBancosESemPastasNadaSobraERelata0kb)
{
    j.EditDestino->setPlainText(FDestino + QLatin1Char('\n') + FPasta.filePath(QStringLiteral("segundo")));
    QTest::mouseClick(j.ButtonIniciarzBackup, Qt::LeftButton);

    EXPECT_TRUE(j.Label7->text().startsWith(QStringLiteral("Backup Finalizado! Com 0,00 kb Em "))) << j.Label7->text().toStdString();
    EXPECT_EQ(j.FErro, QString());
    EXPECT_TRUE(j.ProgressBarzBackup->isHidden());
    // Nenhum arquivo compactado: nada na pasta, nada copiado.
    EXPECT_TRUE(QDir(FDestino).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    EXPECT_FALSE(QFileInfo::exists(FPasta.filePath(QStringLiteral("segundo/fixo.zip"))));
}

TEST_F(Execucao, DestinoSemBarraReescritoEJobMarcadoAlterado)
{
    // The second line already ends in a slash and must stay as it is, while the first and third
    // gain one. FDirDestino takes the first line.
    j.EditDestino->setPlainText(FDestino + QStringLiteral("\n") + FPasta.filePath(QStringLiteral("b/")) +
                                QStringLiteral("\n") + FPasta.filePath(QStringLiteral("c")));
    j.FChanged = false;
    j.ButtonIniciarzBackupClick();
    EXPECT_EQ(j.EditDestino->toPlainText(), FDestino + QStringLiteral("/\n") + FPasta.filePath(QStringLiteral("b/")) +
                                                QStringLiteral("\n") + FPasta.filePath(QStringLiteral("c/")));
    EXPECT_EQ(j.FDirDestino, FDestino + QLatin1Char('/'));
    EXPECT_TRUE(j.FChanged);
}

TEST_F(Execucao, JobJaNormalizadoNaoFicaAlterado)
{
    // One line with no blank ones around it, and a destination that already ends in a slash, leave
    // the run nothing to rewrite, so FChanged has to stay false.
    j.MemoBackup->setPlainText(QStringLiteral("_so_marca"));
    j.FChanged = false;
    j.ButtonIniciarzBackupClick();
    EXPECT_FALSE(j.FChanged);
}

TEST_F(Execucao, LinhasVaziasDasPastasSaemDaLista)
{
    j.MemoBackup->setPlainText(QStringLiteral("\n_a\n\n\n_b\n"));
    j.FChanged = false;
    j.ButtonIniciarzBackupClick();
    EXPECT_EQ(j.MemoBackup->toPlainText(), QStringLiteral("_a\n_b\n"));
    EXPECT_TRUE(j.FChanged);
}

TEST_F(Execucao, CliqueDuranteAExecucaoNaoComecaOutra)
{
    j.MemoLinhaComando->setPlainText(ScriptContador());
    // O segundo clique chega enquanto a primeira execução reescreve o destino.
    j.EditDestino->setPlainText(FDestino);
    // The destination lacks its slash, so the run rewrites it and fires textChanged while still
    // working. QueuedConnection leaves the click in the event queue instead of running it inside
    // the signal.
    QObject::connect(j.EditDestino, &QPlainTextEdit::textChanged, &j, [&] {
        QMetaObject::invokeMethod(j.ButtonIniciarzBackup, &QPushButton::click, Qt::QueuedConnection);
    });
    QTest::mouseClick(j.ButtonIniciarzBackup, Qt::LeftButton);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(Execucoes(), 1);
    // Terminada a execução, o botão volta a funcionar.
    QObject::disconnect(j.EditDestino, &QPlainTextEdit::textChanged, &j, nullptr);
    QTest::mouseClick(j.ButtonIniciarzBackup, Qt::LeftButton);
    EXPECT_EQ(Execucoes(), 2);
}

TEST_F(Execucao, ChamadaDentroDeUmaExecucaoNaoFazNada)
{
    // Quando a execução reescreve o destino, uma chamada aninhada (como a do modo automático).
    j.MemoLinhaComando->setPlainText(ScriptContador());
    j.EditDestino->setPlainText(FDestino);
    int aninhadas = 0;
    // Unlike a queued click, this call happens right inside the running backup, on the same stack.
    QObject::connect(j.EditDestino, &QPlainTextEdit::textChanged, &j, [&] {
        ++aninhadas;
        j.ButtonIniciarzBackupClick();
    });
    j.ButtonIniciarzBackupClick();
    // Exactly one nested call proves that the signal really fired; without it, a single logged run
    // would prove nothing.
    EXPECT_EQ(aninhadas, 1);
    EXPECT_EQ(Execucoes(), 1);
}

TEST_F(Execucao, Sem7ZipEncerraDepoisDasLinhasDeComandoEDevolveBotaoEPasta)
{
    QTemporaryDir vazio;
    const QByteArray path = qgetenv("PATH");
    // An empty folder as PATH hides an installed 7-Zip; the old value is put back after both
    // attempts.
    qputenv("PATH", vazio.path().toUtf8());
    j.CheckBoxUsar7Zip->setChecked(true);
    j.MemoLinhaComando->setPlainText(ScriptContador());
    j.Label7->setText(QStringLiteral("antes"));
    const QString pasta = QDir::currentPath();

    // Pelo clique, o erro chega à caixa de erro da aplicação.
    Roteiro().EsperarMensagem(QStringLiteral("7-Zip\\7z.exe não encontrado."));
    QTest::mouseClick(j.ButtonIniciarzBackup, Qt::LeftButton);
    // Chamada direta (o modo automático): o erro sai para quem chamou.
    try {
        j.ButtonIniciarzBackupClick();
        ADD_FAILURE() << "sem erro";
    } catch (const EzErro &e) {
        EXPECT_EQ(e.Mensagem(), QStringLiteral("7-Zip\\7z.exe não encontrado."));
    }
    qputenv("PATH", path);

    // One run per attempt: the command lines come before the 7-Zip check, so a missing 7-Zip
    // doesn't prevent them.
    EXPECT_EQ(Execucoes(), 2);
    // The failure must also leave the process in its former directory and hide the progress bar,
    // as a completed run does.
    EXPECT_EQ(QDir::currentPath(), pasta);
    EXPECT_TRUE(j.ProgressBarzBackup->isHidden());
    EXPECT_FALSE(j.Label7->text().startsWith(QStringLiteral("Backup Finalizado!")));
    // O tratador voltou: sem o 7-Zip marcado, a próxima execução vai até o fim.
    j.CheckBoxUsar7Zip->setChecked(false);
    QTest::mouseClick(j.ButtonIniciarzBackup, Qt::LeftButton);
    EXPECT_EQ(Execucoes(), 3);
    EXPECT_TRUE(j.Label7->text().startsWith(QStringLiteral("Backup Finalizado!")));
}

TEST_F(Execucao, SemDestinoARecusaAntesDeQualquerEtapa)
{
    j.EditDestino->clear();
    j.MemoLinhaComando->setPlainText(ScriptContador());
    EXPECT_THROW(j.ButtonIniciarzBackupClick(), EzErro);
    // The count of 0 shows that this refusal comes before the command lines, unlike the missing
    // 7-Zip, which is noticed after them.
    EXPECT_EQ(Execucoes(), 0);
}

TEST_F(Execucao, HibernacaoOferecidaNoFim)
{
    j.CheckBoxHibernar->setChecked(true);
    Roteiro().Responder(Botao::Nao, QStringLiteral("Hibernar em?"));
    j.ButtonIniciarzBackupClick();
    EXPECT_EQ(Roteiro().mensagens.size(), 1);
}

} // namespace
