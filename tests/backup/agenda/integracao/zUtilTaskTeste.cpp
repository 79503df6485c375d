// Rotinas de tarefa com um systemctl substituto que registra as chamadas, e com o systemctl de
// verdade sem gerente do usuário.
#include "backup/agenda/zUtilTask.h"
#include "shared/zExcecao.h"
#include "tests/backup/apoio/zSystemctlSubstituto.h"
#include "tests/comum/DialogosRoteiro.h"
#include "tests/comum/zTesteUtil.h"

#include <QDir>
#include <QFileInfo>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

using namespace zUnidadesTarefa;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// Starting today with an interval of one day, the units made from it carry no day condition.
const QDateTime Inicio(QDate::currentDate(), QTime(12, 10));

class UtilTask : public ComDialogos
{
protected:
    void SetUp() override
    {
        ComDialogos::SetUp();
        ASSERT_TRUE(FSystemctl.Preparar());
    }
    void TearDown() override
    {
        // The editor is kept outside the fixture, and some tests install lambdas that capture
        // locals by reference. Clearing it stops a later test from calling one after those locals
        // are gone.
        DefinirEditorTarefa({});
        ComDialogos::TearDown();
    }

    // The final false asks for no editing after creation, so tests that use this helper need no
    // editor.
    void Criar(const QString &_ANome, const QString &_AParametros = QStringLiteral("/srv/j.zbk /auto"))
    {
        CriarTarefa(_ANome, QStringLiteral("/opt/zmalvero/"), QStringLiteral("/opt/zmalvero/zMalveroBackup"),
                    _AParametros, QStringLiteral("backup malvero"), Inicio, TzTipoGatilho::Diario, 1, false);
    }

    // Arquivos e links na pasta das unidades, relativos a ela.
    QStringList Arquivos() const
    {
        QStringList r;
        const QDir pasta(PastaUnidadesUsuario());
        // The empty entry stands for the units folder itself; the other holds the links that
        // enable a timer. QDir::System brings in links whose target is missing, so a link left
        // behind after its unit is deleted is still seen.
        for (const QString &sub : {QString(), QStringLiteral("timers.target.wants")})
            for (const QFileInfo &f : QDir(pasta.filePath(sub)).entryInfoList(QDir::Files | QDir::System))
                r << pasta.relativeFilePath(f.filePath());
        // A fixed order lets ElementsAre compare the list; "timers.target.wants/..." sorts before
        // "zmalvero-...".
        r.sort();
        return r;
    }

    // Falha com a mensagem quando o bloco não lança EzErro.
    template <typename F> std::string Erro(F _ABloco)
    {
        // Only EzErro is caught. A missing error is recorded without stopping the test, and the
        // empty string returned then also fails the caller's HasSubstr.
        try {
            _ABloco();
        } catch (const EzErro &e) {
            return e.Mensagem().toStdString();
        }
        ADD_FAILURE() << "não lançou EzErro";
        return {};
    }

    TzSystemctlSubstituto FSystemctl;
};

} // namespace

TEST_F(UtilTask, CriaAtivaEEncontraDeNovo)
{
    Criar(QStringLiteral("diario"), QStringLiteral("/srv/jobs/diario.zbk /auto /restore"));
    // The reload has to come first so that the manager knows the new files before the timer is
    // enabled.
    EXPECT_THAT(FSystemctl.Chamadas(),
                ElementsAre("--user daemon-reload", "--user enable --now zmalvero-diario.timer"));
    EXPECT_THAT(Arquivos(), ElementsAre("timers.target.wants/zmalvero-diario.timer", "zmalvero-diario.service",
                                        "zmalvero-diario.timer"));
    const auto t = LocalizarTarefa(QStringLiteral("diario"));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Nome, "diario.job");
    EXPECT_EQ(t->Programa, "/opt/zmalvero/zMalveroBackup");
    EXPECT_EQ(t->PastaTrabalho, "/opt/zmalvero/");
    EXPECT_EQ(t->Parametros, "/srv/jobs/diario.zbk /auto /restore");
    EXPECT_EQ(t->Comentario, "backup malvero");
    // Criar passes no account; CriarTarefa fills it with the current user.
    EXPECT_EQ(t->Conta, UsuarioAtual());
    EXPECT_EQ(t->PrimeiroDia, QDate::currentDate());
    EXPECT_EQ(t->Hora, QTime(12, 10));
    EXPECT_EQ(t->IntervaloDias, 1);
    EXPECT_TRUE(t->Habilitada);
}

