// O programa de verdade, sem tela, como o agendamento o roda (root), em pastas de destino que
// outro usuário local pode gravar: o que ele planta não é seguido, mantido nem executado.
#include "shared/zUtilCripto.h"
#include "tests/backup/apoio/zZipCentral.h"
#include "tests/comum/zFirebirdTeste.h"
#include "tests/comum/zTesteUtil.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

using zTesteUtil::Gravar;
using zTesteUtil::Ler;

std::string S(const QString &_ATexto) { return _ATexto.toStdString(); }
QByteArray N(const QString &_ACaminho) { return QFile::encodeName(_ACaminho); }

struct stat Info(const QString &_ACaminho)
{
    struct stat st
    {
    };
    ::lstat(N(_ACaminho).constData(), &st);
    return st;
}

// Um usuário local comum, criado para os testes desta pasta e removido no fim.
class TzAtacante
{
public:
    TzAtacante()
    {
        Nome = QStringLiteral("zmatq") + QString::number(::getpid());
        // Vários testes em paralelo disputam a trava do /etc/passwd: tenta de novo.
        for (int t = 0; t < 10 && !Existe(); ++t) {
            Rodar("useradd", {"-M", "-N", "-g", "nogroup", "-d", "/nonexistent", "-s", "/bin/sh", Nome});
            if (!Existe())
                QThread::msleep(500);
        }
        if (const passwd *p = ::getpwnam(N(Nome).constData())) {
            Uid = p->pw_uid;
            Gid = p->pw_gid;
        }
    }
    ~TzAtacante()
    {
        for (int t = 0; t < 10 && Existe(); ++t)
            if (Rodar("userdel", {Nome}).Codigo != 0)
                QThread::msleep(500);
    }
    bool Existe() const { return ::getpwnam(N(Nome).constData()) != nullptr; }
    // O atacante consegue ler o arquivo.
    bool Le(const QString &_AArquivo) const
    {
        return Rodar("runuser", {"-u", Nome, "--", "cat", _AArquivo}).Codigo == 0;
    }
    // Deixa o que o teste plantou como sendo dele.
    void Dono(const QString &_ACaminho) const { ::lchown(N(_ACaminho).constData(), Uid, Gid); }

    QString Nome;
    uid_t Uid = 0;
    gid_t Gid = 0;
};

struct TzResultado
{
    int Codigo = -1;
    QString Erro;
};

class ArquivosProtegidos : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { FAtacante = new TzAtacante; }
    static void TearDownTestSuite()
    {
        delete FAtacante;
        FAtacante = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(FAtacante->Existe()) << "useradd falhou";
        ASSERT_TRUE(FPasta.isValid());
        // O atacante precisa atravessar o caminho até as pastas de destino.
        for (QString d = FPasta.path(); d != QStringLiteral("/"); d = QFileInfo(d).path())
            ::chmod(N(d).constData(), Info(d).st_mode | S_IXOTH);
        A = Caminho("a/");
        B = Caminho("b/");
        for (const auto &[pasta, modo] : {std::pair{A, 01777}, std::pair{B, 0777}}) {
            QDir().mkpath(pasta);
            ::chmod(N(pasta).constData(), mode_t(modo));
        }
        Gravar(Caminho("origem/dados.txt"), "dados do ERP");
        // O que o atacante quer: um arquivo só do root, e outro que ele quer ver trocado.
        Segredo = Caminho("root/segredo.txt");
        Gravar(Segredo, "segredo do root");
        ::chmod(N(Segredo).constData(), 0600);
        Alvo = Caminho("root/alvo.conf");
        Gravar(Alvo, "intocado");
        ::chmod(N(Alvo).constData(), 0644);
        Nome7z = QString::number(QDate::currentDate().year()) + QStringLiteral(".7z");
    }

    QString Caminho(const QString &_ARelativo) const { return FPasta.path() + u'/' + _ARelativo; }

    QString Job(const QString &_AExtra = {}) const
    {
        const QString job = Caminho("job.zbk");
        Gravar(job, (QStringLiteral("[zfrmBackup]\r\nMemoBackup=%1\r\nEditDestino=%2{#13#10}%3\r\nEditMascara=YYYY\r\n"
                                    "CheckBoxUsar7Zip=1\r\nCheckBoxDelLocal=0\r\n")
                         .arg(Caminho("origem/"), A, B)
                     + _AExtra)
                        .toUtf8());
        return job;
    }

    static QProcessEnvironment Ambiente() { return zTesteUtil::AmbienteSemTela(); }

    static QString Programa() { return QCoreApplication::applicationDirPath() + QStringLiteral("/zMalveroBackup"); }

    static TzResultado Rodar(const QString &_AJob, const QProcessEnvironment &_AAmbiente = Ambiente())
    {
        QProcess p;
        p.setProcessEnvironment(_AAmbiente);
        p.start(Programa(), {_AJob, QStringLiteral("/auto")});
        EXPECT_TRUE(p.waitForStarted(30000));
        p.closeWriteChannel();
        const bool terminou = p.waitForFinished(180000);
        EXPECT_TRUE(terminou) << "o programa ficou parado";
        if (!terminou)
            p.kill();
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardError())};
    }

    static QString Nomes7z(const QString &_AArquivo)
    {
        return ::Rodar(QStringLiteral("7z"), {QStringLiteral("l"), QStringLiteral("-slt"), _AArquivo}).Texto;
    }

    // Temporários que sobraram numa pasta.
    static QStringList Sobras(const QString &_APasta)
    {
        return QDir(_APasta).entryList({QStringLiteral(".zmtmp-*")},
                                       QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    void Plantar(const QString &_ANome, const QByteArray &_AConteudo, mode_t _AModo) const
    {
        Gravar(_ANome, _AConteudo);
        ::chmod(N(_ANome).constData(), _AModo);
        FAtacante->Dono(_ANome);
    }
    void PlantarLink(const QString &_AAlvo, const QString &_ANome) const
    {
        ASSERT_EQ(::symlink(N(_AAlvo).constData(), N(_ANome).constData()), 0);
        FAtacante->Dono(_ANome);
    }

    static TzAtacante *FAtacante;
    QTemporaryDir FPasta;
    QString A, B, Segredo, Alvo, Nome7z;
};

TzAtacante *ArquivosProtegidos::FAtacante = nullptr;

} // namespace

