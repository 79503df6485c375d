/*
 * Drives the window's start-up, IniciarJob, with job files written to a temporary folder and
 * different argument lists. The first argument is the job path, and later ones choose automatic
 * mode and restore. An interactive start leaves the window open and lets a load error out as an
 * exception. An automatic start has finished its run when the call returns: the window is closed,
 * errors are in UltimoResultado and the job file is unchanged.
 */
#include "backup/janela/fraFbBase_U.h"
#include "backup/janela/zBackup_U.h"
#include "platform/zCaminhos.h"
#include "shared/zExcecao.h"
#include "tests/comum/DialogosRoteiro.h"
#include "tests/comum/zTesteUtil.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace {

using zTesteUtil::Gravar;
using zTesteUtil::Ler;

// The unique_ptr delays building the window until ComDialogos::SetUp has run; a plain member would
// be built together with the fixture. Being declared last, it is also destroyed first, while the
// temporary folder still exists.
class Inicio : public ComDialogos
{
protected:
    void SetUp() override
    {
        ComDialogos::SetUp();
        ASSERT_TRUE(FPasta.isValid());
        FJob = FPasta.filePath(QStringLiteral("diario.zbk"));
        j = std::make_unique<TzfrmBackup>();
    }

    // Lets the tests write jobs with a plain "\n" and stores them with CRLF. The copy is needed
    // because QByteArray::replace changes the array in place and the parameter is const.
    void GravarJob(const QByteArray &_ATexto) { Gravar(FJob, QByteArray(_ATexto).replace("\n", "\r\n")); }

    QTemporaryDir FPasta;
    QString FJob;
    std::unique_ptr<TzfrmBackup> j;
};

TEST_F(Inicio, InterativoCarregaOJobComTituloEFocoNoIniciar)
{
    GravarJob("[zfrmBackup]\nEditMascara=YYYY\nCheckBoxRestore=1\n[fb_0]\nEditBase=/a.fdb\n");
    j->show();
    j->IniciarJob({FJob});
    EXPECT_EQ(j->windowTitle(), QStringLiteral("Malvero - Backup [") + FJob + QLatin1Char(']'));
    EXPECT_EQ(j->NomeArquivo(), FJob);
    EXPECT_FALSE(j->ModoAutomatico());
    EXPECT_FALSE(j->Alterado()) << "carregar dispara as mudanças, mas o job recém-carregado não mudou";
    EXPECT_EQ(j->focusWidget(), j->ButtonIniciarzBackup);
    EXPECT_TRUE(j->CheckBoxRestore->isChecked());
    EXPECT_EQ(j->EditMascara->text(), QStringLiteral("YYYY"));
    ASSERT_EQ(j->Bases().size(), 1);

    // Ativações seguintes não carregam de novo.
    QCoreApplication::processEvents();
    j->hide();
    j->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(j->windowTitle(), QStringLiteral("Malvero - Backup [") + FJob + QLatin1Char(']'));
    EXPECT_EQ(j->Bases().size(), 1);
    EXPECT_TRUE(j->isVisible());
}

TEST_F(Inicio, SemArgumentosUsaOJobAoLadoDoPrograma)
{
    // This test writes no job, yet one database is there after the start.
    j->IniciarJob({});
    const QString programa = zCaminhos::CaminhoPrograma();
    EXPECT_EQ(j->NomeArquivo(), programa + QStringLiteral(".zbk"));
    EXPECT_FALSE(j->ModoAutomatico());
    EXPECT_EQ(j->Bases().size(), 1);
}

TEST_F(Inicio, JobConvertidoContaComoMudadoNoInterativo)
{
    // A job with MemoFirebird and no [fb_0] section is converted while loading, so the window no
    // longer matches the file. The job with [fb_0] in the first test loads as unchanged.
    GravarJob("[zfrmBackup]\nMemoFirebird=C:\\x.fdb\n");
    j->IniciarJob({FJob});
    EXPECT_TRUE(j->Alterado());
}

// One row: the arguments that follow the job path, and whether the restore box must end up
// checked.
struct CasoAutomatico
{
    std::vector<const char *> depoisDoJob;
    bool restore;
};

class InicioAutomatico : public Inicio, public ::testing::WithParamInterface<CasoAutomatico>
{
};

