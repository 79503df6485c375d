// O firebird.conf gravado pelo editor serve a um servidor Firebird de verdade: uma cópia da
// instância da máquina numa raiz temporária ($FIREBIRD), com a sua própria base de segurança,
// pasta de travas e porta, iniciada e parada aqui (o servidor de teste comum não é tocado).
#include "dbmender/zfrmFirebirdConf_U.h"
#include "platform/zFirebirdInstalacao.h"
#include "tests/comum/DialogosRoteiro.h"
#include "tests/comum/zFirebirdTeste.h"
#include "tests/comum/zTesteUtil.h"
#include "tests/comum/zVariavelAmbiente.h"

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

#include <fcntl.h>

namespace {

// Copia a árvore seguindo links (o Debian aponta os .conf para /etc); sem os cabeçalhos.
bool copiarArvore(const QString &_AOrigem, const QString &_ADestino)
{
    // Links to folders are not descended into, as the iterator is not told to follow them. A file
    // can be copied only into a folder that exists, so this relies on a folder being visited
    // before its content.
    QDirIterator it(_AOrigem, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString caminho = it.next();
        const QString relativo = QDir(_AOrigem).relativeFilePath(caminho);
        // The slash in the second test matters: the folder include and its content are skipped,
        // but a name that merely begins with those letters is still copied.
        if (relativo == QLatin1String("include") || relativo.startsWith(QLatin1String("include/")))
            continue;
        const QFileInfo info(caminho);
        const QString alvo = _ADestino + QLatin1Char('/') + relativo;
        // The real path is copied, so a linked .conf becomes a private file that can be changed
        // without reaching the original. QFile::copy does not overwrite, so the destination must
        // not hold the file yet.
        if (info.isDir()) {
            if (!QDir().mkpath(alvo))
                return false;
        } else if (!QFile::copy(info.canonicalFilePath(), alvo)) {
            return false;
        }
    }
    return true;
}

// Port 0 lets the system choose a free one. The listening socket closes on return, which lets the
// Firebird server bind the number later. 0 means failure, and Preparar checks for it.
int portaLivre()
{
    QTcpServer s;
    if (!s.listen(QHostAddress::LocalHost, 0))
        return 0;
    return s.serverPort();
}

// A completed TCP connection is enough; nothing is sent, so this shows that something listens on
// the port, not that it answers queries.
bool portaAberta(int _APorta)
{
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(_APorta));
    return s.waitForConnected(500);
}

// A Firebird server of its own for one test. Call Preparar, then change the conf if wanted, then
// Iniciar; the conf is read when the server starts, so later changes do not reach it. The root
// folder, port and environment are chosen at construction and shared by the server and the isql
// calls.
class ServidorPrivado
{
public:
    ServidorPrivado() : FPorta(portaLivre())
    {
        // FIREBIRD points the programs at the copied root and FIREBIRD_LOCK gives them their own
        // lock folder, so they share neither with the machine's instance. The ISC variables supply
        // the login when isql gets no user argument.
        FAmbiente = QProcessEnvironment::systemEnvironment();
        FAmbiente.insert(QStringLiteral("FIREBIRD"), FRaiz.path());
        FAmbiente.insert(QStringLiteral("FIREBIRD_LOCK"), FRaiz.path() + QStringLiteral("/lock"));
        FAmbiente.insert(QStringLiteral("ISC_USER"), zFirebirdTeste::Usuario());
        FAmbiente.insert(QStringLiteral("ISC_PASSWORD"), zFirebirdTeste::Senha());
    }
    // Stopping here comes before the members are destroyed, so the server has ended when the
    // temporary folder is removed.
    ~ServidorPrivado() { Parar(); }
    ServidorPrivado(const ServidorPrivado &) = delete;
    ServidorPrivado &operator=(const ServidorPrivado &) = delete;

    QString Raiz() const { return FRaiz.path(); }
    QString Conf() const { return FRaiz.filePath(QStringLiteral("firebird.conf")); }
    int Porta() const { return FPorta; }

