// O botão de agendar da janela, com o systemctl substituto.
#include "backup/agenda/zUtilTask.h"
#include "backup/janela/zBackup_U.h"
#include "platform/zCaminhos.h"
#include "shared/zExcecao.h"
#include "tests/backup/apoio/zSystemctlSubstituto.h"
#include "tests/comum/DialogosRoteiro.h"
#include "tests/comum/zTesteUtil.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>

using namespace zUnidadesTarefa;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using zDialogos::Botao;

namespace {

// The two questions about an existing task, with CR LF between their lines. Other tests script
// them by a fragment.
const QString Altear = QStringLiteral("O agendamento \"diario\" já existe.\r\nDejeja altear?");
const QString Recriar = QStringLiteral("O agendamento \"diario\" já existe.\r\nDejeja Recriar?");

// Each test starts with a visible window holding the saved job diario.zbk, a linger folder of its
// own and a task editor that merely notes the name it was given. The editor and the linger folder
// are set through global functions, so TearDown has to put them back for the tests that follow.
class Agendar : public ComDialogos
{
protected:
    void SetUp() override
    {
        ComDialogos::SetUp();
        ASSERT_TRUE(FSystemctl.Preparar());
        // Permanência ligada para o usuário: sem o aviso de tarefa só com sessão aberta.
        FLingerAnterior = DefinirPastaLinger(FSystemctl.Pasta() + QStringLiteral("/linger"));
        QDir().mkpath(FSystemctl.Pasta() + QStringLiteral("/linger"));
        // An empty file named after the user is enough to count as lingering; a later test deletes
        // it to provoke the warning.
        zTesteUtil::Gravar(FSystemctl.Pasta() + QStringLiteral("/linger/") + UsuarioAtual(), "");
        // Returning false plays a cancelled edit, so the task stays as the button created it,
        // while FEditadas proves that the editor was opened.
        DefinirEditorTarefa([this](TzTarefa &t) {
            FEditadas << t.Nome;
            return false;
        });
        Abrir(QStringLiteral("diario.zbk"));
    }
    void TearDown() override
    {
        // The editor lambda captures this, so it has to be dropped before the fixture is gone.
        DefinirEditorTarefa({});
        DefinirPastaLinger(FLingerAnterior);
        j.reset();
        ComDialogos::TearDown();
    }

    // A janela com um job salvo, como aberta pela linha de comando.
    void Abrir(const QString &_ANome)
    {
        FJob = FSystemctl.Pasta() + QLatin1Char('/') + _ANome;
        // On a second Abrir in the same test, this assignment destroys the earlier window once the
        // new one is built.
        j = std::make_unique<TzfrmBackup>();
        // The job file has to be written before IniciarJob is handed its path.
        j->GravarConfiguracao(FJob);
        j->show();
        j->IniciarJob({FJob});
        ASSERT_FALSE(j->Alterado());
    }

    QString Unidade(const QString &_AArquivo) const
    {
        // Returns the whole unit file, so that comparing two readings shows whether anything in it
        // was rewritten.
        return QString::fromUtf8(zTesteUtil::Ler(PastaUnidadesUsuario() + QLatin1Char('/') + _AArquivo));
    }

    TzSystemctlSubstituto FSystemctl;
    std::unique_ptr<TzfrmBackup> j;
    QString FJob;
    QStringList FEditadas;
    QString FLingerAnterior;
};

} // namespace

