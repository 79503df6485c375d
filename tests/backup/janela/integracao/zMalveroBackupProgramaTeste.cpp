// O programa de verdade, sem tela, como o agendamento o inicia.
#include "backup/execucao/zRegistroExecucao.h"
#include "backup/retencao/zGuardadosJob.h"
#include "tests/comum/zTesteUtil.h"
#include "tests/comum/zVariavelAmbiente.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

using zTesteUtil::Gravar;
using zTesteUtil::Ler;

struct Saida
{
    int codigo = -1;
    QString erro;
};

class ProgramaSemTela : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FPasta.isValid());
        FJob = FPasta.filePath(QStringLiteral("diario.zbk"));
    }

    // _ADisplay: um DISPLAY para o programa; sem ele, nenhuma tela.
    static Saida Rodar(const QStringList &_AArgumentos, const QString &_ADisplay = {})
    {
        QProcess p;
        // Nenhuma tela: nem X, nem Wayland, nem a plataforma escolhida pelos testes.
        QProcessEnvironment amb = zTesteUtil::AmbienteSemTela();
        // Como num cron de root: sem a pasta de execução da sessão, que o Qt reclama ao subir.
        amb.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        if (!_ADisplay.isEmpty())
            amb.insert(QStringLiteral("DISPLAY"), _ADisplay);
        p.setProcessEnvironment(amb);
        p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/zMalveroBackup"), _AArgumentos);
        EXPECT_TRUE(p.waitForStarted(30000));
        p.closeWriteChannel();
        const bool terminou = p.waitForFinished(120000);
        EXPECT_TRUE(terminou) << "o programa ficou esperando alguém";
        if (!terminou)
            p.kill();
        Saida s;
        s.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        s.erro = QString::fromUtf8(p.readAllStandardError());
        return s;
    }

    QTemporaryDir FPasta;
    QString FJob;
};

TEST_F(ProgramaSemTela, InterativoSemTelaAvisaESai2)
{
    Gravar(FJob, "[zfrmBackup]\r\nEditMascara=YYYY\r\n");
    const Saida s = Rodar({FJob});
    EXPECT_EQ(s.codigo, 2) << s.erro.toStdString();
    EXPECT_TRUE(s.erro.contains(QStringLiteral("/auto"))) << s.erro.toStdString();
}

TEST_F(ProgramaSemTela, AutomaticoRodaEFechaSemGravarOJob)
{
    // A execução altera o job (o destino ganha a barra), que o automático nunca grava. Sem
    // bancos nem pastas, ela termina sem erro.
    Gravar(FJob, QStringLiteral("[zfrmBackup]\r\nCheckBoxUsar7Zip=0\r\nMemoBackup=\r\nEditDestino=%1\r\n"
                                "CheckBoxRestore=1\r\n")
                     .arg(FPasta.filePath(QStringLiteral("destino")))
                     .toUtf8());
    const QByteArray antes = Ler(FJob);
    for (const QStringList &args : {QStringList{FJob, QStringLiteral("/auto")},
                                    QStringList{FJob, QStringLiteral("-AUTO"), QStringLiteral("/restore")}}) {
        const Saida s = Rodar(args);
        EXPECT_EQ(s.codigo, 0) << args.join(QLatin1Char(' ')).toStdString() << "\n" << s.erro.toStdString();
        EXPECT_FALSE(s.erro.contains(QStringLiteral("Gravar Origem/Destino?"))) << s.erro.toStdString();
        // Uma execução sem erro não escreve nada no stderr: nem os avisos do Qt ao subir.
        EXPECT_TRUE(s.erro.isEmpty()) << s.erro.toStdString();
        EXPECT_EQ(Ler(FJob), antes);
    }
}

// O automático nunca registra o tipo dos jobs: o duplo clique do usuário iria para o
// programa que o agendamento rodou (uma pasta de compilação, como root).
TEST_F(ProgramaSemTela, AutomaticoNaoRegistraOTipoDoJob)
{
    const QString dados = FPasta.filePath(QStringLiteral("dados")), config = FPasta.filePath(QStringLiteral("cfg"));
    TzVariavelAmbiente d("XDG_DATA_HOME", dados.toUtf8());
    TzVariavelAmbiente c("XDG_CONFIG_HOME", config.toUtf8());
    // Nenhum registro do sistema: sem a execução automática, o programa registraria.
    TzVariavelAmbiente s("XDG_DATA_DIRS", FPasta.filePath(QStringLiteral("sistema")).toUtf8());
    Gravar(FJob, QStringLiteral("[zfrmBackup]\r\nCheckBoxUsar7Zip=0\r\nMemoBackup=\r\nEditDestino=%1\r\n")
                     .arg(FPasta.filePath(QStringLiteral("destino")))
                     .toUtf8());
    const Saida r = Rodar({FJob, QStringLiteral("/auto")});
    EXPECT_EQ(r.codigo, 0) << r.erro.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dados + QStringLiteral("/applications/zmalvero-zbackup.desktop")));
    EXPECT_FALSE(QFileInfo::exists(dados + QStringLiteral("/mime/packages/zmalvero-zbackup.xml")));
    EXPECT_FALSE(QFileInfo::exists(config + QStringLiteral("/mimeapps.list")));
}