    // A instância copiada, o conf com a porta e a base de segurança privadas (antes de tudo,
    // para que o usuário criado vá para a base daqui), e o SYSDBA nela.
    ::testing::AssertionResult Preparar(bool _ACrLf, const QByteArray &_AExtra = {})
    {
        const QString instancia = zFirebirdInstalacao::DiretorioInstanciaFirebird();
        if (instancia.isEmpty() || FPorta == 0)
            return ::testing::AssertionFailure() << "sem instância do Firebird ou sem porta livre";
        if (!copiarArvore(instancia, Raiz()) || !QDir().mkpath(Raiz() + QStringLiteral("/lock")))
            return ::testing::AssertionFailure() << "cópia da instância falhou";
        QByteArray conf = zTesteUtil::Ler(Conf());
        conf += "RemoteServicePort = " + QByteArray::number(FPorta) + "\n";
        conf += "SecurityDatabase = " + FRaiz.filePath(QStringLiteral("security3.fdb")).toUtf8() + "\n";
        conf += _AExtra;
        // Done after the additions so that they get the same line ending as the copied text.
        if (_ACrLf)
            conf.replace("\n", "\r\n");
        zTesteUtil::Gravar(Conf(), conf);
        const QString seguranca = FRaiz.filePath(QStringLiteral("security3.fdb"));
        int codigo = -1;
        // The server is not running yet: the path has no host, so the embedded engine creates the
        // database. The arg call with three values replaces them in one pass, so a percent sign
        // inside one of them is not taken for another placeholder.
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
        // Only these two folders are searched, not the PATH, because a list of folders is given.
        const QString programa = QStandardPaths::findExecutable(
            QStringLiteral("firebird"), {QStringLiteral("/usr/sbin"), QStringLiteral("/opt/firebird/bin")});
        if (programa.isEmpty())
            return ::testing::AssertionFailure() << "servidor firebird não encontrado";
        // Environment, folder and channel mode take effect at start, so they have to be set before
        // it.
        FServidor.setProcessEnvironment(FAmbiente);
        FServidor.setWorkingDirectory(Raiz());
        FServidor.setProcessChannelMode(QProcess::MergedChannels);
        FServidor.start(programa, {});
        if (!FServidor.waitForStarted())
            return ::testing::AssertionFailure() << FServidor.errorString().toStdString();
        // Espera limitada pela porta; o servidor pode também morrer ao ler um conf ruim.
        const QDeadlineTimer limite(60000);
        // On failure the message joins the server's output with its firebird.log; a log that does
        // not exist simply adds empty text.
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
        // Makes a second call harmless: the tests stop the server themselves and the destructor
        // calls this again.
        if (FServidor.state() == QProcess::NotRunning)
            return;
        FServidor.terminate();
        // The server gets 30 seconds to close its databases in order before it is killed, and the
        // wait after the kill collects the process.
        if (!FServidor.waitForFinished(30000)) {
            FServidor.kill();
            FServidor.waitForFinished();
        }
    }

    QProcessEnvironment Ambiente() const { return FAmbiente; }

    // Unlike zFirebirdTeste::Isql, this uses the private environment, so the tool sees the copied
    // conf and security database. The code is always written, so _ACodigo must not be null.
    QString Isql(const QStringList &_AArgs, const QString &_ASql, int *_ACodigo)
    {
        zTesteUtil::TzOpcoesPrograma o;
        o.Entrada = _ASql.toUtf8();
        o.Ambiente = FAmbiente;
        const zTesteUtil::TzSaidaPrograma s =
            zTesteUtil::RodarPrograma(QStringLiteral("isql-fb"), QStringList{QStringLiteral("-q")} + _AArgs, o);
        *_ACodigo = s.Codigo;
        return s.Texto;
    }

private:
    QTemporaryDir FRaiz{QStringLiteral("/tmp/zm-fbconf-XXXXXX")};
    int FPorta;
    QProcessEnvironment FAmbiente;
    QProcess FServidor;
};

// The parameter chooses the line endings of the conf: true for CRLF, false for LF.
class ConfNoServidor : public ComDialogos, public ::testing::WithParamInterface<bool>
{
};