TEST_P(InicioAutomatico, RodaFechaSemGravarERestorePelosArgumentos)
{
    // Job com restore ligado que a execução altera (o destino ganha a barra), mas nunca gravado
    // no automático. Sem bancos nem pastas, a execução termina sem erro.
    GravarJob(QStringLiteral("[zfrmBackup]\nCheckBoxRestore=1\nCheckBoxUsar7Zip=0\nMemoBackup=\nEditDestino=%1\n")
                  .arg(FPasta.filePath(QStringLiteral("destino")))
                  .toUtf8());
    // Kept to prove byte for byte that the automatic run didn't save, even though Alterado is true
    // afterwards.
    const QByteArray antes = Ler(FJob);
    QStringList args{FJob};
    for (const char *a : GetParam().depoisDoJob)
        args << QString::fromUtf8(a);
    j->show();
    j->IniciarJob(args);
    EXPECT_TRUE(j->ModoAutomatico());
    // The job itself has CheckBoxRestore=1, but with "/auto" alone the box ends unchecked: in
    // automatic mode the arguments decide.
    EXPECT_EQ(j->CheckBoxRestore->isChecked(), GetParam().restore);
    EXPECT_FALSE(j->isVisible()) << "a janela fecha quando a execução volta";
    EXPECT_TRUE(j->Alterado());
    EXPECT_EQ(Ler(FJob), antes);
    EXPECT_TRUE(j->UltimoResultado().Falhas.Texto().isEmpty()) << j->UltimoResultado().Falhas.Texto().toStdString();
}

// The rows accept "/" or "-" as prefix and ignore letter case; "-Restore.x" shows that text after
// the word doesn't stop it from counting.
INSTANTIATE_TEST_SUITE_P(Argumentos, InicioAutomatico,
                         ::testing::Values(CasoAutomatico{{"/auto"}, false}, CasoAutomatico{{"-AUTO"}, false},
                                           CasoAutomatico{{"/auto", "/restore"}, true},
                                           CasoAutomatico{{"/auto", "-Restore.x"}, true}));

TEST_F(Inicio, SoOArgumentoAutoSemJobEErroQueNomeiaOArquivo)
{
    // "/auto" sozinho é o caminho do job, que não existe: nada roda com os padrões (que
    // iriam para /opt e para o servidor "Servidor"). O erro vai para o coletor e a janela fecha.
    Roteiro().EsperarMensagem(QStringLiteral("Arquivo do job não encontrado: /auto"));
    j->show();
    j->IniciarJob({QStringLiteral("/auto")});
    EXPECT_TRUE(j->ModoAutomatico());
    EXPECT_EQ(j->NomeArquivo(), QStringLiteral("/auto"));
    EXPECT_EQ(j->UltimoResultado().Falhas.Texto(), QStringLiteral("Arquivo do job não encontrado: /auto"));
    EXPECT_FALSE(j->isVisible());
}

TEST_F(Inicio, ErroNaCargaInterativaChegaAoUsuario)
{
    GravarJob("[zfrmBackup]\n[fb 0]\n[fb_x y]\n");
    j->show();
    // Interactively the load error leaves IniciarJob and the window stays open for the user; the
    // next test gives the same kind of bad section with "/auto", where nothing is thrown.
    EXPECT_THROW(j->IniciarJob({FJob}), EzErro);
    EXPECT_TRUE(j->isVisible());
    EXPECT_FALSE(j->ModoAutomatico());
}

TEST_F(Inicio, ErroNaCargaAutomaticaSemTelaFechaComOErroNoColetor)
{
    GravarJob("[zfrmBackup]\n[fb_x y]\n");
    const QByteArray antes = Ler(FJob);
    Roteiro().EsperarMensagem(QStringLiteral("fb_x y"));
    j->show();
    j->IniciarJob({FJob, QStringLiteral("/auto")});
    EXPECT_FALSE(j->isVisible());
    EXPECT_TRUE(j->ModoAutomatico());
    EXPECT_TRUE(j->UltimoResultado().Falhas.Texto().contains(QStringLiteral("fb_x y")))
        << j->UltimoResultado().Falhas.Texto().toStdString();
    EXPECT_EQ(Ler(FJob), antes);
}

} // namespace