TEST_F(Agendar, CriaATarefaDiariaDoJob)
{
    for (const bool restore : {false, true}) {
        // The second round needs this: the task left by the first would make the button ask about
        // an existing schedule instead of creating one.
        ExcluirTarefa(QStringLiteral("diario"));
        FEditadas.clear();
        j->CheckBoxRestore->setChecked(restore);
        j->ButtonAgendarClick();
        const auto t = LocalizarTarefa(QStringLiteral("diario.job"));
        ASSERT_TRUE(t) << restore;
        // The parameters are the job path followed by the options, so the round with restore on
        // ends in " /auto /restore".
        EXPECT_EQ(t->Parametros, FJob + (restore ? QStringLiteral(" /auto /restore") : QStringLiteral(" /auto")));
        EXPECT_EQ(t->Programa, zCaminhos::CaminhoPrograma());
        EXPECT_EQ(t->PastaTrabalho, zCaminhos::DirPrograma());
        EXPECT_EQ(t->Comentario, "backup malvero");
        EXPECT_EQ(t->PrimeiroDia, QDate::currentDate());
        EXPECT_EQ(t->Hora, QTime(12, 10));
        EXPECT_EQ(t->IntervaloDias, 1);
        EXPECT_THAT(FEditadas, ElementsAre("diario.job")) << "as propriedades abrem depois de criar";
        EXPECT_FALSE(j->Alterado()) << "o restore não marca o job como alterado";
    }
}

TEST_F(Agendar, SalvaAntesDeAgendar)
{
    // Unlike the restore box, the mask is part of the saved job, so changing it marks the job as
    // altered and brings up the save question.
    j->EditMascara->setText(QStringLiteral("YYYYMMDD"));
    ASSERT_TRUE(j->Alterado());
    // Recusar a gravação não agenda nada.
    Roteiro()
        .EsperarMensagem(QStringLiteral("É necessário Salvar antes de agendar."))
        .Responder(Botao::Nao, QStringLiteral("Gravar Origem/Destino?"));
    j->ButtonAgendarClick();
    EXPECT_FALSE(ExisteTarefa(QStringLiteral("diario")));
    EXPECT_THAT(FSystemctl.Chamadas(), IsEmpty());
    Roteiro().Verificar();

    // Accepting takes one more answer than refusing, because Abrir already wrote the job file and
    // saving has to overwrite it.
    Roteiro()
        .EsperarMensagem(QStringLiteral("É necessário Salvar antes de agendar."))
        .Responder(Botao::Sim, QStringLiteral("Gravar Origem/Destino?"))
        .Responder(Botao::Sim, QStringLiteral("Sobrescrever arquivo?"));
    j->ButtonAgendarClick();
    EXPECT_FALSE(j->Alterado());
    EXPECT_THAT(zTesteUtil::Ler(FJob).toStdString(), HasSubstr("EditMascara=YYYYMMDD"));
    EXPECT_TRUE(ExisteTarefa(QStringLiteral("diario")));
}

TEST_F(Agendar, TarefaExistenteAsTresRespostas)
{
    j->ButtonAgendarClick();
    // Kept as the reference for the answers below, which must leave both unit files identical.
    const QString servico = Unidade(NomeServico(QStringLiteral("diario")));
    const QString timer = Unidade(NomeTimer(QStringLiteral("diario")));
    // Makes an unwanted recreation visible: the new task would carry /restore and its service file
    // would differ from the one kept.
    j->CheckBoxRestore->setChecked(true);

    // Cancelar, e Não seguido de Não: nada muda.
    const std::function<void()> roteiros[] = {
        [] { Roteiro().Responder(Botao::Cancelar, Altear); },
        [] { Roteiro().Responder(Botao::Nao, Altear).Responder(Botao::Nao, Recriar); },
    };
    for (const auto &roteiro : roteiros) {
        // Drops the calls recorded so far, including those of the first creation, so the list must
        // be empty if the answers change nothing.
        FSystemctl.LimparChamadas();
        FEditadas.clear();
        roteiro();
        j->ButtonAgendarClick();
        Roteiro().Verificar();
        EXPECT_THAT(FSystemctl.Chamadas(), IsEmpty());
        EXPECT_THAT(FEditadas, IsEmpty());
        EXPECT_EQ(Unidade(NomeServico(QStringLiteral("diario"))), servico);
        EXPECT_EQ(Unidade(NomeTimer(QStringLiteral("diario"))), timer);
    }

    // Sim: abre as propriedades da tarefa que existe, sem recriar.
    FEditadas.clear();
    Roteiro().Responder(Botao::Sim, Altear);
    j->ButtonAgendarClick();
    EXPECT_THAT(FEditadas, ElementsAre("diario.job"));
    EXPECT_THAT(FSystemctl.Chamadas(), IsEmpty()) << "a edição cancelada não grava";
    EXPECT_EQ(Unidade(NomeServico(QStringLiteral("diario"))), servico);
}