// Um job que não pode rodar sai com 2 (job ou argumentos), não com a falha de uma execução.
TEST_F(ProgramaSemTela, JobQueNaoCarregaDaErroNoStderrESai2)
{
    Gravar(FJob, "[zfrmBackup]\r\n[fb_0]\r\nEditBase=/a.fdb\r\n[fb_nome ruim]\r\n");
    const Saida s = Rodar({FJob, QStringLiteral("/auto")});
    EXPECT_EQ(s.codigo, 2) << s.erro.toStdString();
    EXPECT_TRUE(s.erro.contains(QStringLiteral("\"fb_nome ruim\" não é um nome de componente válido.")))
        << s.erro.toStdString();
}

TEST_F(ProgramaSemTela, JobQueNaoEUmJobInteiroEErroQueNomeiaOArquivoESai2)
{
    // Nunca uma execução com os padrões: nada em /opt/zmalvero, nenhum servidor "Servidor".
    const QString pasta = FPasta.filePath(QStringLiteral("pasta.zbk"));
    ASSERT_TRUE(QDir().mkpath(pasta));
    const struct
    {
        const char *nome;
        QByteArray conteudo; // nulo: não é gravado
        const char *erro;
    } casos[] = {
        {"ausente.zbk", QByteArray(), "Arquivo do job não encontrado: "},
        {"vazio.zbk", "", "Arquivo do job vazio: "},
        {"pasta.zbk", QByteArray(), "O arquivo do job é uma pasta: "},
        {"outro.zbk", "[Geral]\r\nX=1\r\n", "O arquivo não é um job do zMalveroBackup (sem a seção [zfrmBackup]): "},
        {"cortado.zbk", "[zfrmBackup]\r\nCheckBoxUsar7Zip=0\r\nEditDest",
         "Arquivo do job incompleto (cortado no meio da gravação): "},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        const QString job = FPasta.filePath(QString::fromUtf8(c.nome));
        if (!c.conteudo.isNull())
            Gravar(job, c.conteudo);
        const Saida s = Rodar({job, QStringLiteral("/auto")});
        EXPECT_EQ(s.codigo, 2) << s.erro.toStdString();
        EXPECT_EQ(s.erro.count(QString::fromUtf8(c.erro) + job), 1) << s.erro.toStdString();
        EXPECT_FALSE(s.erro.contains(QStringLiteral("This plugin does not support"))) << s.erro.toStdString();
    }
}

TEST_F(ProgramaSemTela, JobSemDestinoEErroQueNomeiaAChave)
{
    // O padrão seria a pasta do programa: um backup que ninguém pediu, com código 0.
    const QString origem = FPasta.filePath(QStringLiteral("origem"));
    ASSERT_TRUE(QDir().mkpath(origem));
    Gravar(FJob, QStringLiteral("[zfrmBackup]\r\nCheckBoxUsar7Zip=0\r\nMemoBackup=%1/\r\n").arg(origem).toUtf8());
    const QString padrao = QCoreApplication::applicationDirPath() + QStringLiteral("/Backup");
    const QStringList antes = QDir(padrao).entryList(QDir::Files);
    const Saida s = Rodar({FJob, QStringLiteral("/auto")});
    EXPECT_EQ(s.codigo, 2) << s.erro.toStdString();
    EXPECT_TRUE(s.erro.contains(QStringLiteral("O job não tem a chave EditDestino na seção [zfrmBackup]: ") + FJob))
        << s.erro.toStdString();
    EXPECT_EQ(QDir(padrao).entryList(QDir::Files), antes);
}

TEST_F(ProgramaSemTela, DestinoAlemDoLimiteDoSistemaNaoCriaNada)
{
    // 20.000 componentes: antes, uma árvore de 20.000 pastas e mais de um gigabyte de memória.
    const QString raiz = FPasta.filePath(QStringLiteral("fundo"));
    Gravar(FJob, QStringLiteral("[zfrmBackup]\r\nCheckBoxUsar7Zip=0\r\nMemoBackup=%1/\r\nEditDestino=%2\r\n")
                     .arg(FPasta.path(), raiz + QStringLiteral("/a").repeated(20000))
                     .toUtf8());
    const Saida s = Rodar({FJob, QStringLiteral("/auto")});
    EXPECT_EQ(s.codigo, 2) << "job que não pode rodar" << s.erro.toStdString();
    EXPECT_TRUE(s.erro.contains(QStringLiteral("Pasta de destino longa demais (")) && s.erro.size() < 2000)
        << s.erro.left(2000).toStdString();
    EXPECT_FALSE(QFileInfo::exists(raiz));
}

