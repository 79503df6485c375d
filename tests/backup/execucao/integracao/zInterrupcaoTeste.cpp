// O programa de verdade, sem tela (/auto), parado por um sinal: depois de gravar um aviso no
// banco do ERP (a biblioteca cliente já pôs os tratadores dela), no gbak seguinte. E o que as
// linhas de comando deixam no grupo delas morre com o programa.
#include "backup/execucao/zFimExecucao.h"
#include "backup/execucao/zRegistroExecucao.h"
#include "backup/janela/zBackup_U.h"
#include "tests/backup/apoio/zJobProgramaTeste.h"
#include "tests/backup/apoio/zQuadroServidorTeste.h"
#include "tests/comum/DialogosRoteiro.h"
#include "tests/comum/zFirebirdTeste.h"
#include "tests/comum/zTesteUtil.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

using namespace zFirebirdTeste;

namespace {

// The program is expected in the same directory as the test binary; without it there,
// waitForStarted fails in the tests below.
QString Programa() { return QCoreApplication::applicationDirPath() + QStringLiteral("/zMalveroBackup"); }

// The kernel separates the arguments with NUL bytes, which QByteArray keeps, so a search inside
// one argument still works. A process that ended meanwhile gives an empty array, which matches no
// database path.
QByteArray LinhaDoProcesso(pid_t _APid)
{
    QFile f(QStringLiteral("/proc/%1/cmdline").arg(_APid));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// O gbak que o programa rodou para _ABase, quando está rodando; 0 sem ele.
pid_t GbakDaBase(pid_t _APrograma, const QString &_ABase)
{
    // The name alone is not enough, since each database gets its own gbak: the path in the
    // arguments tells them apart. The 0 returned without a match lets a waiting loop call this
    // again until the process shows up.
    for (const auto &[pid, nome] : zTesteUtil::Descendentes(_APrograma))
        if (nome == "gbak" && LinhaDoProcesso(pid).contains(_ABase.toUtf8()))
            return pid;
    return 0;
}

class Interrupcao : public ComDialogos
{
protected:
    void SetUp() override
    {
        ComDialogos::SetUp();
        // A fatal failure here makes gtest skip the test body, so no test runs on a folder that
        // was not created.
        ASSERT_TRUE(FPastas.Pasta.isValid());
    }

    // Fills the job through the form itself. The databases go in with the order of the list, and
    // the signal test depends on it: the first one must be finished when the gbak of the second
    // appears.
    void GravarJob(const QStringList &_ABases, const QString &_ALinhaComando)
    {
        GravarJobTeste(FJob, FOrigem, FDestino, [&](TzfrmBackup &j) {
            for (const QString &b : _ABases)
                AdicionarBaseDoServidor(j, b);
            j.MemoLinhaComando->setPlainText(_ALinhaComando);
        });
    }

    // The environment has to be set before start, as a running process no longer takes it. Closing
    // the write channel gives the program end-of-file on standard input, so a read there cannot
    // wait for the test.
    void Iniciar(QProcess &_AP)
    {
        _AP.setProcessEnvironment(zTesteUtil::AmbienteSemTela());
        _AP.start(Programa(), {FJob, QStringLiteral("/auto")});
        ASSERT_TRUE(_AP.waitForStarted(30000));
        _AP.closeWriteChannel();
    }

    // FPastas must stay declared before the references below: members are initialised in
    // declaration order, and these are bound to its fields.
    TzPastasJobTeste FPastas;
    QTemporaryDir &FPasta = FPastas.Pasta;
    const QString &FJob = FPastas.Job, &FDestino = FPastas.Destino, &FOrigem = FPastas.Origem;
};

// Each round starts the program, waits for the gbak of the second database and signals the
// program. It then compares four traces of the stop: exit code, standard error, files left behind
// and execution record.
TEST_F(Interrupcao, SinalNoGbakDepoisDoAvisoParaAExecucaoERegistra)
{
    EXIGIR_FIREBIRD();
    PastaBancos bancos;
    const QString pequena = bancos.Caminho(QStringLiteral("erp.fdb"));
    const QString grande = bancos.Caminho(QStringLiteral("grande.fdb"));
    ASSERT_TRUE(CriarBancoErp(pequena));
    ASSERT_TRUE(CriarBancoErp(grande, false));
    // Um gbak de perto de um segundo: tempo de sobra para o sinal chegar no meio dele.
    const QString carga =
        Isql(Conexao(grande), QStringLiteral("create table GRANDE (ID integer, T varchar(200));\ncommit;\n"
                                             "set term ^ ;\nexecute block as declare i integer = 0; begin "
                                             "while (i < 200000) do begin insert into GRANDE values (:i, "
                                             "lpad('', 200, 'x')); i = i + 1; end end^\nset term ; ^\ncommit;\n"));
    // The loop inserts rows 0 to 199999, each with 200 characters, so gbak has 40 million
    // characters to read. isql prints nothing when the script succeeds, so any text here is a load
    // error.
    ASSERT_TRUE(carga.trimmed().isEmpty()) << carga.toStdString();
    // The command line would create this file. As that stage comes after the Firebird backup, its
    // presence would mean that the execution went on after the signal.
    const QString marca = FPasta.filePath(QStringLiteral("linha-rodou"));
    GravarJob({pequena, grande}, QStringLiteral("/bin/touch ") + marca);

    for (const int sinal : {SIGTERM, SIGINT, SIGHUP}) {
        const QString nome = QString::fromLatin1(sinal == SIGTERM ? "SIGTERM" : sinal == SIGINT ? "SIGINT" : "SIGHUP");
        SCOPED_TRACE(nome.toStdString());
        // The three rounds share one destination. Without this removal, the record of the previous
        // signal could be read as if it belonged to this one.
        QFile::remove(FDestino + NomeRegistroExecucao);
        QProcess p;
        Iniciar(p);
        // The pid is kept now because QProcess returns 0 once the process has ended.
        const pid_t programa = pid_t(p.processId());
        pid_t gbak = 0;
        // The condition also stores the pid found, which is needed later to check that this same
        // gbak ended.
        ASSERT_TRUE(zTesteUtil::Esperar([&] { return (gbak = GbakDaBase(programa, grande)) != 0; }, 120000))
            << "o gbak da segunda base não apareceu";
        // Only the program gets the signal, not its group, so the end of gbak checked below does
        // not come from this call.
        ASSERT_EQ(::kill(programa, sinal), 0);
        ASSERT_TRUE(p.waitForFinished(120000)) << "o sinal não parou a execução";
        const QString erro = QString::fromUtf8(p.readAllStandardError());

        // NormalExit means that the program caught the signal and left by itself; dying from the
        // signal would give CrashExit and no meaningful exit code.
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << erro.toStdString();
        EXPECT_EQ(p.exitCode(), SaidaCancelada) << erro.toStdString();
        EXPECT_TRUE(
            erro.contains(QStringLiteral("Execução interrompida pelo sinal %1 na etapa: backup Firebird.").arg(nome)))
            << erro.toStdString();
        // gbak is not a child of the test, so it cannot be waited for with QProcess; its pid is
        // polled instead.
        EXPECT_TRUE(zTesteUtil::Esperar([gbak] { return zTesteUtil::ProcessoAcabou(gbak); }))
            << "o gbak seguiu depois do programa";
        // O aviso da primeira base foi gravado: a biblioteca cliente já tinha conectado.
        EXPECT_TRUE(Isql(Conexao(pequena), QStringLiteral("select ASSUNTO from WZJAVISO;\n"))
                        .contains(QStringLiteral("Backup realizado com sucesso")));
        // Nada depois do sinal: nem a linha de comando, nem o arquivo.
        EXPECT_FALSE(QFile::exists(marca));
        EXPECT_TRUE(QDir(FDestino).entryList({QStringLiteral("*.zip")}, QDir::Files).isEmpty());
        const QString registro = QString::fromUtf8(zTesteUtil::Ler(FDestino + NomeRegistroExecucao));
        EXPECT_TRUE(
            registro.contains(QStringLiteral("Interrompido: pelo sinal %1 na etapa: backup Firebird\r\n").arg(nome)))
            << registro.toStdString();
        // The interrupted stage counts as not done and comes first, followed by the stages that
        // never began.
        EXPECT_TRUE(registro.contains(QStringLiteral("Não feito: backup Firebird, linhas de comando, compactação")))
            << registro.toStdString();
        EXPECT_TRUE(registro.contains(QStringLiteral("Resultado: FALHA\r\n"))) << registro.toStdString();
    }
}

// The signal must arrive while the zip is being written: the test watches the temporary file grow,
// sends SIGTERM and then requires that neither the temporary nor the final file remains.
TEST_F(Interrupcao, SinalNaCompactacaoParaAntesDoArquivoFinal)
{
    // Uma thread só e 64 MiB que não comprimem: a compactação leva tempo de o sinal chegar nela.
    QFile grande(FOrigem + QStringLiteral("grande.bin"));
    ASSERT_TRUE(grande.open(QIODevice::WriteOnly));
    QFile aleatorio(QStringLiteral("/dev/urandom"));
    ASSERT_TRUE(aleatorio.open(QIODevice::ReadOnly));
    // 64 blocks of 1 << 20 bytes make 67108864 bytes. Each write is checked, since a short file
    // would shorten the time left for the signal.
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(grande.write(aleatorio.read(1 << 20)), 1 << 20);
    // Closing flushes what QFile still holds in its buffer, so the program finds the whole file.
    grande.close();
    GravarJob({}, {});
    QProcess p;
    // Iniciar sets the plain environment, so the start is repeated here with the extra variable
    // for the number of threads.
    QProcessEnvironment amb = zTesteUtil::AmbienteSemTela();
    amb.insert(QStringLiteral("ZMALVERO_THREADS_ZIP"), QStringLiteral("1"));
    p.setProcessEnvironment(amb);
    p.start(Programa(), {FJob, QStringLiteral("/auto")});
    ASSERT_TRUE(p.waitForStarted(30000));
    p.closeWriteChannel();
    // O arquivo sendo escrito, ainda com o nome temporário e já com mais de 1 MiB.
    const auto escrevendo = [this] {
        // The temporary name begins with a dot, and without QDir::Hidden the listing would leave
        // it out. The listing is made anew at each call, so the size is the current one.
        for (const QFileInfo &f :
             QDir(FDestino).entryInfoList({QStringLiteral(".zmtmp-*")}, QDir::Files | QDir::Hidden))
            if (f.size() > (1 << 20))
                return true;
        return false;
    };
    // The wait also ends if the program finishes early, instead of using up the 120 seconds; the
    // next check tells the two cases apart.
    ASSERT_TRUE(zTesteUtil::Esperar([&] { return escrevendo() || p.state() == QProcess::NotRunning; }, 120000));
    ASSERT_NE(p.state(), QProcess::NotRunning) << "a compactação acabou antes do sinal";
    ASSERT_EQ(::kill(pid_t(p.processId()), SIGTERM), 0);
    ASSERT_TRUE(p.waitForFinished(120000)) << "o sinal não parou a compactação";
    const QString erro = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << erro.toStdString();
    EXPECT_EQ(p.exitCode(), SaidaCancelada) << erro.toStdString();
    EXPECT_TRUE(QDir(FDestino).entryList({QStringLiteral("*.zip")}, QDir::Files).isEmpty());
    EXPECT_TRUE(QDir(FDestino).entryList({QStringLiteral(".zmtmp-*")}, QDir::Files | QDir::Hidden).isEmpty())
        << "o arquivo pela metade ficou";
    const QString registro = QString::fromUtf8(zTesteUtil::Ler(FDestino + NomeRegistroExecucao));
    EXPECT_TRUE(registro.contains(QStringLiteral("Interrompido: pelo sinal SIGTERM na etapa: compactação\r\n")))
        << registro.toStdString();
    // This job has no databases and no command lines, yet both stages are recorded as done: an
    // empty stage counts as completed.
    EXPECT_TRUE(registro.contains(QStringLiteral("Feito: backup Firebird, linhas de comando\r\n")))
        << registro.toStdString();
}

// The shell leaves two sleeps in the background and exits. The first stays in the process group of
// the command line and must end with the program; the second moves to its own session and must
// survive.
TEST_F(Interrupcao, NetoDaLinhaDeComandoMorreComOProgramaEOSoltoPorSetsidFica)
{
    const QString neto = FPasta.filePath(QStringLiteral("neto"));
    const QString solto = FPasta.filePath(QStringLiteral("solto"));
    // Output goes to /dev/null so that the sleeps do not hold the inherited pipes open. The shell
    // has no job control here, so setsid is not a group leader and runs sleep without forking: $!
    // is the pid of the sleep itself.
    GravarJob({}, QStringLiteral("/bin/sh -c \"sleep 300 >/dev/null 2>&1 & echo $! > %1; "
                                 "setsid sleep 300 >/dev/null 2>&1 & echo $! > %2\"")
                      .arg(neto, solto));
    QProcess p;
    Iniciar(p);
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const qint64 pidNeto = zTesteUtil::Ler(neto).trimmed().toLongLong();
    const qint64 pidSolto = zTesteUtil::Ler(solto).trimmed().toLongLong();
    // A missing or unreadable pid file converts to 0. Both values must be positive before use,
    // because kill with pid 0 would reach the test's own process group.
    ASSERT_GT(pidNeto, 0);
    ASSERT_GT(pidSolto, 0);
    EXPECT_TRUE(zTesteUtil::Esperar([pidNeto] { return zTesteUtil::ProcessoAcabou(pidNeto); }))
        << "o neto sobreviveu ao programa";
    // Checked after the other sleep is gone, when the program has already ended its group. The
    // kill that follows removes this survivor, which would otherwise run for up to 300 seconds.
    EXPECT_FALSE(zTesteUtil::ProcessoAcabou(pidSolto)) << "o que o usuário soltou com setsid foi encerrado";
    ::kill(pid_t(pidSolto), SIGKILL);
}

} // namespace