TEST_F(UtilTask, EncontradaPeloNomeMaisJobEmQualquerCaixa)
{
    Criar(QStringLiteral("backup.v2"));
    Criar(QStringLiteral("Diário Noite"));
    // A search ignores case and may carry .job or not, but must match the whole name: "backup" and
    // "backup.v" find nothing, and in "backup.v2.zbk" the ending counts as part of the name.
    const struct
    {
        const char *procura;
        const char *achada; // nullptr: não acha
    } casos[] = {
        {"backup.v2", "backup.v2.job"},
        {"BACKUP.V2", "backup.v2.job"},
        {"backup.v2.job", "backup.v2.job"},
        {"Backup.V2.JOB", "backup.v2.job"},
        {"diário noite", "Diário Noite.job"},
        {"DIÁRIO NOITE.Job", "Diário Noite.job"},
        {"backup", nullptr},
        {"backup.v2.zbk", nullptr},
        {"backup.v", nullptr},
        {"", nullptr},
    };
    for (const auto &c : casos) {
        const auto t = LocalizarTarefa(QString::fromUtf8(c.procura));
        EXPECT_EQ(ExisteTarefa(QString::fromUtf8(c.procura)), c.achada != nullptr) << c.procura;
        EXPECT_EQ(t ? t->Nome : QString(), c.achada ? QString::fromUtf8(c.achada) : QString()) << c.procura;
    }
}

TEST_F(UtilTask, NomeOcupadoNaoCriaNemMexeNaExistente)
{
    Criar(QStringLiteral("diario"), QStringLiteral("/srv/a.zbk /auto"));
    const QByteArray antes = zTesteUtil::Ler(PastaUnidadesUsuario() + QStringLiteral("/zmalvero-diario.service"));
    FSystemctl.LimparChamadas();
    // On a file system that tells case apart the two file names would not collide, so the refusal
    // comes from the task search. System error 17 is EEXIST, and no systemctl call may happen.
    EXPECT_THAT(Erro([&] { Criar(QStringLiteral("DIARIO"), QStringLiteral("/srv/b.zbk /auto")); }),
                HasSubstr("Erro do sistema 17 - File exists"));
    EXPECT_THAT(FSystemctl.Chamadas(), IsEmpty());
    EXPECT_EQ(zTesteUtil::Ler(PastaUnidadesUsuario() + QStringLiteral("/zmalvero-diario.service")), antes);
    EXPECT_FALSE(QFileInfo::exists(PastaUnidadesUsuario() + QStringLiteral("/zmalvero-DIARIO.service")));

    // Um arquivo solto com o nome da unidade também ocupa o nome, e não é sobrescrito.
    zTesteUtil::Gravar(PastaUnidadesUsuario() + QStringLiteral("/zmalvero-solto.service"), "meu");
    // This file has no timer beside it, so the clash is met on the service file itself, which the
    // message names ahead of error 17.
    EXPECT_THAT(Erro([&] { Criar(QStringLiteral("solto")); }), HasSubstr("zmalvero-solto.service: Erro do sistema 17"));
    EXPECT_EQ(zTesteUtil::Ler(PastaUnidadesUsuario() + QStringLiteral("/zmalvero-solto.service")), "meu");
}

TEST_F(UtilTask, ExcluirApagaTudoEFalhaESilenciosa)
{
    Criar(QStringLiteral("diario"));
    Criar(QStringLiteral("outro"));
    FSystemctl.LimparChamadas();
    ExcluirTarefa(QStringLiteral("Diario.job"));
    // Reverse of creation: the timer is disabled first and the reload comes last. The search again
    // ignores case and accepts .job.
    EXPECT_THAT(FSystemctl.Chamadas(),
                ElementsAre("--user disable --now zmalvero-diario.timer", "--user daemon-reload"));
    EXPECT_THAT(Arquivos(), ElementsAre("timers.target.wants/zmalvero-outro.timer", "zmalvero-outro.service",
                                        "zmalvero-outro.timer"));
    EXPECT_FALSE(ExisteTarefa(QStringLiteral("diario")));

    FSystemctl.LimparChamadas();
    EXPECT_NO_THROW(ExcluirTarefa(QStringLiteral("nenhuma")));
    EXPECT_THAT(FSystemctl.Chamadas(), IsEmpty());

    // The recorded calls all start with --user, so this makes each of them fail; the unit files
    // must be removed all the same.
    FSystemctl.Falhar(QStringLiteral("--user"));
    EXPECT_NO_THROW(ExcluirTarefa(QStringLiteral("outro")));
    EXPECT_FALSE(ExisteTarefa(QStringLiteral("outro")));

    // Uma unidade ilegível faz a procura falhar; a exclusão continua calada.
    zTesteUtil::Gravar(PastaUnidadesUsuario() + QStringLiteral("/zmalvero-quebrada.timer"), "[Unit]\n");
    EXPECT_NO_THROW(ExcluirTarefa(QStringLiteral("quebrada")));
}