TEST_F(ProgramaSemTela, DestinoEmBrancoNaoViraARaiz)
{
    Gravar(FJob, QStringLiteral("[zfrmBackup]\r\nCheckBoxUsar7Zip=0\r\nMemoBackup=%1/\r\nEditDestino={#13#10}%1/d\r\n")
                     .arg(FPasta.path())
                     .toUtf8());
    const Saida s = Rodar({FJob, QStringLiteral("/auto")});
    EXPECT_EQ(s.codigo, 2) << "job que não pode rodar" << s.erro.toStdString();
    EXPECT_TRUE(s.erro.contains(QStringLiteral("Pasta de destino em branco: linha [0] das pastas de destino.")))
        << s.erro.toStdString();
    EXPECT_TRUE(QDir(QStringLiteral("/")).entryList({QStringLiteral("*.zip")}, QDir::Files).isEmpty());
}

// Um prazo de retenção que não é número: recusado antes de qualquer backup, nada antigo sai, e o
// automático termina com o código do job inválido e o erro que nomeia a caixa e o valor.
TEST_F(ProgramaSemTela, PrazoDeRetencaoInvalidoRecusaOJobAntesDoBackup)
{
    const QString destino = FPasta.filePath(QStringLiteral("destino/"));
    Gravar(destino + QStringLiteral("2411010200.zip"), "antigo");
    Gravar(FJob, QStringLiteral("[zfrmBackup]\r\nCheckBoxUsar7Zip=0\r\nMemoBackup=%1\r\nEditDestino=%2\r\n"
                                "EditMascara='hoje'\r\nEditManterDias=uma semana\r\n")
                     .arg(FJob, destino)
                     .toUtf8());
    const Saida s = Rodar({FJob, QStringLiteral("/auto")});
    EXPECT_EQ(s.codigo, 2) << s.erro.toStdString();
    EXPECT_TRUE(s.erro.contains(QStringLiteral("\"Manter backups por (dias)\": \"uma semana\"")))
        << s.erro.toStdString();
    EXPECT_FALSE(s.erro.contains(QStringLiteral("EditManterDias"))) << s.erro.toStdString();
    EXPECT_FALSE(QFileInfo(destino + QStringLiteral("hoje.zip")).exists());
    EXPECT_EQ(Ler(destino + QStringLiteral("2411010200.zip")), "antigo");
}