TEST_F(Agendar, RecriarTrocaATarefa)
{
    j->ButtonAgendarClick();
    // Marcar o restore depois não muda a tarefa; recriar, sim.
    j->CheckBoxRestore->setChecked(true);
    EXPECT_EQ(LocalizarTarefa(QStringLiteral("diario"))->Parametros, FJob + QStringLiteral(" /auto"));
    FSystemctl.LimparChamadas();
    Roteiro().Responder(Botao::Nao, Altear).Responder(Botao::Sim, Recriar);
    j->ButtonAgendarClick();
    EXPECT_EQ(LocalizarTarefa(QStringLiteral("diario"))->Parametros, FJob + QStringLiteral(" /auto /restore"));
    // The first pair of calls removes the old timer and the second installs the new one, each with
    // its own daemon-reload. ElementsAre checks the order too.
    EXPECT_THAT(FSystemctl.Chamadas(),
                ElementsAre("--user disable --now zmalvero-diario.timer", "--user daemon-reload",
                            "--user daemon-reload", "--user enable --now zmalvero-diario.timer"));
}

// Only the last extension is replaced: backup.v2.zbk gives backup.v2.job. Cutting at the first dot
// would give "backup", which the test rules out.
TEST_F(Agendar, JobComDoisPontosNoNome)
{
    Abrir(QStringLiteral("backup.v2.zbk"));
    j->ButtonAgendarClick();
    ASSERT_TRUE(LocalizarTarefa(QStringLiteral("backup.v2.job")));
    // The lookup ignores case and does without the .job suffix, yet returns the name as stored.
    EXPECT_EQ(LocalizarTarefa(QStringLiteral("BACKUP.V2"))->Nome, "backup.v2.job");
    EXPECT_FALSE(ExisteTarefa(QStringLiteral("backup")));
    Roteiro().Responder(Botao::Cancelar, QStringLiteral("O agendamento \"backup.v2\" já existe."));
    j->ButtonAgendarClick();
}

TEST_F(Agendar, CaminhoComBrancoAvisaENaoAgenda)
{
    // The path and its options share one parameter string separated by spaces, so a path with a
    // space is refused with a warning before systemctl is called.
    Abrir(QStringLiteral("meu job.zbk"));
    Roteiro().EsperarMensagem(QStringLiteral("O caminho do backup tem espaços ou aspas"));
    j->ButtonAgendarClick();
    EXPECT_EQ(Roteiro().mensagens.value(0).tipo, zDialogos::Tipo::Aviso);
    EXPECT_FALSE(ExisteTarefa(QStringLiteral("meu job")));
    EXPECT_THAT(FSystemctl.Chamadas(), IsEmpty());
    Roteiro().Verificar();

    // A tarefa que já existe não é apagada por um recriar que não poderia criar a nova.
    CriarTarefa(QStringLiteral("meu job"), {}, zCaminhos::CaminhoPrograma(), QStringLiteral("/outro.zbk /auto"),
                QStringLiteral("backup malvero"), QDateTime::currentDateTime(), TzTipoGatilho::Diario, 1, false);
    Roteiro()
        .Responder(Botao::Nao, QStringLiteral("Dejeja altear?"))
        .Responder(Botao::Sim, QStringLiteral("Dejeja Recriar?"))
        .EsperarMensagem(QStringLiteral("O caminho do backup tem espaços ou aspas"));
    j->ButtonAgendarClick();
    // The old parameters are still there, which shows that the path is checked before the existing
    // task is deleted.
    EXPECT_EQ(LocalizarTarefa(QStringLiteral("meu job"))->Parametros, "/outro.zbk /auto");
}