TEST_P(ConfNoServidor, ServidorIniciaComOConfGravado)
{
    const bool crlf = GetParam();
    ServidorPrivado s;
    ASSERT_TRUE(s.Preparar(crlf));

    // O editor: 1024 MB, 50 %, página 8192, 10 usuários, duas CPUs (a segunda marcada).
    {
        // An empty folder guarantees that the database path typed into the editor does not exist.
        QTemporaryDir vazio;
        TzfrmFirebirdConf f;
        f.zEditArquivo->setText(vazio.filePath(QStringLiteral("nao-existe.fdb")));
        f.zEditArqFbConf->setText(s.Conf());
        // The port was not typed in: it shows that setting the path made the editor read the conf
        // written by Preparar.
        EXPECT_EQ(f.zEditPorta->text(), QString::number(s.Porta()));
        f.zEditQuantCPU->setText(QStringLiteral("2"));
        f.zEditMemoria->setText(QStringLiteral("1024"));
        f.zEditPerc->setText(QStringLiteral("50"));
        f.zEditQuantUsuario->setText(QStringLiteral("10"));
        f.ComboBoxPageSize->setCurrentText(QStringLiteral("8192"));
        // 7281 pages of 8192 bytes are 59645952 bytes, about 57 MB for the cache. The same number
        // is looked for in the saved file and in the running server below.
        ASSERT_TRUE(f.Memo1->toPlainText().startsWith(QStringLiteral("DefaultDbCachePages = 7281\n")))
            << f.Memo1->toPlainText().toStdString();
        ASSERT_TRUE(f.ButtonSalvarConfiguracoes->isEnabled());
        // The expected message is registered first because the click is what brings it up.
        Roteiro().EsperarMensagem(QStringLiteral("Configurações salvas"));
        f.ButtonSalvarConfiguracoes->click();
    }
    const QByteArray gravado = zTesteUtil::Ler(s.Conf());
    const QByteArray fim = crlf ? "\r\n" : "\n";
    // Each value is searched for with a line ending on both sides, so a commented line or a longer
    // number such as 72810 does not match.
    for (const QByteArray &linha : {QByteArray("DefaultDbCachePages = 7281"), QByteArray("TempBlockSize = 1048576"),
                                    QByteArray("TempCacheLimit = 477218588"), QByteArray("LockMemSize = 2097152")})
        EXPECT_TRUE(gravado.contains(fim + linha + fim)) << linha.toStdString();
    // With CRLF, every line feed must belong to a CRLF pair, so both counts are equal; with LF
    // there must be no pair at all. A file with mixed endings fails in both cases.
    EXPECT_EQ(gravado.count("\r\n"), crlf ? gravado.count("\n") : 0);
    // One save must leave exactly one backup copy beside the conf.
    EXPECT_EQ(QDir(s.Raiz()).entryList({QStringLiteral("firebirdbk*.conf")}, QDir::Files).size(), 1);

    // O servidor sobe com ele e usa o cache proposto.
    ASSERT_TRUE(s.Iniciar());
    int codigo = -1;
    // The form host/port:path reaches the private server on its own port instead of the default
    // one.
    const QString banco = QStringLiteral("localhost/%1:%2/t.fdb").arg(s.Porta()).arg(s.Raiz());
    const QString saida =
        s.Isql({},
               QStringLiteral("create database '%1' page_size 8192;\nselect 'buffers=' || mon$page_buffers from "
                              "mon$database;\n")
                   .arg(banco),
               &codigo);
    EXPECT_EQ(codigo, 0) << saida.toStdString();
    // mon$page_buffers is the cache the server really uses for this database, so this shows that
    // the saved value was read and accepted, not just written.
    EXPECT_TRUE(saida.contains(QStringLiteral("buffers=7281"))) << saida.toStdString();
    s.Parar();
}

// As aberturas do arquivo nos processos desta máquina: pid e flags de cada uma (/proc/<pid>/fdinfo).
QList<QPair<QString, qlonglong>> AberturasDoArquivo(const QString &_AArquivo)
{
    QList<QPair<QString, qlonglong>> r;
    // The links in /proc/<pid>/fd show the resolved path, so the file's own path must be resolved
    // before comparing.
    const QString alvo = QFileInfo(_AArquivo).canonicalFilePath();
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!pid.front().isDigit())
            continue;
        const QDir fds(QStringLiteral("/proc/") + pid + QStringLiteral("/fd"));
        // A process whose fd folder cannot be read gives an empty list and adds nothing to the
        // result. QDir::System also admits entries that are not regular files, and the comparison
        // below discards them.
        for (const QString &fd : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
            if (QFile::symLinkTarget(fds.filePath(fd)) != alvo)
                continue;
            const QByteArray info = zTesteUtil::Ler(QStringLiteral("/proc/%1/fdinfo/%2").arg(pid, fd));
            const qsizetype i = info.indexOf("flags:");
            // The value is octal: "flags:" has six characters, the text up to the line end is
            // trimmed, and 0100002 is read in base 8 as 32770. If the descriptor was closed in the
            // meantime, the text is empty and the entry is skipped.
            if (i >= 0)
                r.append({pid, info.mid(i + 6, info.indexOf('\n', i) - i - 6).trimmed().toLongLong(nullptr, 8)});
        }
    }
    return r;
}