TEST_F(UtilTask, UnidadeQueNaoAbreEncerraAProcura)
{
    // Named to sort after "aa" and "ab", so that the broken units come first in name order.
    Criar(QStringLiteral("zz"));
    // Neither row has a .service file. The first checks that the message names the unit, the
    // second that it gives the cause: error 2 is ENOENT.
    const struct
    {
        const char *arquivo;
        QByteArray conteudo;
        const char *mensagem;
    } casos[] = {
        {"zmalvero-aa.timer", "[Unit]\nDescription=x\n", "Não foi possível abrir a tarefa \"zmalvero-aa\""},
        {"zmalvero-ab.timer", "", "zmalvero-ab.service: Erro do sistema 2"},
    };
    for (const auto &c : casos) {
        const QString caminho = PastaUnidadesUsuario() + QLatin1Char('/') + QString::fromLatin1(c.arquivo);
        zTesteUtil::Gravar(caminho, c.conteudo);
        // One bad unit makes the search throw instead of being passed over, even when the task
        // asked for is intact.
        EXPECT_THAT(Erro([] { LocalizarTarefa(QStringLiteral("zz")); }), HasSubstr(c.mensagem));
        EXPECT_THAT(Erro([] { ExisteTarefa(QStringLiteral("zz")); }), HasSubstr(c.mensagem));
        QFile::remove(caminho);
    }
    // Só as unidades do programa contam: outras na pasta não atrapalham.
    zTesteUtil::Gravar(PastaUnidadesUsuario() + QStringLiteral("/outro-programa.timer"), "lixo");
    EXPECT_TRUE(ExisteTarefa(QStringLiteral("zz")));
}

TEST_F(UtilTask, SemGerenteDoUsuarioNadaFicaParaTras)
{
    // Falha no reload (sem gerente), no enable depois do link criado, como faz o systemctl, e
    // também no disable da limpeza.
    for (const char *falha : {"daemon-reload", "enable", "--now"}) {
        FSystemctl.LimparChamadas();
        // "--now" occurs in both the enable and the disable command, so that round also breaks the
        // cleanup step, while "daemon-reload" also hits the final reload.
        FSystemctl.Falhar(QString::fromLatin1(falha));
        const std::string erro = Erro([&] { Criar(QStringLiteral("diario")); });
        EXPECT_THAT(erro, HasSubstr("Não foi possível agendar a tarefa \"diario\"")) << falha;
        EXPECT_THAT(erro, HasSubstr("Failed to connect to bus: No such file or directory")) << falha;
        // Neither the two unit files nor the link made by enable may remain, or the next round
        // would find the name taken.
        EXPECT_THAT(Arquivos(), IsEmpty()) << falha;
        EXPECT_EQ(FSystemctl.Chamadas().last(), "--user daemon-reload") << "o gerente esquece as unidades apagadas";
    }
}

TEST_F(UtilTask, SystemctlDeVerdadeSemGerente)
{
    FSystemctl.UsarOVerdadeiro();
    const std::string erro = Erro([&] { Criar(QStringLiteral("diario")); });
    // Creation stops at its first systemctl call, and the message carries that command followed by
    // the reason: the tool's own text here, or error 2 below, when the program itself cannot be
    // found.
    EXPECT_THAT(erro, HasSubstr("systemctl --user daemon-reload: "));
    EXPECT_THAT(erro, HasSubstr("Failed to connect to bus"));
    EXPECT_THAT(Arquivos(), IsEmpty());

    FSystemctl.SemSystemctl();
    EXPECT_THAT(Erro([&] { Criar(QStringLiteral("diario")); }),
                HasSubstr("systemctl --user daemon-reload: Erro do sistema 2 - No such file or directory"));
    EXPECT_THAT(Arquivos(), IsEmpty());
}

