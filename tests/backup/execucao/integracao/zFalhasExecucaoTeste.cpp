// Falhas de uma execução agendada, com o programa de verdade sem tela (/auto), o servidor
// Firebird, o gbak, o zip, o 7-Zip e servidores de FTP e de e-mail em 127.0.0.1: cada falha
// chega ao stderr e ao código de saída, o que fica no disco com nome final é inteiro, e a
// execução seguinte, com a causa removida, termina bem e limpa o que a falha deixou.
#include "backup/execucao/zRegistroExecucao.h"
#include "backup/janela/zBackup_U.h"
#include "tests/backup/apoio/zJobProgramaTeste.h"
#include "tests/backup/apoio/zQuadroServidorTeste.h"
#include "tests/backup/apoio/zServidorFTPTeste.h"
#include "tests/backup/apoio/zServidorSMTPTeste.h"
#include "tests/backup/apoio/zZipCentral.h"
#include "tests/comum/DialogosRoteiro.h"
#include "tests/comum/zFirebirdTeste.h"
#include "tests/comum/zTesteUtil.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include <algorithm>
#include <csignal>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <unistd.h>

using namespace zFirebirdTeste;

namespace {

// Código de quem morreu por um sinal.
constexpr int Morto = -1;

struct TzSaidaPrograma
{
    int codigo = -1;
    QString erro;
};

QString Programa() { return QCoreApplication::applicationDirPath() + QStringLiteral("/zMalveroBackup"); }

// _APastaAntes, quando dada, vem primeiro no PATH: os programas dela substituem os do sistema.
void Iniciar(QProcess &_AP, const QStringList &_AArgumentos, const QString &_APastaAntes = {})
{
    QProcessEnvironment amb = zTesteUtil::AmbienteSemTela();
    if (!_APastaAntes.isEmpty())
        amb.insert(QStringLiteral("PATH"), _APastaAntes + QLatin1Char(':') + amb.value(QStringLiteral("PATH")));
    _AP.setProcessEnvironment(amb);
    _AP.start(Programa(), _AArgumentos);
    EXPECT_TRUE(_AP.waitForStarted(30000));
    _AP.closeWriteChannel();
}

TzSaidaPrograma Terminar(QProcess &_AP)
{
    // Um programa parado é uma falha do caso, não uma espera sem fim da suíte.
    if (_AP.state() != QProcess::NotRunning && !_AP.waitForFinished(300000)) {
        ADD_FAILURE() << "o programa ficou parado";
        _AP.kill();
        _AP.waitForFinished();
    }
    return {_AP.exitStatus() == QProcess::NormalExit ? _AP.exitCode() : Morto,
            QString::fromUtf8(_AP.readAllStandardError())};
}

TzSaidaPrograma RodarPrograma(const QStringList &_AArgumentos, const QString &_APastaAntes = {})
{
    QProcess p;
    Iniciar(p, _AArgumentos, _APastaAntes);
    return Terminar(p);
}

QByteArray Aleatorio(qsizetype _ATamanho)
{
    QFile f(QStringLiteral("/dev/urandom"));
    return f.open(QIODevice::ReadOnly) ? f.read(_ATamanho) : QByteArray();
}

using zTesteUtil::Descendentes;

bool Vivo(pid_t _APid) { return !zTesteUtil::ProcessoAcabou(_APid); }

// Temporários que sobraram numa pasta.
QStringList Sobras(const QString &_APasta)
{
    return QDir(_APasta).entryList({QStringLiteral(".zmtmp-*")},
                                   QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Vigia, pelo inotify, a criação do primeiro temporário numa pasta; armado antes de o programa
// começar, não perde um que nasça logo.
class TzVigiaTemporario
{
public:
    explicit TzVigiaTemporario(const QString &_APasta)
    {
        QDir().mkpath(_APasta);
        FFd = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        if (FFd >= 0 && ::inotify_add_watch(FFd, QFile::encodeName(_APasta).constData(), IN_CREATE | IN_MOVED_TO) < 0) {
            ::close(FFd);
            FFd = -1;
        }
    }
    ~TzVigiaTemporario()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    TzVigiaTemporario(const TzVigiaTemporario &) = delete;
    TzVigiaTemporario &operator=(const TzVigiaTemporario &) = delete;

    // Volta assim que o temporário nasce; false se o programa acabou antes.
    bool Esperar(pid_t _APrograma) const
    {
        while (FFd >= 0 && Vivo(_APrograma)) {
            pollfd p{FFd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            alignas(inotify_event) char buffer[4096];
            const ssize_t n = ::read(FFd, buffer, sizeof buffer);
            for (ssize_t i = 0; i < n;) {
                const auto *e = reinterpret_cast<const inotify_event *>(buffer + i);
                if (e->len && QByteArray(e->name).startsWith(".zmtmp-"))
                    return true;
                i += ssize_t(sizeof(inotify_event) + e->len);
            }
        }
        return false;
    }

private:
    int FFd = -1;
};

// O maior .7z que o 7-Zip escreve nas pastas de trabalho (.zmtmp-*) de _APasta; -1 sem nenhum.
qint64 TamanhoEmTrabalho(const QString &_APasta)
{
    qint64 r = -1;
    for (const QFileInfo &d :
         QDir(_APasta).entryInfoList({QStringLiteral(".zmtmp-*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        for (const QFileInfo &f :
             QDir(d.filePath()).entryInfoList({QStringLiteral("*.7z")}, QDir::Files | QDir::Hidden))
            r = std::max(r, f.size());
    return r;
}

// Espera o 7-Zip de fato comprimindo (o compactado na pasta de trabalho crescendo, um 7z entre
// os descendentes), em vez de um tempo fixo que a carga da máquina desmente. Devolve os 7z.
QList<pid_t> Esperar7ZipComprimindo(pid_t _APrograma, const QString &_APasta)
{
    qint64 visto = -1;
    while (Vivo(_APrograma)) {
        const qint64 tamanho = TamanhoEmTrabalho(_APasta);
        if (visto > 0 && tamanho > visto) {
            QList<pid_t> sete;
            for (const auto &[pid, nome] : Descendentes(_APrograma))
                if (nome.startsWith("7z"))
                    sete.append(pid);
            if (!sete.isEmpty())
                return sete;
        }
        visto = tamanho;
        ::usleep(10000);
    }
    return {};
}

// Como um kill -9 no programa: os filhos (gbak, 7-Zip) morrem com ele em vez de seguirem.
// false quando o programa já tinha terminado sozinho antes de ser parado.
[[nodiscard]] bool MatarPrograma(QProcess &_AP)
{
    const pid_t programa = pid_t(_AP.processId());
    // Parado na hora, para que a lista dos filhos não atrase a morte.
    ::kill(programa, SIGSTOP);
    if (!Vivo(programa)) {
        _AP.waitForFinished(60000);
        return false;
    }
    const auto filhos = Descendentes(programa);
    ::kill(programa, SIGKILL);
    _AP.waitForFinished(60000);
    for (const auto &[pid, nome] : filhos) {
        const bool morreu = zTesteUtil::Esperar([pid = pid] { return !Vivo(pid); });
        EXPECT_TRUE(morreu) << "sobreviveu ao programa: " << nome.toStdString();
        if (!morreu)
            ::kill(pid, SIGKILL);
    }
    return true;
}

// Senhas de cada campo do job: nenhuma pode aparecer no registro nem no stderr.
const QString SenhaZip = QStringLiteral("zip-s3gr3d0");
const QString SenhaFtp = QStringLiteral("ftp-s3gr3d0");
const QString SenhaEmail = QStringLiteral("mail-s3gr3d0");

// Um compactado que o leitor de verdade aceita inteiro.
void ConferirInteiro(const QString &_AArquivo)
{
    ASSERT_TRUE(QFileInfo(_AArquivo).isFile()) << _AArquivo.toStdString();
    const TzSaida r =
        _AArquivo.endsWith(QStringLiteral(".7z"))
            ? Rodar(QStringLiteral("7z"), {QStringLiteral("t"), QStringLiteral("-p") + SenhaZip, _AArquivo})
            : Rodar(QStringLiteral("unzip"), {QStringLiteral("-tq"), _AArquivo});
    EXPECT_EQ(r.Codigo, 0) << _AArquivo.toStdString() << ": " << r.Texto.toStdString();
}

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
        FSegundo = FPasta.filePath(QStringLiteral("segundo/"));
        FOrigem = FPasta.filePath(QStringLiteral("origem/"));
        zTesteUtil::Gravar(FOrigem + QStringLiteral("notas.txt"), "notas do caixa");
    }

    void TearDown() override
    {
        Desmontar();
        ComDialogos::TearDown();
    }

    // O job bom: a base, a pasta de origem, um destino, zip; _AAjustar muda o que o caso pede.
    void GravarJob(const std::function<void(TzfrmBackup &)> &_AAjustar = {})
    {
        GravarJobTeste(FJob, FOrigem, FDestino, [&](TzfrmBackup &j) {
            AdicionarBaseDoServidor(j, FBanco);
            j.EditSenhaZip->setText(SenhaZip);
            j.EditSenhaServidor->setText(SenhaFtp);
            j.EditEmailSenha->setText(SenhaEmail);
            if (_AAjustar)
                _AAjustar(j);
            FDestinos = j.EditDestino->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            FArquivo = j.CheckBoxUsar7Zip->isChecked() ? QStringLiteral("bk.7z") : QStringLiteral("bk.zip");
        });
    }

    // O job com 7-Zip em dois destinos e um arquivo que leva alguns segundos para comprimir.
    void GravarJob7Zip()
    {
        zTesteUtil::Gravar(FOrigem + QStringLiteral("grande.bin"), Aleatorio(12 << 20));
        GravarJob([this](TzfrmBackup &j) {
            j.CheckBoxUsar7Zip->setChecked(true);
            j.EditDestino->setPlainText(FDestino + QLatin1Char('\n') + FSegundo);
        });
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

    void Desmontar()
    {
        if (!FMontado.isEmpty())
            umount2(QFile::encodeName(FMontado).constData(), MNT_DETACH);
        FMontado.clear();
    }

    // Sob o nome final, nada: o que a execução deixou pela metade tem nome temporário.
    void ConferirSemFinal(const QString &_APasta) const
    {
        EXPECT_FALSE(QFileInfo::exists(_APasta + FArquivo)) << (_APasta + FArquivo).toStdString();
        EXPECT_FALSE(Sobras(_APasta).isEmpty()) << "nenhum temporário em " << _APasta.toStdString();
    }

    QTemporaryDir FPasta;
    PastaBancos FBancos;
    QString FBanco, FJob, FDestino, FSegundo, FOrigem, FMontado;
    QStringList FDestinos; // as pastas de destino do job
    QString FArquivo;      // o nome do compactado em cada uma
    QStringList FSenhas{SenhaZip, SenhaFtp, SenhaEmail};
    std::unique_ptr<TzServidorSMTPTeste> FSmtp;
    std::unique_ptr<TzServidorFTPTeste> FFtp;
};

struct TzCasoFalha
{
    const char *nome;
    // Monta o job que falha; devolve false quando falta o que o caso precisa.
    std::function<bool(FalhasExecucao &)> preparar;
    // Inicia o programa (Iniciar) e provoca a falha com ele rodando; vazio: só roda.
    std::function<void(FalhasExecucao &, QProcess &)> durante;
    int codigo;        // 1, ou Morto
    QStringList erros; // trechos que o stderr e o registro trazem
    std::function<void(FalhasExecucao &)> conferirDisco;
    std::function<void(FalhasExecucao &)> consertar; // vazio: a causa já passou
    std::function<void(FalhasExecucao &)> conferirSegunda;
};

// Quanto o servidor FTP recebe por segundo no caso da queda: o envio dura muitos segundos, e a
// queda chega com o arquivo pela metade por mais lenta que a máquina esteja.
constexpr qint64 TaxaFTPLenta = 64 * 1024;

TEST_F(FalhasExecucao, CadaFalhaChegaAoCodigoDeSaidaEASegundaExecucaoTerminaBem)
{
    const TzCasoFalha casos[] = {
        {"base que não existe",
         [](FalhasExecucao &t) {
             t.GravarJob([&t](TzfrmBackup &j) {
                 j.Bases().constFirst()->EditBase->setText(t.FBancos.Caminho(QStringLiteral("nao-existe.fdb")));
             });
             return true;
         },
         {},
         1,
         {QStringLiteral("Backup:\r\nError cod: ")},
         [](FalhasExecucao &t) {
             // As pastas foram para o arquivo mesmo assim; backup pela metade, nenhum.
             ConferirInteiro(t.FDestino + t.FArquivo);
             EXPECT_EQ(QDir(t.FDestino + QStringLiteral("Firebird")).entryList({QStringLiteral("*.FBK")}, QDir::Files),
                       QStringList());
         },
         [](FalhasExecucao &t) { t.GravarJob(); },
         {}},
        {"pasta de origem que não existe",
         [](FalhasExecucao &t) {
             t.GravarJob([&t](TzfrmBackup &j) {
                 j.MemoBackup->setPlainText(t.FOrigem + QStringLiteral("\n") + t.FOrigem + QStringLiteral("falta/"));
             });
             return true;
         },
         {},
         1,
         {QStringLiteral("Origem não encontrada: ")},
         [](FalhasExecucao &t) { ConferirInteiro(t.FDestino + t.FArquivo); },
         [](FalhasExecucao &t) { zTesteUtil::Gravar(t.FOrigem + QStringLiteral("falta/x.txt"), "agora existe"); },
         {}},
        {"segundo destino cheio",
         [](FalhasExecucao &t) {
             const QString cheio = t.FDestino + QStringLiteral("../cheio/");
             if (geteuid() != 0 || !t.MontarPequeno(cheio, "64k"))
                 return false;
             // Aleatório não comprime: o arquivo não cabe nos 64 kB.
             zTesteUtil::Gravar(t.FOrigem + QStringLiteral("grande.bin"), Aleatorio(512 * 1024));
             t.GravarJob([&](TzfrmBackup &j) { j.EditDestino->setPlainText(t.FDestino + QLatin1Char('\n') + cheio); });
             return true;
         },
         {},
         1,
         {QStringLiteral("Não Copiado: [1]")},
         [](FalhasExecucao &t) {
             // Uma linha só no registro, com a razão do sistema.
             const QString registro = t.Registro();
             EXPECT_EQ(registro.count(QStringLiteral("Não Copiado: [1]")), 1) << registro.toStdString();
             EXPECT_TRUE(registro.contains(QStringLiteral("Não Copiado: [1]") + t.FMontado + t.FArquivo
                                           + QStringLiteral(": Erro do sistema 28 - ")))
                 << registro.toStdString();
             ConferirInteiro(t.FDestino + t.FArquivo);
             // A cópia que não coube não fica ocupando o destino, nem com nome temporário.
             EXPECT_FALSE(QFileInfo::exists(t.FMontado + t.FArquivo));
             EXPECT_EQ(Sobras(t.FMontado), QStringList());
         },
         [](FalhasExecucao &t) { EXPECT_TRUE(t.Aumentar("8m")); },
         {}},
        {"servidor FTP que cai no meio do arquivo",
         [](FalhasExecucao &t) {
             TzServidorFTPTeste::Opcoes o;
             o.Taxa = TaxaFTPLenta;
             t.FFtp = std::make_unique<TzServidorFTPTeste>(o);
             if (!t.FFtp->NoAr())
                 return false;
             t.FSenhas.append(t.FFtp->Senha());
             // Aleatório: o compactado tem o tamanho dele, e o envio leva uns 16 s na taxa.
             zTesteUtil::Gravar(t.FOrigem + QStringLiteral("grande.bin"), Aleatorio(1 << 20));
             t.GravarJob([&t](TzfrmBackup &j) {
                 j.CheckBoxCopiarServidor->setChecked(true);
                 j.CheckBoxModoPassivo->setChecked(true);
                 j.EditHost->setText(t.FFtp->Host());
                 j.EditUsuario->setText(t.FFtp->Usuario());
                 j.EditSenhaServidor->setText(t.FFtp->Senha());
             });
             return true;
         },
         [](FalhasExecucao &t, QProcess &p) {
             Iniciar(p, {t.FJob, QStringLiteral("/auto")});
             // O envio está em curso quando o nome temporário tem os primeiros bytes no servidor.
             const QDir raiz(t.FFtp->Raiz());
             bool enviando = false;
             while (!enviando && Vivo(pid_t(p.processId()))) {
                 const QFileInfoList parcial =
                     raiz.entryInfoList({QStringLiteral(".zmtmp-*")}, QDir::Files | QDir::Hidden);
                 enviando = !parcial.isEmpty() && parcial.constFirst().size() > 0;
                 if (!enviando)
                     ::usleep(5000);
             }
             ASSERT_TRUE(enviando) << "o envio não começou";
             t.FFtp->Derrubar();
         },
         1,
         {QStringLiteral("FTP: bk.zip ")},
         [](FalhasExecucao &t) {
             // Os compactados locais ficam; no servidor, só o pedaço com nome temporário.
             ConferirInteiro(t.FDestino + t.FArquivo);
             const QDir raiz(t.FFtp->Raiz());
             EXPECT_FALSE(raiz.exists(t.FArquivo));
             const QFileInfoList parcial = raiz.entryInfoList({QStringLiteral(".zmtmp-*")}, QDir::Files | QDir::Hidden);
             ASSERT_EQ(parcial.size(), 1);
             EXPECT_LT(parcial.constFirst().size(), QFileInfo(t.FDestino + t.FArquivo).size()) << "não caiu no meio";
         },
         [](FalhasExecucao &t) { EXPECT_TRUE(t.FFtp->Religar()); },
         [](FalhasExecucao &t) {
             EXPECT_EQ(zTesteUtil::Ler(t.FFtp->Raiz() + QLatin1Char('/') + t.FArquivo),
                       zTesteUtil::Ler(t.FDestino + t.FArquivo));
         }},
        {"servidor SMTP que recusa um destinatário",
         [](FalhasExecucao &t) {
             TzServidorSMTPTeste::Opcoes o;
             o.Recusar = {QStringLiteral("recusado@exemplo.com")};
             t.FSmtp = std::make_unique<TzServidorSMTPTeste>(o);
             if (!t.FSmtp->NoAr())
                 return false;
             t.GravarJob([&t](TzfrmBackup &j) {
                 j.CheckBoxEnviarEmail->setChecked(true);
                 j.EditEmailHost->setText(t.FSmtp->Host());
                 j.EditEmails->setText(QStringLiteral("ti@exemplo.com;recusado@exemplo.com"));
             });
             return true;
         },
         {},
         1,
         {QStringLiteral("Email: bk.zip ")},
         [](FalhasExecucao &t) { ConferirInteiro(t.FDestino + t.FArquivo); },
         [](FalhasExecucao &t) {
             t.GravarJob([&t](TzfrmBackup &j) {
                 j.CheckBoxEnviarEmail->setChecked(true);
                 j.EditEmailHost->setText(t.FSmtp->Host());
                 j.EditEmails->setText(QStringLiteral("ti@exemplo.com"));
             });
         },
         {}},
        {"7-Zip morto de fora, como o OOM killer faria",
         [](FalhasExecucao &t) {
             t.GravarJob7Zip();
             return true;
         },
         [](FalhasExecucao &t, QProcess &p) {
             Iniciar(p, {t.FJob, QStringLiteral("/auto")});
             const QList<pid_t> sete = Esperar7ZipComprimindo(pid_t(p.processId()), t.FDestino);
             ASSERT_FALSE(sete.isEmpty()) << "o 7-Zip não chegou a comprimir";
             for (const pid_t s : sete)
                 ::kill(s, SIGKILL);
         },
         1,
         {QStringLiteral("Arquivo não foi criado: ")},
         [](FalhasExecucao &t) {
             EXPECT_FALSE(QFileInfo::exists(t.FDestino + t.FArquivo));
             EXPECT_FALSE(QFileInfo::exists(t.FSegundo + t.FArquivo));
         },
         {},
         {}},
        {"programa morto durante a compactação",
         [](FalhasExecucao &t) {
             t.GravarJob7Zip();
             return true;
         },
         [](FalhasExecucao &t, QProcess &p) {
             Iniciar(p, {t.FJob, QStringLiteral("/auto")});
             ASSERT_FALSE(Esperar7ZipComprimindo(pid_t(p.processId()), t.FDestino).isEmpty())
                 << "o 7-Zip não chegou a comprimir";
             ASSERT_TRUE(MatarPrograma(p)) << "o programa terminou antes de ser morto";
         },
         Morto,
         {},
         [](FalhasExecucao &t) {
             t.ConferirSemFinal(t.FDestino);
             EXPECT_FALSE(QFileInfo::exists(t.FSegundo + t.FArquivo));
         },
         {},
         {}},
        {"programa morto durante a cópia",
         [](FalhasExecucao &t) {
             zTesteUtil::Gravar(t.FOrigem + QStringLiteral("grande.bin"), Aleatorio(32 << 20));
             t.GravarJob(
                 [&t](TzfrmBackup &j) { j.EditDestino->setPlainText(t.FDestino + QLatin1Char('\n') + t.FSegundo); });
             return true;
         },
         [](FalhasExecucao &t, QProcess &p) {
             // A cópia é rápida (cópia no kernel): numa máquina carregada ela pode acabar antes de a
             // morte chegar. Então de novo, até a morte cair no meio dela, o que a sobra prova.
             for (int tentativa = 0; tentativa < 8; ++tentativa) {
                 QFile::remove(t.FSegundo + t.FArquivo);
                 // O primeiro temporário da segunda pasta é a cópia começando.
                 const TzVigiaTemporario copia(t.FSegundo);
                 Iniciar(p, {t.FJob, QStringLiteral("/auto")});
                 ASSERT_TRUE(copia.Esperar(pid_t(p.processId()))) << "a cópia não começou";
                 if (MatarPrograma(p) && !Sobras(t.FSegundo).isEmpty())
                     return;
             }
             FAIL() << "a cópia sempre acabou antes de o programa ser morto";
         },
         Morto,
         {},
         [](FalhasExecucao &t) {
             ConferirInteiro(t.FDestino + t.FArquivo);
             t.ConferirSemFinal(t.FSegundo);
         },
         {},
         {}},
    };
    for (const TzCasoFalha &c : casos) {
        SCOPED_TRACE(c.nome);
        for (const QString &d : {FDestino, FSegundo, FOrigem})
            QDir(d).removeRecursively();
        zTesteUtil::Gravar(FOrigem + QStringLiteral("notas.txt"), "notas do caixa");
        if (!c.preparar(*this)) {
            ADD_FAILURE() << "caso sem o que precisa: " << c.nome;
            continue;
        }
        TzSaidaPrograma falha;
        {
            QProcess p;
            if (c.durante)
                c.durante(*this, p);
            else
                Iniciar(p, {FJob, QStringLiteral("/auto")});
            falha = Terminar(p);
        }
        EXPECT_EQ(falha.codigo, c.codigo) << falha.erro.toStdString();
        QStringList senhas = FSenhas;
        senhas.append(Senha());
        if (c.codigo != Morto) {
            const QString registro = Registro();
            for (const QString &e : c.erros) {
                // Uma vez só no stderr; também no registro da execução.
                EXPECT_EQ(falha.erro.count(e), 1) << falha.erro.toStdString();
                EXPECT_TRUE(registro.contains(e)) << registro.toStdString();
            }
            EXPECT_TRUE(registro.endsWith(QStringLiteral("Resultado: FALHA\r\n"))) << registro.toStdString();
            for (const QString &s : std::as_const(senhas))
                EXPECT_FALSE(registro.contains(s)) << "senha no registro: " << registro.toStdString();
        }
        EXPECT_FALSE(falha.erro.contains(QStringLiteral("This plugin does not support"))) << falha.erro.toStdString();
        for (const QString &s : std::as_const(senhas))
            EXPECT_FALSE(falha.erro.contains(s)) << "senha no stderr: " << falha.erro.toStdString();
        // Sob o nome final, em qualquer destino, só um compactado inteiro.
        for (const QString &d : std::as_const(FDestinos))
            if (QFileInfo::exists(d + FArquivo))
                ConferirInteiro(d + FArquivo);
        c.conferirDisco(*this);

        if (c.consertar)
            c.consertar(*this);
        const TzSaidaPrograma boa = RodarPrograma({FJob, QStringLiteral("/auto")});
        EXPECT_EQ(boa.codigo, 0) << boa.erro.toStdString();
        EXPECT_EQ(boa.erro, QString());
        EXPECT_TRUE(Registro().endsWith(QStringLiteral("Resultado: SUCESSO\r\n"))) << Registro().toStdString();
        // Em cada destino o compactado inteiro, e nada que a falha deixou.
        for (const QString &d : std::as_const(FDestinos)) {
            ConferirInteiro(d + FArquivo);
            EXPECT_EQ(Sobras(d), QStringList()) << d.toStdString();
            EXPECT_EQ(Sobras(d + QStringLiteral("Firebird")), QStringList()) << d.toStdString();
        }
        if (c.conferirSegunda)
            c.conferirSegunda(*this);
        Desmontar();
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

        const TzSaidaPrograma falha = RodarPrograma({FJob, QStringLiteral("/auto")}, falso);
        EXPECT_EQ(falha.codigo, 1) << falha.erro.toStdString();
        EXPECT_TRUE(falha.erro.contains(QStringLiteral("7z t terminou com o código 2"))) << falha.erro.toStdString();
        EXPECT_TRUE(falha.erro.contains(FDestino + QString::fromUtf8(c.quebrado))) << falha.erro.toStdString();
        EXPECT_EQ(QDir(pastaFirebird).entryList(fbk, QDir::Files).size(), c.fbkFica ? 1 : 0);
        // O quebrado sai sem deixar o hash; cada bom fica com o seu.
        EXPECT_EQ(QDir(FDestino).entryList({QStringLiteral("*.7z")}, QDir::Files), c.bons);
        EXPECT_FALSE(QFileInfo::exists(FDestino + QString::fromUtf8(c.quebrado) + QStringLiteral(".sha256")));
        for (const QString &b : c.bons) {
            EXPECT_EQ(Rodar(real, {QStringLiteral("t"), FDestino + b}).Codigo, 0) << b.toStdString();
            EXPECT_TRUE(QFileInfo::exists(FDestino + b + QStringLiteral(".sha256"))) << b.toStdString();
        }

        const TzSaidaPrograma boa = RodarPrograma({FJob, QStringLiteral("/auto")});
        EXPECT_EQ(boa.codigo, 0) << boa.erro.toStdString();
        EXPECT_EQ(QDir(pastaFirebird).entryList(fbk, QDir::Files), QStringList());
        const QStringList feitos = QDir(FDestino).entryList({QStringLiteral("*.7z")}, QDir::Files);
        EXPECT_EQ(feitos.size(), c.bons.size() + 1);
        for (const QString &f : feitos)
            EXPECT_EQ(Rodar(real, {QStringLiteral("t"), FDestino + f}).Codigo, 0) << f.toStdString();
    }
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
    Iniciar(p, {FJob, QStringLiteral("/auto"), QStringLiteral("/restore")});
    const pid_t programa = pid_t(p.processId());
    // O restore começou quando o nome temporário aparece ao lado da base.
    const QString pastaBancos = QFileInfo(FBanco).absolutePath();
    bool restaurando = false;
    while (!restaurando && Vivo(programa)) {
        restaurando =
            !QDir(pastaBancos).entryList({QStringLiteral(".zmtmp-*-erp.fdb")}, QDir::Files | QDir::Hidden).isEmpty();
        if (!restaurando)
            ::usleep(5000);
    }
    ASSERT_TRUE(restaurando) << "o restore não começou: " << p.readAllStandardError().toStdString();
    const auto filhos = Descendentes(programa);
    EXPECT_TRUE(std::any_of(filhos.cbegin(), filhos.cend(), [](const auto &_AF) { return _AF.second == "gbak"; }))
        << "o gbak não estava rodando";
    // O gbak, descendente dele, não segue sozinho escrevendo a base temporária.
    ASSERT_TRUE(MatarPrograma(p)) << "o programa terminou antes de ser morto";
    // No caminho de sempre, a base antiga, com todas as linhas.
    EXPECT_EQ(Isql(Conexao(FBanco), contagem), antes);

    const TzSaidaPrograma boa = RodarPrograma({FJob, QStringLiteral("/auto"), QStringLiteral("/restore")});
    EXPECT_EQ(boa.codigo, 0) << boa.erro.toStdString();
    EXPECT_EQ(Isql(Conexao(FBanco), contagem), antes);
    // A base de antes da troca fica guardada no nome velho.
    EXPECT_TRUE(QFile::exists(FBancos.Caminho(QStringLiteral("erpvelho.fdb"))));
    // A sobra do restore interrompido saiu com a execução seguinte.
    EXPECT_EQ(Sobras(pastaBancos), QStringList());
}

// Um gbak de verdade atrás de um script: _ANoBackup roda depois de um backup ($f é o .FBK),
// _ANoRestore antes de um restore. Devolve a pasta que vai à frente no PATH.
QString GbakComScript(const QString &_APasta, const QString &_ANoBackup, const QString &_ANoRestore)
{
    zTesteUtil::Gravar(_APasta + QStringLiteral("gbak"),
                       QStringLiteral("#!/bin/sh\nif [ \"$1\" = -c ]; then %2\nfi\n/usr/bin/gbak \"$@\"; st=$?\n"
                                      "if [ \"$1\" = -Backup ]; then for a; do case \"$a\" in *.FBK) f=\"$a\";; "
                                      "esac; done; %1\nfi\nexit $st\n")
                           .arg(_ANoBackup.isEmpty() ? QStringLiteral(":") : _ANoBackup,
                                _ANoRestore.isEmpty() ? QStringLiteral(":") : _ANoRestore)
                           .toUtf8());
    EXPECT_TRUE(QFile::setPermissions(_APasta + QStringLiteral("gbak"), QFile::ReadOwner | QFile::ExeOwner));
    return _APasta;
}

// O .FBK cortado entre o backup e a verificação: a execução sem ninguém sai com 1, diz por quê
// no erro padrão e no registro, e deixa o aviso com o título da verificação; o compactado ainda
// leva o backup (pode ser o único do dia).
TEST_F(FalhasExecucao, BackupQueNaoSeRestauraNaVerificacaoSaiComUm)
{
    GravarJob();
    const QString falso = GbakComScript(FPasta.filePath(QStringLiteral("falso/")),
                                        QStringLiteral("truncate -s $(($(stat -c %s \"$f\") / 2)) \"$f\""), {});
    const TzSaidaPrograma falha = RodarPrograma({FJob, QStringLiteral("/auto")}, falso);
    EXPECT_EQ(falha.codigo, 1) << falha.erro.toStdString();
    EXPECT_TRUE(falha.erro.contains(QStringLiteral("Verificação do backup:"))) << falha.erro.toStdString();
    EXPECT_TRUE(falha.erro.contains(QStringLiteral("O backup não pôde ser restaurado"))) << falha.erro.toStdString();
    EXPECT_TRUE(Registro().contains(QStringLiteral(" | não verificado: O backup não pôde ser restaurado")))
        << Registro().toStdString();
    EXPECT_TRUE(Registro().contains(QStringLiteral("Resultado: FALHA")));
    const QString avisos = Isql(Conexao(FBanco), QStringLiteral("select ASSUNTO from WZJAVISO;\n"));
    EXPECT_TRUE(avisos.contains(QStringLiteral("Falha na verificação do backup Automático"))) << avisos.toStdString();
    EXPECT_FALSE(avisos.contains(QStringLiteral("Backup realizado com sucesso"))) << avisos.toStdString();
    EXPECT_TRUE(QFileInfo::exists(FDestino + FArquivo));
    EXPECT_EQ(Sobras(FDestino + QStringLiteral("Firebird")), QStringList());

    // Com o gbak de sempre a mesma base verifica, e a execução termina bem.
    const TzSaidaPrograma boa = RodarPrograma({FJob, QStringLiteral("/auto")});
    EXPECT_EQ(boa.codigo, 0) << boa.erro.toStdString();
    EXPECT_TRUE(Registro().contains(QStringLiteral(" | verificado: "))) << Registro().toStdString();
}

// Morto (SIGKILL) no meio do restore da verificação: o rascunho fica, sem trava, e a execução
// seguinte o tira; a base viva nem foi tocada.
TEST_F(FalhasExecucao, SigkillDuranteAVerificacaoDeixaORascunhoQueASeguinteTira)
{
    GravarJob();
    const QString pastaFirebird = FDestino + QStringLiteral("Firebird");
    const QString falso = GbakComScript(FPasta.filePath(QStringLiteral("falso/")), {}, QStringLiteral("sleep 60"));
    QProcess p;
    Iniciar(p, {FJob, QStringLiteral("/auto")}, falso);
    const pid_t programa = pid_t(p.processId());
    bool verificando = false;
    while (!verificando && Vivo(programa)) {
        const auto filhos = Descendentes(programa);
        verificando =
            std::any_of(filhos.cbegin(), filhos.cend(), [](const auto &_AF) { return _AF.second == "sleep"; });
        if (!verificando)
            ::usleep(5000);
    }
    ASSERT_TRUE(verificando) << "a verificação não começou: " << p.readAllStandardError().toStdString();
    ASSERT_TRUE(MatarPrograma(p)) << "o programa terminou antes de ser morto";
    ASSERT_FALSE(Sobras(pastaFirebird).isEmpty()) << "o rascunho da verificação não estava lá";

    const TzSaidaPrograma boa = RodarPrograma({FJob, QStringLiteral("/auto")});
    EXPECT_EQ(boa.codigo, 0) << boa.erro.toStdString();
    EXPECT_EQ(Sobras(pastaFirebird), QStringList());
}

} // namespace