// O que não se pôde apagar é dito no stderr, sem mudar o código de saída de um backup bom.
TEST_F(ProgramaSemTela, RetencaoApagaOAntigoEAvisaOQueNaoApagouSemFalhar)
{
    const QString destino = FPasta.filePath(QStringLiteral("destino/"));
    Gravar(destino + QStringLiteral("2411010200.zip"), "antigo");
    Gravar(FPasta.filePath(QStringLiteral("alvo")), "alvo");
    ASSERT_TRUE(QFile::link(FPasta.filePath(QStringLiteral("alvo")), destino + QStringLiteral("2411040200.zip")));
    // O registro da retenção do job: o antigo como foi gravado, e o nome que virou um link.
    const QDateTime antes = QDateTime::currentDateTime().addDays(-8);
    const int pasta = ::open(QFile::encodeName(destino).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(pasta, 0);
    const std::optional<TzGuardado> antigo = GuardadoNaPasta(pasta, antes, destino, QStringLiteral("2411010200.zip"));
    std::optional<TzGuardado> virouLink = antigo;
    ::close(pasta);
    ASSERT_TRUE(antigo);
    virouLink->Nome = QStringLiteral("2411040200.zip");
    GravarGuardados(IdentidadeDoJob(FJob), {*antigo, *virouLink});
    Gravar(FJob, QStringLiteral("[zfrmBackup]\r\nCheckBoxUsar7Zip=0\r\nMemoBackup=%1\r\nEditDestino=%2\r\n"
                                "EditMascara='hoje'\r\nEditManterDias=7\r\n")
                     .arg(FJob, destino)
                     .toUtf8());
    const Saida s = Rodar({FJob, QStringLiteral("/auto")});
    EXPECT_EQ(s.codigo, 0) << s.erro.toStdString();
    EXPECT_TRUE(s.erro.contains(QStringLiteral("Não apagado: ") + destino + QStringLiteral("2411040200.zip")))
        << s.erro.toStdString();
    EXPECT_FALSE(QFileInfo::exists(destino + QStringLiteral("2411010200.zip")));
    EXPECT_TRUE(QFileInfo(destino + QStringLiteral("2411040200.zip")).isSymLink());
    EXPECT_TRUE(QFileInfo(destino + QStringLiteral("hoje.zip")).isFile());
}

// Sem tela, o /auto roda sem janela: nenhum plug-in de plataforma carregado (o carregador do
// sistema diz o que abriu), nenhuma linha do Qt no stderr, e o código de saída de sempre.
TEST_F(ProgramaSemTela, AutomaticoSemTelaRodaSemPluginDePlataforma)
{
    const QString carregados = FPasta.filePath(QStringLiteral("carregados"));
    TzVariavelAmbiente depurar("LD_DEBUG", "files");
    TzVariavelAmbiente saida("LD_DEBUG_OUTPUT", QFile::encodeName(carregados));
    const QString base = FPasta.filePath(QStringLiteral("nao-existe.fdb"));
    const struct
    {
        const char *nome;
        QString bases;
        int codigo;
    } casos[] = {
        {"job bom", {}, 0},
        {"base que não existe",
         QStringLiteral("[fb_0]\r\nEditServidor=127.0.0.1\r\nEditPorta=3050\r\nEditBase=%1\r\n").arg(base), 1},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        Gravar(FJob, (QStringLiteral("[zfrmBackup]\r\nCheckBoxUsar7Zip=0\r\nMemoBackup=\r\nEditDestino=%1/\r\n")
                          .arg(FPasta.filePath(QStringLiteral("destino")))
                      + c.bases)
                         .toUtf8());
        const Saida s = Rodar({FJob, QStringLiteral("/auto")});
        EXPECT_EQ(s.codigo, c.codigo) << s.erro.toStdString();
        if (c.codigo == 0)
            EXPECT_TRUE(s.erro.isEmpty()) << s.erro.toStdString();
        else
            EXPECT_TRUE(s.erro.contains(base)) << "a falha do gbak vai para o stderr" << s.erro.toStdString();
        for (const QString &linha : s.erro.split(QLatin1Char('\n')))
            EXPECT_FALSE(linha.startsWith(QLatin1String("qt.")) || linha.startsWith(QLatin1String("QStandardPaths"))
                         || linha.contains(QLatin1String("plugin"), Qt::CaseInsensitive))
                << linha.toStdString();
        // Um arquivo por processo: o programa e os que ele rodou (gbak).
        const QStringList arquivos = QDir(FPasta.path()).entryList({QStringLiteral("carregados.*")}, QDir::Files);
        EXPECT_FALSE(arquivos.isEmpty());
        for (const QString &a : arquivos) {
            EXPECT_FALSE(Ler(FPasta.filePath(a)).contains("/platforms/")) << a.toStdString();
            QFile::remove(FPasta.filePath(a));
        }
    }
}

// Um número de tela do X em que ninguém atende (sem trava nem soquete de servidor).
QString TelaSemServidor()
{
    for (int n = 700;; ++n)
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n))
            && !QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
            return QStringLiteral(":%1").arg(n);
}

TEST_F(ProgramaSemTela, AutomaticoComTelaQueNaoAtendeRodaSemTela)
{
    // DISPLAY que sobrou de uma sessão encerrada: o job roda igual, sem tela e sem perguntas.
    // O job bom não tem bancos nem pastas e grava na pasta temporária.
    struct
    {
        const char *nome;
        QByteArray job;
        int codigo;
        const char *erro;
    } const casos[] = {
        {"job bom",
         QStringLiteral("[zfrmBackup]\r\nEditMascara=YYYY\r\nCheckBoxUsar7Zip=0\r\nMemoBackup=\r\nEditDestino=%1/\r\n")
             .arg(FPasta.filePath(QStringLiteral("destino")))
             .toUtf8(),
         0, ""},
        {"job que não carrega", "[zfrmBackup]\r\n[fb_nome ruim]\r\n", 2,
         "\"fb_nome ruim\" não é um nome de componente válido."},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        Gravar(FJob, c.job);
        const Saida s = Rodar({FJob, QStringLiteral("/auto")}, TelaSemServidor());
        EXPECT_EQ(s.codigo, c.codigo) << s.erro.toStdString();
        EXPECT_TRUE(s.erro.contains(QString::fromUtf8(c.erro))) << s.erro.toStdString();
        EXPECT_EQ(Ler(FJob), c.job);
    }
}

} // namespace
