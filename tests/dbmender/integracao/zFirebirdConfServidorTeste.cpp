// O firebird.conf gravado pelo editor serve a um servidor Firebird de verdade: uma cópia da
// instância da máquina numa raiz temporária ($FIREBIRD), com a sua própria base de segurança,
// pasta de travas e porta, iniciada e parada aqui (o servidor de teste comum não é tocado).
#include "dbmender/zfrmFirebirdConf_U.h"
#include "platform/zFirebirdInstalacao.h"
#include "tests/comum/DialogosRoteiro.h"
#include "tests/comum/zFirebirdTeste.h"
#include "tests/comum/zTesteUtil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Copia a árvore seguindo links (o Debian aponta os .conf para /etc); sem os cabeçalhos.
bool copiarArvore(const QString &_AOrigem, const QString &_ADestino)
{
    // A folder is listed before its contents, so it exists at the destination when its files are
    // copied.
    QDirIterator it(_AOrigem, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString caminho = it.next();
        const QString relativo = QDir(_AOrigem).relativeFilePath(caminho);
        // The slash in the second test limits it to what is inside include; a name such as
        // "includes" is still copied.
        if (relativo == QLatin1String("include") || relativo.startsWith(QLatin1String("include/")))
            continue;
        const QFileInfo info(caminho);
        const QString alvo = _ADestino + QLatin1Char('/') + relativo;
        if (info.isDir()) {
            if (!QDir().mkpath(alvo))
                return false;
        } else if (!QFile::copy(info.canonicalFilePath(), alvo)) {
            // QFile::copy does not overwrite, so the destination must not have these files yet.
            // The resolved path makes the copy a file of its own, and later edits do not reach the
            // installed one.
            return false;
        }
    }
    return true;
}

int portaLivre()
{
    QTcpServer s;
    // Port 0 lets the system choose a free one. The socket closes on return, so the server can
    // take the port later; 0 as a result means failure.
    if (!s.listen(QHostAddress::LocalHost, 0))
        return 0;
    return s.serverPort();
}

bool portaAberta(int _APorta)
{
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(_APorta));
    return s.waitForConnected(500);
}

// A private Firebird server in a temporary root. Call Preparar first, then whatever edits the
// conf, then Iniciar. The server and each Isql share FAmbiente, which points both to the same
// root, lock folder and credentials. Parar may be called early, since the destructor calls it
// again without effect.
class ServidorPrivado
{
public:
    ServidorPrivado() : FPorta(portaLivre())
    {
        FAmbiente = QProcessEnvironment::systemEnvironment();
        FAmbiente.insert(QStringLiteral("FIREBIRD"), FRaiz.path());
        FAmbiente.insert(QStringLiteral("FIREBIRD_LOCK"), FRaiz.path() + QStringLiteral("/lock"));
        FAmbiente.insert(QStringLiteral("ISC_USER"), zFirebirdTeste::Usuario());
        FAmbiente.insert(QStringLiteral("ISC_PASSWORD"), zFirebirdTeste::Senha());
    }
    ~ServidorPrivado() { Parar(); }
    ServidorPrivado(const ServidorPrivado &) = delete;
    ServidorPrivado &operator=(const ServidorPrivado &) = delete;

    QString Raiz() const { return FRaiz.path(); }
    QString Conf() const { return FRaiz.filePath(QStringLiteral("firebird.conf")); }
    int Porta() const { return FPorta; }

