// Falhas de uma execução agendada, com o programa de verdade sem tela (/auto), o servidor
// Firebird, o gbak, o zip e servidores de e-mail em 127.0.0.1: cada falha chega ao stderr e ao
// código de saída, o que fica no disco com nome final é inteiro, e a execução seguinte, com a
// causa removida, termina bem.
#include "backup/core/fraFbBase_U.h"
#include "backup/core/zBackup_U.h"
#include "backup/core/zRegistroExecucao.h"
#include "tests/backup/integracao/zServidorSMTPTeste.h"
#include "tests/comum/DialogosRoteiro.h"
#include "tests/comum/zFirebirdTeste.h"
#include "tests/comum/zTesteUtil.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/mount.h>
#include <unistd.h>

using namespace zFirebirdTeste;

namespace {

struct TzSaida
{
    int codigo = -1;
    QString erro;
};

// _APastaAntes, quando dada, vem primeiro no PATH: os programas dela substituem os do sistema.
TzSaida RodarPrograma(const QStringList &_AArgumentos, const QString &_APastaAntes = {})
{
    QProcess p;
    QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
    for (const char *v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        amb.remove(QLatin1String(v));
    if (!_APastaAntes.isEmpty())
        amb.insert(QStringLiteral("PATH"), _APastaAntes + QLatin1Char(':') + amb.value(QStringLiteral("PATH")));
    p.setProcessEnvironment(amb);
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/zMalveroBackup"), _AArgumentos);
    p.closeWriteChannel();
    if (!p.waitForFinished(300000))
        p.kill();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardError())};
}

QByteArray Aleatorio(qsizetype _ATamanho)
{
    QByteArray b(_ATamanho, Qt::Uninitialized);
    for (qsizetype i = 0; i < b.size(); ++i)
        b[i] = char(QRandomGenerator::global()->generate());
    return b;
}

int Rodar(const QString &_APrograma, const QStringList &_AArgumentos)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(_APrograma, _AArgumentos);
    p.waitForFinished(120000);
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Senhas de cada campo do job: nenhuma pode aparecer no registro nem no stderr.
const QString SenhaZip = QStringLiteral("zip-s3gr3d0");
const QString SenhaFtp = QStringLiteral("ftp-s3gr3d0");
const QString SenhaEmail = QStringLiteral("mail-s3gr3d0");

class FalhasExecucao : public ComDialogos
{
public:
    void SetUp() override
    {
        ComDialogos::SetUp();
        EXIGIR_FIREBIRD();
        ASSERT_TRUE(FPasta.isValid());
        ASSERT_TRUE(FBancos.Valida());
        FBanco = FBancos.Caminho(QStringLiteral("erp.fdb"));
        ASSERT_TRUE(CriarBancoErp(FBanco));
        FJob = FPasta.filePath(QStringLiteral("diario.zbk"));
        FDestino = FPasta.filePath(QStringLiteral("destino/"));
        FOrigem = FPasta.filePath(QStringLiteral("origem/"));
        zTesteUtil::Gravar(FOrigem + QStringLiteral("notas.txt"), "notas do caixa");
    }

    void TearDown() override
    {
        if (!FMontado.isEmpty())
            umount2(QFile::encodeName(FMontado).constData(), MNT_DETACH);
        ComDialogos::TearDown();
    }

    // O job bom: a base, a pasta de origem, um destino, zip; _AAjustar muda o que o caso pede.
    void GravarJob(const std::function<void(TzfrmBackup &)> &_AAjustar = {})
    {
        TzfrmBackup j;
        TfraFbBase *q = j.AdicionarBase();
        q->EditServidor->setText(QStringLiteral("localhost"));
        q->EditPorta->setText(QStringLiteral("3050"));
        q->EditBase->setText(FBanco);
        q->EditUser->setText(Usuario());
        q->EditSenha->setText(Senha());
        j.CheckBoxUsar7Zip->setChecked(false);
        j.EditSenhaZip->setText(SenhaZip);
        j.EditSenhaServidor->setText(SenhaFtp);
        j.EditEmailSenha->setText(SenhaEmail);
        j.MemoBackup->setPlainText(FOrigem);
        j.EditDestino->setPlainText(FDestino);
        j.EditMascara->setText(QStringLiteral("'bk'"));
        if (_AAjustar)
            _AAjustar(j);
        j.GravarConfiguracao(FJob);
    }