TEST_F(UtilTask, EditarGravaEReativa)
{
    Criar(QStringLiteral("diario"));
    FSystemctl.LimparChamadas();
    QList<TzTarefa> vistas;
    // Copies the task before changing it, so the test can check what the editor was shown.
    // Returning true asks for the changes to be saved.
    DefinirEditorTarefa([&](TzTarefa &t) {
        vistas << t;
        t.Nome = QStringLiteral("outro.job"); // o nome não se edita
        t.Hora = QTime(8, 30);
        t.IntervaloDias = 2;
        t.Parametros += QStringLiteral(" /restore");
        return true;
    });
    EditarTarefa(QStringLiteral("DIARIO"));
    ASSERT_EQ(vistas.size(), 1);
    EXPECT_EQ(vistas[0].Hora, QTime(12, 10));
    // Enabling a timer that is already active does not apply its new time, so a restart follows.
    // Creation needs no such step.
    EXPECT_THAT(FSystemctl.Chamadas(), ElementsAre("--user daemon-reload", "--user enable --now zmalvero-diario.timer",
                                                   "--user restart zmalvero-diario.timer"));
    const auto t = LocalizarTarefa(QStringLiteral("diario"));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Hora, QTime(8, 30));
    EXPECT_EQ(t->IntervaloDias, 2);
    EXPECT_EQ(t->Parametros, "/srv/j.zbk /auto /restore");
    EXPECT_FALSE(ExisteTarefa(QStringLiteral("outro")));
    EXPECT_THAT(zTesteUtil::Ler(PastaUnidadesUsuario() + QStringLiteral("/zmalvero-diario.timer")).toStdString(),
                HasSubstr("OnCalendar=*-*-* 08:30:00"));

    // Desabilitada: o timer sai do ar, as unidades ficam.
    FSystemctl.LimparChamadas();
    DefinirEditorTarefa([](TzTarefa &t) {
        t.Habilitada = false;
        return true;
    });
    EditarTarefa(QStringLiteral("diario"));
    // Disabling also removes the link under timers.target.wants, which is why only the two unit
    // files are listed below.
    EXPECT_THAT(FSystemctl.Chamadas(),
                ElementsAre("--user daemon-reload", "--user disable --now zmalvero-diario.timer"));
    EXPECT_FALSE(LocalizarTarefa(QStringLiteral("diario"))->Habilitada);
    EXPECT_THAT(Arquivos(), ElementsAre("zmalvero-diario.service", "zmalvero-diario.timer"));

    // Cancelado: nada muda.
    FSystemctl.LimparChamadas();
    const QByteArray antes = zTesteUtil::Ler(PastaUnidadesUsuario() + QStringLiteral("/zmalvero-diario.timer"));
    // The change is made and then refused with false, so an altered copy must not reach the disk.
    DefinirEditorTarefa([](TzTarefa &t) {
        t.Hora = QTime(1, 1);
        return false;
    });
    EditarTarefa(QStringLiteral("diario"));
    EXPECT_THAT(FSystemctl.Chamadas(), IsEmpty());
    EXPECT_EQ(zTesteUtil::Ler(PastaUnidadesUsuario() + QStringLiteral("/zmalvero-diario.timer")), antes);
}

TEST_F(UtilTask, ErrosAoEditar)
{
    EXPECT_THAT(Erro([] { EditarTarefa(QStringLiteral("nenhuma")); }),
                HasSubstr("Não foi possível abrir a tarefa \"nenhuma\".\r\nErro do sistema 2"));
    Criar(QStringLiteral("diario"));
    // Validar refuses a relative working folder; the edit must end in an error with the stored
    // folder unchanged.
    DefinirEditorTarefa([](TzTarefa &t) {
        t.PastaTrabalho = QStringLiteral("relativa");
        return true;
    });
    EXPECT_THAT(Erro([] { EditarTarefa(QStringLiteral("diario")); }),
                HasSubstr("Não foi possível salvar a tarefa \"diario\""));
    EXPECT_EQ(LocalizarTarefa(QStringLiteral("diario"))->PastaTrabalho, "/opt/zmalvero/");

    // Unidade somente leitura: erro, em vez de um sucesso que não gravou nada.
    DefinirEditorTarefa([](TzTarefa &t) {
        t.Hora = QTime(9, 0);
        return true;
    });
    // Error 13 is EACCES. Root normally gets past permission bits, so this part depends on running
    // as an ordinary user.
    QFile::setPermissions(PastaUnidadesUsuario() + QStringLiteral("/zmalvero-diario.timer"), QFileDevice::ReadOwner);
    EXPECT_THAT(Erro([] { EditarTarefa(QStringLiteral("diario")); }), HasSubstr("Erro do sistema 13"));
    EXPECT_EQ(LocalizarTarefa(QStringLiteral("diario"))->Hora, QTime(12, 10));
}

TEST_F(UtilTask, CriarComEdicaoDepois)
{
    QStringList vistas;
    DefinirEditorTarefa([&](TzTarefa &t) {
        vistas << t.Nome;
        return false;
    });
    CriarTarefa(QStringLiteral("diario"), QStringLiteral("/opt/zmalvero/"),
                QStringLiteral("/opt/zmalvero/zMalveroBackup"), QStringLiteral("/srv/j.zbk /auto"),
                QStringLiteral("backup malvero"), Inicio, TzTipoGatilho::Diario, 1, true);
    EXPECT_THAT(vistas, ElementsAre("diario.job"));
    EXPECT_TRUE(ExisteTarefa(QStringLiteral("diario"))) << "cancelar a edição não desfaz a criação";
}

TEST_F(UtilTask, UsuarioAtualDoSistema)
{
    // The entry belongs to the C library and must not be freed; it is null when the user id has no
    // account, hence the check before pw_name is read.
    const passwd *pw = ::getpwuid(::geteuid());
    ASSERT_NE(pw, nullptr);
    EXPECT_EQ(UsuarioAtual(), QString::fromLocal8Bit(pw->pw_name));
}