TEST_F(ArquivosProtegidos, OQueOAtacantePlantaNaoChegaAoAlvo)
{
    struct Caso
    {
        const char *nome;
        std::function<void()> plantar;
        // O que a execução tem de dizer (um aviso ou uma recusa).
        const char *relatado;
        std::function<void(const TzResultado &)> conferir;
    };
    const QString marca = Caminho("root/executado");
    const QList<Caso> casos = {
        {"7zcomand.sh somente leitura",
         [&] { Plantar(A + "7zcomand.sh", ("#!/bin/sh\ntouch " + marca + "\n").toUtf8(), 0555); },
         "outros usuários podem gravar na pasta de destino",
         [&](const TzResultado &r) {
             EXPECT_EQ(r.Codigo, 0) << S(r.Erro);
             EXPECT_FALSE(QFileInfo::exists(marca)) << "o script plantado rodou";
             EXPECT_EQ(Info(A + "7zcomand.sh").st_uid, 0u);
             EXPECT_FALSE(Ler(A + "7zcomand.sh").contains("touch"));
         }},
        {"fi.txt somente leitura", [&] { Plantar(A + "fi.txt", (Segredo.mid(1) + "\r\n").toUtf8(), 0444); },
         "outros usuários podem gravar na pasta de destino",
         [&](const TzResultado &r) {
             EXPECT_EQ(r.Codigo, 0) << S(r.Erro);
             const QString lista = Nomes7z(A + Nome7z);
             EXPECT_TRUE(lista.contains("dados.txt")) << S(lista);
             EXPECT_FALSE(lista.contains("segredo")) << S(lista);
             EXPECT_FALSE(FAtacante->Le(A + Nome7z)) << "o compactado é só do dono";
             EXPECT_FALSE(FAtacante->Le(B + Nome7z));
         }},
        {"link no nome do compactado no primeiro destino", [&] { PlantarLink(Alvo, A + Nome7z); },
         "outros usuários podem gravar na pasta de destino",
         [&](const TzResultado &r) {
             EXPECT_EQ(r.Codigo, 0) << S(r.Erro);
             EXPECT_TRUE(S_ISREG(Info(A + Nome7z).st_mode));
             EXPECT_EQ(::Rodar("7z", {"t", A + Nome7z}).Codigo, 0);
         }},
        {"link no nome da cópia no segundo destino", [&] { PlantarLink(Alvo, B + Nome7z); },
         "outros usuários podem gravar na pasta de destino",
         [&](const TzResultado &r) {
             EXPECT_EQ(r.Codigo, 0) << S(r.Erro);
             EXPECT_TRUE(S_ISREG(Info(B + Nome7z).st_mode));
             EXPECT_EQ(Ler(B + Nome7z), Ler(A + Nome7z));
         }},
        {"Firebird como link", [&] { PlantarLink(Caminho("root"), A + "Firebird"); }, "é um link simbólico: recusada",
         [&](const TzResultado &r) {
             EXPECT_EQ(r.Codigo, 1) << S(r.Erro);
             EXPECT_EQ(QDir(Caminho("root")).entryList(QDir::Files | QDir::Hidden).size(), 2);
         }},
        {"Firebird de outro usuário com link dentro",
         [&] {
             QDir().mkpath(A + "Firebird");
             FAtacante->Dono(A + "Firebird");
             PlantarLink(Alvo, A + "Firebird/localhost__base.FBK");
         },
         "pertence a outro usuário: recusada", [&](const TzResultado &r) { EXPECT_EQ(r.Codigo, 1) << S(r.Erro); }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        for (const QString &d : {A, B})
            for (const QString &n :
                 QDir(d).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
                QFileInfo(d + n).isDir() && !QFileInfo(d + n).isSymLink() ? (void)QDir(d + n).removeRecursively()
                                                                          : (void)QFile::remove(d + n);
        c.plantar();
        const TzResultado r = Rodar(Job());
        EXPECT_TRUE(r.Erro.contains(QString::fromUtf8(c.relatado))) << S(r.Erro);
        c.conferir(r);
        EXPECT_EQ(Ler(Alvo), "intocado");
        EXPECT_EQ(Info(Alvo).st_mode & 07777, 0644u);
        EXPECT_EQ(Ler(Segredo), "segredo do root");
        EXPECT_TRUE(Sobras(A).isEmpty() && Sobras(B).isEmpty()) << S(Sobras(A).join(' ') + Sobras(B).join(' '));
    }
}

TEST_F(ArquivosProtegidos, TudoQueAExecucaoFazESoDoDono)
{
    EXIGIR_FIREBIRD();
    zFirebirdTeste::PastaBancos bancos;
    const QString base = bancos.Caminho("erp.fdb");
    ASSERT_TRUE(zFirebirdTeste::CriarBancoErp(base, false));
    const QString quadro =
        QStringLiteral(
            "\r\n[fb_0]\r\nEditServidor=localhost\r\nEditPorta=\r\nEditBase=%1\r\nEditUser=%2\r\nEditSenha=%3\r\n")
            .arg(base, zFirebirdTeste::Usuario(), Criptografar(zFirebirdTeste::Senha()));
    const QString job = Job(quadro);

    for (const bool comGrupo : {false, true}) {
        SCOPED_TRACE(comGrupo ? "GrupoArquivos=daemon" : "sem GrupoArquivos");
        QProcessEnvironment amb = Ambiente();
        if (comGrupo)
            amb.insert(QStringLiteral("ZMALVERO_GRUPO_ARQUIVOS"), QStringLiteral("daemon"));
        const TzResultado r = Rodar(job, amb);
        ASSERT_EQ(r.Codigo, 0) << S(r.Erro) << Ler(job).toStdString();
        const QString lista = Nomes7z(A + Nome7z);
        EXPECT_TRUE(lista.contains("erp.FBK")) << S(lista);

        QStringList vistos;
        for (const QString &pasta : {A, B})
            for (QDirIterator it(pasta, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                 QDirIterator::Subdirectories);
                 it.hasNext();) {
                const QString c = it.next();
                const struct stat st = Info(c);
                const bool compactado = c.endsWith(".7z") || c.endsWith(".7z.sha256");
                vistos << c.mid(FPasta.path().size() + 1);
                EXPECT_EQ(st.st_uid, 0u) << S(c);
                if (S_ISDIR(st.st_mode)) {
                    EXPECT_EQ(st.st_mode & 07777, 0700u) << S(c);
                } else if (compactado && comGrupo) {
                    EXPECT_EQ(st.st_mode & 07777, 0640u) << S(c);
                    EXPECT_EQ(st.st_gid, ::getgrnam("daemon")->gr_gid) << S(c);
                } else {
                    EXPECT_EQ(st.st_mode & 07777, 0600u) << S(c);
                }
                EXPECT_TRUE(S_ISDIR(st.st_mode) || S_ISREG(st.st_mode)) << S(c);
                EXPECT_FALSE(QFileInfo(c).fileName().startsWith(".zmtmp-")) << S(c);
            }
        vistos.sort();
        const QString relatorio = "a/Firebird/localhost_" + QString(base).replace(u'/', u'_') + ".log";
        EXPECT_TRUE(vistos.contains("a/Firebird")) << S(vistos.join(' '));
        EXPECT_TRUE(vistos.contains("a/7zcomand.sh") && vistos.contains("a/fi.txt") && vistos.contains("a/" + Nome7z)
                    && vistos.contains("b/" + Nome7z))
            << S(vistos.join(' '));
        EXPECT_TRUE(std::any_of(vistos.cbegin(), vistos.cend(),
                                [](const QString &v) { return v.startsWith("a/Firebird/") && v.endsWith(".FBK.log"); }))
            << S(vistos.join(' ')) << " " << S(relatorio);
        EXPECT_FALSE(FAtacante->Le(A + Nome7z));
    }
}

TEST_F(ArquivosProtegidos, JobQueNaoEArquivoComumOuEGrandeDemaisEErroComONome)
{
    const QString fifo = Caminho("fifo.zbk");
    ASSERT_EQ(::mkfifo(N(fifo).constData(), 0600), 0);
    const QString grande = Caminho("grande.zbk");
    Gravar(grande, "[zfrmBackup]\r\n" + QByteArray(17 << 20, ';'));
    for (const QString &job : {fifo, QStringLiteral("/dev/zero"), grande}) {
        SCOPED_TRACE(S(job));
        const TzResultado r = Rodar(job);
        // Job que não pode rodar: 2, nada feito.
        EXPECT_EQ(r.Codigo, 2) << S(r.Erro);
        EXPECT_TRUE(r.Erro.contains(job)) << S(r.Erro);
    }
}