    QString Registro() const { return QString::fromUtf8(zTesteUtil::Ler(FDestino + NomeRegistroExecucao)); }

    // Um tmpfs pequeno no lugar da pasta (só root monta).
    bool MontarPequeno(const QString &_APasta, const char *_ATamanho)
    {
        QDir().mkpath(_APasta);
        const QByteArray opcoes = QByteArray("size=") + _ATamanho + ",mode=0700";
        if (::mount("tmpfs", QFile::encodeName(_APasta).constData(), "tmpfs", MS_NOSUID | MS_NODEV, opcoes.constData())
            != 0)
            return false;
        FMontado = _APasta;
        return true;
    }

    bool Aumentar(const char *_ATamanho)
    {
        const QByteArray opcoes = QByteArray("size=") + _ATamanho + ",mode=0700";
        return ::mount("tmpfs", QFile::encodeName(FMontado).constData(), "tmpfs", MS_REMOUNT | MS_NOSUID | MS_NODEV,
                       opcoes.constData())
               == 0;
    }

    QTemporaryDir FPasta;
    PastaBancos FBancos;
    QString FBanco, FJob, FDestino, FOrigem, FMontado;
};

struct TzCasoFalha
{
    const char *nome;
    // Monta o job que falha; devolve false para pular o caso (falta o que ele precisa).
    std::function<bool(FalhasExecucao &)> preparar;
    QStringList erros; // trechos que o stderr e o registro trazem
    std::function<void(FalhasExecucao &)> conferirDisco;
    std::function<void(FalhasExecucao &)> consertar;
};

void ConferirZipInteiro(const QString &_AArquivo)
{
    ASSERT_TRUE(QFileInfo(_AArquivo).isFile()) << _AArquivo.toStdString();
    EXPECT_EQ(Rodar(QStringLiteral("unzip"), {QStringLiteral("-tq"), _AArquivo}), 0) << _AArquivo.toStdString();
}