    // A instância copiada, o conf com a porta e a base de segurança privadas (antes de tudo,
    // para que o usuário criado vá para a base daqui), e o SYSDBA nela.
    ::testing::AssertionResult Preparar(bool _ACrLf)
    {
        const QString instancia = zFirebirdInstalacao::DiretorioInstanciaFirebird();
        if (instancia.isEmpty() || FPorta == 0)
            return ::testing::AssertionFailure() << "sem instância do Firebird ou sem porta livre";
        if (!copiarArvore(instancia, Raiz()) || !QDir().mkpath(Raiz() + QStringLiteral("/lock")))
            return ::testing::AssertionFailure() << "cópia da instância falhou";
        QByteArray conf = zTesteUtil::Ler(Conf());
        conf += "RemoteServicePort = " + QByteArray::number(FPorta) + "\n";
        conf += "SecurityDatabase = " + FRaiz.filePath(QStringLiteral("security3.fdb")).toUtf8() + "\n";
        // Comes after the appended lines so that the whole file has one kind of line ending. It
        // expects plain \n in the copied conf; an existing \r\n would become \r\r\n.
        if (_ACrLf)
            conf.replace("\n", "\r\n");
        zTesteUtil::Gravar(Conf(), conf);
        const QString seguranca = FRaiz.filePath(QStringLiteral("security3.fdb"));
        int codigo = -1;
        // No server is running yet, so the script names the security file by its path, without
        // host or port.
        const QString saida = Isql({QStringLiteral("-user"), zFirebirdTeste::Usuario()},
                                   QStringLiteral("create database '%1';\ncreate or alter user %2 password '%3' using "
                                                  "plugin Srp;\ncommit;\n")
                                       .arg(seguranca, zFirebirdTeste::Usuario(), zFirebirdTeste::Senha()),
                                   &codigo);
        if (codigo != 0)
            return ::testing::AssertionFailure() << "base de segurança: " << saida.toStdString();
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult Iniciar()
    {
        const QString programa = QStandardPaths::findExecutable(
            QStringLiteral("firebird"), {QStringLiteral("/usr/sbin"), QStringLiteral("/opt/firebird/bin")});
        if (programa.isEmpty())
            return ::testing::AssertionFailure() << "servidor firebird não encontrado";
        FServidor.setProcessEnvironment(FAmbiente);
        FServidor.setWorkingDirectory(Raiz());
        FServidor.setProcessChannelMode(QProcess::MergedChannels);
        FServidor.start(programa, {});
        if (!FServidor.waitForStarted())
            return ::testing::AssertionFailure() << FServidor.errorString().toStdString();
        // Espera limitada pela porta; o servidor pode também morrer ao ler um conf ruim.
        const QDeadlineTimer limite(60000);
        // The process having started does not mean that it accepts connections; only an open port
        // does. The loop also stops as soon as the process ends, and the failure carries its
        // output and firebird.log.
        while (!portaAberta(FPorta)) {
            if (FServidor.state() != QProcess::Running || limite.hasExpired())
                return ::testing::AssertionFailure()
                       << "o servidor não abriu a porta: " << QString::fromUtf8(FServidor.readAll()).toStdString()
                       << QString::fromUtf8(zTesteUtil::Ler(FRaiz.filePath(QStringLiteral("firebird.log"))))
                              .toStdString();
            QThread::msleep(100);
        }
        return ::testing::AssertionSuccess();
    }

    void Parar()
    {
        if (FServidor.state() == QProcess::NotRunning)
            return;
        // An orderly end first, with up to 30 seconds to close the databases; kill is only for a
        // server that does not answer.
        FServidor.terminate();
        if (!FServidor.waitForFinished(30000)) {
            FServidor.kill();
            FServidor.waitForFinished();
        }
    }

    QString Isql(const QStringList &_AArgs, const QString &_ASql, int *_ACodigo)
    {
        zTesteUtil::TzOpcoesPrograma o;
        o.Entrada = _ASql.toUtf8();
        o.Ambiente = FAmbiente;
        // User and password reach isql through ISC_USER and ISC_PASSWORD in FAmbiente, so callers
        // may pass no arguments. _ACodigo is always written and cannot be null.
        const zTesteUtil::TzSaidaPrograma s =
            zTesteUtil::RodarPrograma(QStringLiteral("isql-fb"), QStringList{QStringLiteral("-q")} + _AArgs, o);
        *_ACodigo = s.Codigo;
        return s.Texto;
    }

private:
    // Declared first, so it is destroyed last: the folder is removed only after the destructor has
    // stopped the server that uses it.
    QTemporaryDir FRaiz{QStringLiteral("/tmp/zm-fbconf-XXXXXX")};
    int FPorta;
    QProcessEnvironment FAmbiente;
    QProcess FServidor;
};

// The parameter tells whether the conf has CRLF line endings.
class ConfNoServidor : public ComDialogos, public ::testing::WithParamInterface<bool>
{
};

// Goes the whole way: the editor saves its proposal over the private conf, the file is checked
// byte by byte where it matters, and a real server then has to start with it and report the
// proposed cache.
TEST_P(ConfNoServidor, ServidorIniciaComOConfGravado)
{
    const bool crlf = GetParam();
    ServidorPrivado s;
    ASSERT_TRUE(s.Preparar(crlf));

    // O editor: 1024 MB, 50 %, página 8192, 10 usuários, duas CPUs (a segunda marcada).
    {
        QTemporaryDir vazio;
        TzfrmFirebirdConf f;
        // A path in an empty folder names no database, so the page size comes from the value
        // chosen below.
        f.zEditArquivo->setText(vazio.filePath(QStringLiteral("nao-existe.fdb")));
        f.zEditArqFbConf->setText(s.Conf());
        // Shows that the editor read this conf, since the port is the one Preparar appended.
        EXPECT_EQ(f.zEditPorta->text(), QString::number(s.Porta()));
        f.zEditQuantCPU->setText(QStringLiteral("2"));
        f.zEditMemoria->setText(QStringLiteral("1024"));
        f.zEditPerc->setText(QStringLiteral("50"));
        f.zEditQuantUsuario->setText(QStringLiteral("10"));
        f.ComboBoxPageSize->setCurrentText(QStringLiteral("8192"));
        // In numbers: 50 % of 1024 MB is 536870912 bytes. A ninth of that is 59652323, which holds
        // 7281 whole pages of 8192; eight ninths are 477218588, the TempCacheLimit expected below.
        ASSERT_TRUE(f.Memo1->toPlainText().startsWith(QStringLiteral("DefaultDbCachePages = 7281\n")))
            << f.Memo1->toPlainText().toStdString();
        ASSERT_TRUE(f.ButtonSalvarConfiguracoes->isEnabled());
        // The expected message is registered before the click, because the click is what brings it
        // up.
        Roteiro().EsperarMensagem(QStringLiteral("Configurações salvas"));
        f.ButtonSalvarConfiguracoes->click();
    }
    const QByteArray gravado = zTesteUtil::Ler(s.Conf());
    const QByteArray fim = crlf ? "\r\n" : "\n";
    // The line ending on both sides proves a complete line: a commented-out "#TempBlockSize" or a
    // longer number would not match.
    for (const QByteArray &linha : {QByteArray("DefaultDbCachePages = 7281"), QByteArray("TempBlockSize = 1048576"),
                                    QByteArray("TempCacheLimit = 477218588"), QByteArray("LockMemSize = 2097152")})
        EXPECT_TRUE(gravado.contains(fim + linha + fim)) << linha.toStdString();
    // With CRLF every \n must belong to a \r\n, so no line was saved with the other ending; with
    // LF there must be no \r\n at all.
    EXPECT_EQ(gravado.count("\r\n"), crlf ? gravado.count("\n") : 0);
    // Saving leaves exactly one backup of the previous conf beside it.
    EXPECT_EQ(QDir(s.Raiz()).entryList({QStringLiteral("firebirdbk*.conf")}, QDir::Files).size(), 1);

    // O servidor sobe com ele e usa o cache proposto.
    ASSERT_TRUE(s.Iniciar());
    int codigo = -1;
    // The form is host/port:path, for example localhost/40001:/tmp/x/t.fdb. The port sends the
    // connection to the private server and not to the machine's own.
    const QString banco = QStringLiteral("localhost/%1:%2/t.fdb").arg(s.Porta()).arg(s.Raiz());
    // The new database sets no cache size of its own, so mon$page_buffers shows the default that
    // the server took from the conf.
    const QString saida =
        s.Isql({},
               QStringLiteral("create database '%1' page_size 8192;\nselect 'buffers=' || mon$page_buffers from "
                              "mon$database;\n")
                   .arg(banco),
               &codigo);
    EXPECT_EQ(codigo, 0) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("buffers=7281"))) << saida.toStdString();
    s.Parar();
}

// The names become the test suffix, Lf or CrLf, instead of a plain index.
INSTANTIATE_TEST_SUITE_P(FinsDeLinha, ConfNoServidor, ::testing::Values(false, true),
                         [](const auto &_AInfo) { return _AInfo.param ? std::string("CrLf") : std::string("Lf"); });

} // namespace