TEST_F(Agendar, SemGerenteOErroApareceENadaFica)
{
    // Makes the reload step fail, so the creation breaks off midway and has to undo what it wrote.
    FSystemctl.Falhar(QStringLiteral("daemon-reload"));
    // Pelo clique de verdade: o erro sai do tratador e a aplicação o mostra.
    Roteiro().EsperarMensagem(QStringLiteral("Failed to connect to bus: No such file or directory"));
    QTest::mouseClick(j->ButtonAgendar, Qt::LeftButton);
    EXPECT_EQ(Roteiro().mensagens.value(0).tipo, zDialogos::Tipo::Erro);
    EXPECT_THAT(Roteiro().mensagens.value(0).texto.toStdString(),
                HasSubstr("Não foi possível agendar a tarefa \"diario\"."));
    // Em português: o que a execução diária precisa e como consegui-lo.
    EXPECT_THAT(Roteiro().mensagens.value(0).texto.toStdString(),
                HasSubstr("A execução diária precisa do gerente do systemd do usuário"));
    EXPECT_THAT(Roteiro().mensagens.value(0).texto.toStdString(),
                HasSubstr(("\"loginctl enable-linger " + UsuarioAtual() + "\"").toStdString()));
    EXPECT_FALSE(ExisteTarefa(QStringLiteral("diario")));
    // QDir::System also lists broken links, so a leftover link to a removed unit would fail the
    // test as well.
    EXPECT_THAT(QDir(PastaUnidadesUsuario()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                IsEmpty());
    EXPECT_TRUE(j->isVisible()) << "a janela continua";
}

// Sem permanência do usuário no systemd, a tarefa criada avisa que só roda com a sessão aberta.
TEST_F(Agendar, SemPermanenciaAvisaQueSoRodaComSessao)
{
    QFile::remove(FSystemctl.Pasta() + QStringLiteral("/linger/") + UsuarioAtual());
    Roteiro().EsperarMensagem(QStringLiteral("só roda enquanto o usuário ") + UsuarioAtual());
    j->ButtonAgendarClick();
    EXPECT_TRUE(ExisteTarefa(QStringLiteral("diario")));
    // Stops here unless exactly one message appeared, since the lines below index the first one
    // directly.
    ASSERT_EQ(Roteiro().mensagens.size(), 1);
    EXPECT_EQ(Roteiro().mensagens[0].tipo, zDialogos::Tipo::Aviso);
    EXPECT_THAT(Roteiro().mensagens[0].texto.toStdString(),
                HasSubstr(("\"loginctl enable-linger " + UsuarioAtual() + "\"").toStdString()));
}

// ExplicarFalhaGerente puts the explanation in front of a bus connection failure, with the given
// user in the loginctl command, and keeps the original text at the end. Another failure, such as a
// unit not found, comes back unchanged.
TEST(FalhaGerente, SoAFaltaDoBarramentoGanhaAExplicacao)
{
    const QString semBus = QStringLiteral("systemctl --user daemon-reload: Failed to connect to bus: No such file");
    const QString explicada = ExplicarFalhaGerente(semBus, QStringLiteral("ana"));
    EXPECT_TRUE(explicada.startsWith(QStringLiteral("A execução diária precisa do gerente do systemd do usuário")));
    EXPECT_TRUE(explicada.contains(QStringLiteral("\"loginctl enable-linger ana\"")));
    EXPECT_TRUE(explicada.endsWith(QStringLiteral("\r\n") + semBus)) << "o texto do systemctl vem depois";
    const QString outra = QStringLiteral("systemctl --user enable --now x.timer: Unit x.timer not found.");
    EXPECT_EQ(ExplicarFalhaGerente(outra, QStringLiteral("ana")), outra);
}