TEST_F(FalhasExecucao, CadaFalhaChegaAoCodigoDeSaidaEASegundaExecucaoTerminaBem)
{
    std::unique_ptr<TzServidorSMTPTeste> smtp;
    const TzCasoFalha casos[] = {
        {"base que não existe",
         [](FalhasExecucao &_AF) {
             FalhasExecucao &t = _AF;
             t.GravarJob([&t](TzfrmBackup &j) {
                 j.Bases().constFirst()->EditBase->setText(t.FBancos.Caminho(QStringLiteral("nao-existe.fdb")));
             });
             return true;
         },
         {QStringLiteral("Backup:\r\nError cod: ")},
         [](FalhasExecucao &_AF) {
             FalhasExecucao &t = _AF;
             // As pastas foram para o arquivo mesmo assim; backup pela metade, nenhum.
             ConferirZipInteiro(t.FDestino + QStringLiteral("bk.zip"));
             EXPECT_EQ(QDir(t.FDestino + QStringLiteral("Firebird")).entryList({QStringLiteral("*.FBK")}, QDir::Files),
                       QStringList());
         },
         [](FalhasExecucao &_AF) { _AF.GravarJob(); }},
        {"pasta de origem que não existe",
         [](FalhasExecucao &_AF) {
             FalhasExecucao &t = _AF;
             t.GravarJob([&t](TzfrmBackup &j) {
                 j.MemoBackup->setPlainText(t.FOrigem + QStringLiteral("\n") + t.FOrigem + QStringLiteral("falta/"));
             });
             return true;
         },
         {QStringLiteral("Origem não encontrada: ")},
         [](FalhasExecucao &_AF) { ConferirZipInteiro(_AF.FDestino + QStringLiteral("bk.zip")); },
         [](FalhasExecucao &_AF) {
             FalhasExecucao &t = _AF;
             zTesteUtil::Gravar(t.FOrigem + QStringLiteral("falta/x.txt"), "agora existe");
         }},
        {"segundo destino cheio",
         [](FalhasExecucao &_AF) {
             FalhasExecucao &t = _AF;
             const QString cheio = t.FDestino + QStringLiteral("../cheio/");
             if (geteuid() != 0 || !t.MontarPequeno(cheio, "64k"))
                 return false;
             // Aleatório não comprime: o arquivo não cabe nos 64 kB.
             zTesteUtil::Gravar(t.FOrigem + QStringLiteral("grande.bin"), Aleatorio(512 * 1024));
             t.GravarJob([&](TzfrmBackup &j) { j.EditDestino->setPlainText(t.FDestino + QLatin1Char('\n') + cheio); });
             return true;
         },
         {QStringLiteral("Não Copiado: [1]")},
         [](FalhasExecucao &_AF) { ConferirZipInteiro(_AF.FDestino + QStringLiteral("bk.zip")); },
         [](FalhasExecucao &_AF) { EXPECT_TRUE(_AF.Aumentar("8m")); }},
        {"servidor SMTP que recusa um destinatário",
         [&smtp](FalhasExecucao &_AF) {
             FalhasExecucao &t = _AF;
             TzServidorSMTPTeste::Opcoes o;
             o.Recusar = {QStringLiteral("recusado@exemplo.com")};
             smtp = std::make_unique<TzServidorSMTPTeste>(o);
             if (!smtp->NoAr())
                 return false;
             t.GravarJob([&](TzfrmBackup &j) {
                 j.CheckBoxEnviarEmail->setChecked(true);
                 j.EditEmailHost->setText(smtp->Host());
                 j.EditEmails->setText(QStringLiteral("ti@exemplo.com;recusado@exemplo.com"));
             });
             return true;
         },
         {QStringLiteral("Email: bk.zip ")},
         [](FalhasExecucao &_AF) { ConferirZipInteiro(_AF.FDestino + QStringLiteral("bk.zip")); },
         [&smtp](FalhasExecucao &_AF) {
             _AF.GravarJob([&](TzfrmBackup &j) {
                 j.CheckBoxEnviarEmail->setChecked(true);
                 j.EditEmailHost->setText(smtp->Host());
                 j.EditEmails->setText(QStringLiteral("ti@exemplo.com"));
             });
         }},
    };
    for (const TzCasoFalha &c : casos) {
        SCOPED_TRACE(c.nome);
        QDir(FDestino).removeRecursively();
        if (!c.preparar(*this)) {
            ADD_FAILURE() << "caso sem o que precisa: " << c.nome;
            continue;
        }
        const TzSaida falha = RodarPrograma({FJob, QStringLiteral("/auto")});
        EXPECT_EQ(falha.codigo, 1) << falha.erro.toStdString();
        const QString registro = Registro();
        for (const QString &e : c.erros) {
            // Uma vez só no stderr; também no registro da execução.
            EXPECT_EQ(falha.erro.count(e), 1) << falha.erro.toStdString();
            EXPECT_TRUE(registro.contains(e)) << registro.toStdString();
        }
        EXPECT_FALSE(falha.erro.contains(QStringLiteral("This plugin does not support"))) << falha.erro.toStdString();
        EXPECT_TRUE(registro.endsWith(QStringLiteral("Resultado: FALHA\r\n"))) << registro.toStdString();
        for (const QString &s : {Senha(), SenhaZip, SenhaFtp, SenhaEmail}) {
            EXPECT_FALSE(registro.contains(s)) << "senha no registro: " << registro.toStdString();
            EXPECT_FALSE(falha.erro.contains(s)) << "senha no stderr: " << falha.erro.toStdString();
        }
        c.conferirDisco(*this);

        c.consertar(*this);
        const TzSaida boa = RodarPrograma({FJob, QStringLiteral("/auto")});
        EXPECT_EQ(boa.codigo, 0) << boa.erro.toStdString();
        EXPECT_EQ(boa.erro, QString());
        EXPECT_TRUE(Registro().endsWith(QStringLiteral("Resultado: SUCESSO\r\n"))) << Registro().toStdString();
        ConferirZipInteiro(FDestino + QStringLiteral("bk.zip"));
        if (!FMontado.isEmpty()) {
            umount2(QFile::encodeName(FMontado).constData(), MNT_DETACH);
            FMontado.clear();
        }
    }
}