// One row of the mode table. The conf text and the expected mode are kept apart because two
// spellings may mean the same mode: ThreadedShared must be recognised as SuperClassic and
// MultiProcess as Classic.
struct CasoModo
{
    // Becomes the suffix of the test name, so it must be unique and made of letters, digits and
    // underscores.
    const char *nome;
    const char *serverMode; // o que vai no firebird.conf do servidor
    TzModoServidor modo;    // o que o editor deve achar nele
    const char *memoriaMB;
};

// Os três modos com 4, 16 e 64 GB de memória total (50 % para o Firebird, 20 usuários, página
// 8192): o cache do Super passa das 64K páginas a partir de uns 9 GB, onde o padrão desligaria o
// cache do sistema.
const CasoModo CasosModo[] = {
    {"Super_4GB", "Super", TzModoServidor::Super, "4096"},
    {"Super_16GB", "Super", TzModoServidor::Super, "16384"},
    {"Super_64GB", "Super", TzModoServidor::Super, "65536"},
    {"SuperClassic_4GB", "SuperClassic", TzModoServidor::SuperClassic, "4096"},
    {"SuperClassic_16GB", "ThreadedShared", TzModoServidor::SuperClassic, "16384"},
    {"SuperClassic_64GB", "SuperClassic", TzModoServidor::SuperClassic, "65536"},
    {"Classic_4GB", "Classic", TzModoServidor::Classic, "4096"},
    {"Classic_16GB", "MultiProcess", TzModoServidor::Classic, "16384"},
    {"Classic_64GB", "Classic", TzModoServidor::Classic, "65536"},
};

class ModoNoServidor : public ComDialogos, public ::testing::WithParamInterface<CasoModo>
{
};