// Um 7-Zip que é o de verdade, mas deixa lixo no lugar de um dos compactados: "7z t" o acusa
// e a conferência o apaga. Os .FBK só saem quando o compactado que os guarda passou; sem ele
// não sobraria backup nenhum das bases. A execução seguinte, com o 7-Zip de verdade, os leva.
TEST_F(FalhasExecucao, CompactadoQueFalhaNaConferenciaSoLevaOsBackupsDasBasesSeForOutro)
{
    const QString real = QStandardPaths::findExecutable(QStringLiteral("7z"));
    ASSERT_FALSE(real.isEmpty());
    const struct
    {
        const char *nome;
        const char *antesDaOrigem; // linha do memo antes da pasta de origem
        const char *quebrado;      // o compactado que sai com lixo
        QStringList bons;          // os que ficam na pasta de destino
        bool fbkFica;
    } casos[] = {
        // Sem linha de divisão os .FBK vão no único compactado, junto com a origem.
        {"o que guarda as bases", "", "bk.7z", {}, true},
        // "_x" fecha o primeiro compactado só com os .FBK; a origem vai num segundo.
        {"outro", "_x\n", "bk.7z", {"bk_x.7z"}, false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        QDir(FDestino).removeRecursively();
        const QString falso = FPasta.filePath(QStringLiteral("falso/"));
        zTesteUtil::Gravar(falso + QStringLiteral("7z"),
                           QStringLiteral("#!/bin/sh\n\"%1\" \"$@\"\ns=$?\n"
                                          "if [ \"$1\" = a ]; then for x; do case \"$x\" in */%2) printf quebrado > "
                                          "\"$x\";; esac; done; fi\nexit $s\n")
                               .arg(real, QString::fromUtf8(c.quebrado))
                               .toUtf8());
        ASSERT_TRUE(QFile::setPermissions(falso + QStringLiteral("7z"), QFile::ReadOwner | QFile::ExeOwner));
        GravarJob([&](TzfrmBackup &j) {
            j.CheckBoxUsar7Zip->setChecked(true);
            j.EditSenhaZip->clear();
            j.MemoBackup->setPlainText(QString::fromUtf8(c.antesDaOrigem) + FOrigem);
        });
        const QString pastaFirebird = FDestino + QStringLiteral("Firebird");
        const QStringList fbk{QStringLiteral("*.FBK")};

        const TzSaida falha = RodarPrograma({FJob, QStringLiteral("/auto")}, falso);
        EXPECT_EQ(falha.codigo, 1) << falha.erro.toStdString();
        EXPECT_TRUE(falha.erro.contains(QStringLiteral("7z t terminou com o código 2"))) << falha.erro.toStdString();
        EXPECT_TRUE(falha.erro.contains(FDestino + QString::fromUtf8(c.quebrado))) << falha.erro.toStdString();
        EXPECT_EQ(QDir(pastaFirebird).entryList(fbk, QDir::Files).size(), c.fbkFica ? 1 : 0);
        EXPECT_EQ(QDir(FDestino).entryList({QStringLiteral("*.7z*")}, QDir::Files), c.bons);
        for (const QString &b : c.bons)
            EXPECT_EQ(Rodar(real, {QStringLiteral("t"), FDestino + b}), 0) << b.toStdString();

        const TzSaida boa = RodarPrograma({FJob, QStringLiteral("/auto")});
        EXPECT_EQ(boa.codigo, 0) << boa.erro.toStdString();
        EXPECT_EQ(QDir(pastaFirebird).entryList(fbk, QDir::Files), QStringList());
        const QStringList feitos = QDir(FDestino).entryList({QStringLiteral("*.7z")}, QDir::Files);
        EXPECT_EQ(feitos.size(), c.bons.size() + 1);
        for (const QString &f : feitos)
            EXPECT_EQ(Rodar(real, {QStringLiteral("t"), FDestino + f}), 0) << f.toStdString();
    }
}

// Processos vivos cuja linha de comando contém o texto (zumbis não contam).
QList<int> ProcessosCom(const QByteArray &_ATexto)
{
    QList<int> r;
    for (const QString &d : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool ok = false;
        const int pid = d.toInt(&ok);
        if (!ok || pid == int(::getpid()))
            continue;
        const QByteArray stat = zTesteUtil::Ler(QStringLiteral("/proc/%1/stat").arg(pid));
        const qsizetype fim = stat.lastIndexOf(')');
        if (fim > 0 && stat.mid(fim + 2, 1) == "Z")
            continue;
        if (zTesteUtil::Ler(QStringLiteral("/proc/%1/cmdline").arg(pid)).contains(_ATexto))
            r << pid;
    }
    return r;
}

TEST_F(FalhasExecucao, SigkillDuranteORestoreDeixaABaseAntigaNoLugarEOGbakMorreJunto)
{
    int codigo = -1;
    Isql(Conexao(FBanco),
         QStringLiteral("set term ^;\nexecute block as declare i int = 10; begin while (i < 20000) do begin "
                        "insert into USUARIO values (:i, 'U' || :i, 'Nome ' || :i); i = i + 1; end end^\n"
                        "set term ;^\ncommit;\n"),
         &codigo);
    ASSERT_EQ(codigo, 0);
    const QString contagem = QStringLiteral("select count(*) from USUARIO;\n");
    const QString antes = Isql(Conexao(FBanco), contagem);
    ASSERT_TRUE(antes.contains(QStringLiteral("199"))) << antes.toStdString();
    GravarJob([](TzfrmBackup &j) { j.CheckBoxRestore->setChecked(true); });

    QProcess p;
    QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
    for (const char *v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        amb.remove(QLatin1String(v));
    p.setProcessEnvironment(amb);
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/zMalveroBackup"),
            {FJob, QStringLiteral("/auto"), QStringLiteral("/restore")});
    ASSERT_TRUE(p.waitForStarted());
    // O restore começou quando o nome temporário aparece ao lado da base.
    const QString pastaBancos = QFileInfo(FBanco).absolutePath();
    bool restaurando = false;
    for (int i = 0; i < 60000 && !restaurando && p.state() == QProcess::Running; i += 5) {
        restaurando =
            !QDir(pastaBancos).entryList({QStringLiteral(".zmtmp-*-erp.fdb")}, QDir::Files | QDir::Hidden).isEmpty();
        if (!restaurando)
            ::usleep(5000);
    }
    ASSERT_TRUE(restaurando) << "o restore não começou: " << p.readAllStandardError().toStdString();
    ::kill(pid_t(p.processId()), SIGKILL);
    p.waitForFinished();

    // O gbak não segue sozinho escrevendo a base temporária.
    bool gbakMorreu = false;
    for (int i = 0; i < 500 && !gbakMorreu; ++i) {
        gbakMorreu = ProcessosCom(QByteArrayLiteral(".zmtmp-")).isEmpty();
        if (!gbakMorreu)
            ::usleep(10000);
    }
    EXPECT_TRUE(gbakMorreu);
    // No caminho de sempre, a base antiga, com todas as linhas.
    EXPECT_EQ(Isql(Conexao(FBanco), contagem), antes);

    const TzSaida boa = RodarPrograma({FJob, QStringLiteral("/auto"), QStringLiteral("/restore")});
    EXPECT_EQ(boa.codigo, 0) << boa.erro.toStdString();
    EXPECT_EQ(Isql(Conexao(FBanco), contagem), antes);
    EXPECT_FALSE(QFile::exists(FBancos.Caminho(QStringLiteral("erpvelho.fdb"))));
    // A sobra do restore interrompido saiu com a execução seguinte.
    EXPECT_EQ(QDir(pastaBancos).entryList({QStringLiteral(".zmtmp-*")}, QDir::Files | QDir::Hidden), QStringList());
}

} // namespace