// O editor acha a instância, o arquivo e o modo sozinho; o servidor sobe com o que ele gravou,
// responde, usa o cache proposto e abre o banco com o cache do sistema (sem O_DIRECT).
TEST_P(ModoNoServidor, ServidorSobeComOConfDoModo)
{
    const CasoModo &c = GetParam();
    ServidorPrivado s;
    // The ServerMode line joins the conf before the editor opens it, so the mode has to be
    // recognised from the file.
    ASSERT_TRUE(s.Preparar(false, QByteArray("ServerMode = ") + c.serverMode + "\n"));

    int64_t paginas = 0;
    {
        // Declared before the form so that the variable is set while the form exists; it gets its
        // old value back at the end of the block. The server does not depend on it, since its own
        // environment is kept in ServidorPrivado.
        const TzVariavelAmbiente firebird("FIREBIRD", s.Raiz().toUtf8());
        QTemporaryDir vazio;
        TzfrmFirebirdConf f;
        f.zEditArquivo->setText(vazio.filePath(QStringLiteral("nao-existe.fdb")));
        // No conf path is typed in this test: ticking the box must make the editor find the file
        // through FIREBIRD, and the four checks below confirm the path, the port and the mode.
        f.zCheckBoxEhServidor->setChecked(true);
        EXPECT_EQ(f.zEditArqFbConf->text(), s.Conf());
        EXPECT_EQ(f.zEditPorta->text(), QString::number(s.Porta()));
        // The Classic box is expected for Classic and SuperClassic alike, and the second box tells
        // those two apart.
        EXPECT_EQ(f.zCheckBoxClassic->isChecked(), c.modo != TzModoServidor::Super);
        EXPECT_EQ(f.zCheckBoxSuperClassic->isChecked(), c.modo == TzModoServidor::SuperClassic);
        f.zEditMemoria->setText(QString::fromUtf8(c.memoriaMB));
        f.zEditPerc->setText(QStringLiteral("50"));
        f.zEditQuantUsuario->setText(QStringLiteral("20"));
        f.ComboBoxPageSize->setCurrentText(QStringLiteral("8192"));
        // The expected cache comes from the same calculation function, so this test shows that
        // form, file and server agree; it does not check the formula itself.
        const auto v = CalcularValores(QString::fromUtf8(c.memoriaMB), QStringLiteral("50"), QStringLiteral("8192"),
                                       QStringLiteral("20"), c.modo);
        ASSERT_TRUE(v.has_value());
        paginas = v->DefaultDbCachePages;
        ASSERT_TRUE(f.ButtonSalvarConfiguracoes->isEnabled()) << f.Memo1->placeholderText().toStdString();
        Roteiro().EsperarMensagem(QStringLiteral("Configurações salvas"));
        f.ButtonSalvarConfiguracoes->click();
    }
    const QByteArray gravado = zTesteUtil::Ler(s.Conf());
    EXPECT_TRUE(gravado.contains("\nDefaultDbCachePages = " + QByteArray::number(paginas) + "\n"));
    // 2147483647 is the largest signed 32-bit number, far above the 64K pages at which the default
    // would stop using the system cache.
    EXPECT_TRUE(gravado.contains("\nFileSystemCacheThreshold = 2147483647\n"));

    ASSERT_TRUE(s.Iniciar());
    const QString arquivo = s.Raiz() + QStringLiteral("/t.fdb");
    const QString banco = QStringLiteral("localhost/%1:%2").arg(s.Porta()).arg(arquivo);
    int codigo = -1;
    const QString criacao = s.Isql({}, QStringLiteral("create database '%1' page_size 8192;\n").arg(banco), &codigo);
    ASSERT_EQ(codigo, 0) << criacao.toStdString();
    // Quem criou pode ainda estar fechando o arquivo: as aberturas vistas são as da conexão abaixo.
    for (const QDeadlineTimer limite(10000); !AberturasDoArquivo(arquivo).isEmpty() && !limite.hasExpired();)
        QThread::msleep(50);

    // Uma conexão que fica aberta enquanto se olha como o servidor abriu o banco; a saída sem
    // buffer diz quando a conexão terminou de se fazer (o servidor reabre o arquivo no fim dela).
    QProcess isql;
    isql.setProcessEnvironment(s.Ambiente());
    isql.setProcessChannelMode(QProcess::MergedChannels);
    isql.start(QStringLiteral("stdbuf"), {QStringLiteral("-o0"), QStringLiteral("isql-fb"), QStringLiteral("-q")});
    ASSERT_TRUE(isql.waitForStarted());
    // The input channel stays open after these commands, so isql waits for more and keeps its
    // connection while the openings are inspected.
    isql.write(QStringLiteral("connect '%1';\nselect 'buffers=' || mon$page_buffers from mon$database;\n")
                   .arg(banco)
                   .toUtf8());
    ASSERT_TRUE(isql.waitForBytesWritten());
    QString saida;
    for (const QDeadlineTimer limite(30000); !saida.contains(QStringLiteral("buffers=")) && !limite.hasExpired();) {
        // Short waits let the loop test its 30-second limit often. The text gathers in saida
        // because the answer may arrive in pieces.
        isql.waitForReadyRead(100);
        saida += QString::fromUtf8(isql.readAll());
    }
    // This must come after the answer and before the input is closed: earlier the server may still
    // be opening the file, later it may have closed it.
    const QList<QPair<QString, qlonglong>> aberturas = AberturasDoArquivo(arquivo);
    isql.closeWriteChannel();
    ASSERT_TRUE(isql.waitForFinished(60000));
    saida += QString::fromUtf8(isql.readAll());
    EXPECT_EQ(isql.exitCode(), 0) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("buffers=") + QString::number(paginas))) << saida.toStdString();
    // Without this check, an empty list would let the loop below pass without having tested
    // anything.
    ASSERT_FALSE(aberturas.isEmpty());
    // The database may be open more than once, and one opening with the O_DIRECT bit set is enough
    // to fail the test.
    for (const auto &a : aberturas)
        EXPECT_EQ(a.second & O_DIRECT, 0) << "processo " << a.first.toStdString() << " abriu sem o cache do sistema";
    s.Parar();
}

// Uses the name of the case instead of an index, so a failure reads Super_16GB and not 1.
INSTANTIATE_TEST_SUITE_P(Modos, ModoNoServidor, ::testing::ValuesIn(CasosModo),
                         [](const auto &_AInfo) { return std::string(_AInfo.param.nome); });

// Runs the test twice, the Lf case with false and the CrLf case with true.
INSTANTIATE_TEST_SUITE_P(FinsDeLinha, ConfNoServidor, ::testing::Values(false, true),
                         [](const auto &_AInfo) { return _AInfo.param ? std::string("CrLf") : std::string("Lf"); });

} // namespace
