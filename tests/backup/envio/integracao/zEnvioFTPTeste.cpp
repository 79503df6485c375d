/*
 * Runs EnviarArquivosFTP against a local vsftpd and compares what reaches the server's disk with
 * the local files. The fixture's tests run twice, in passive and in active mode, with the
 * connection data set in SetUp and the folder chosen by the test. Results are read from four
 * places: the returned error list, the events collected by Eventos, the files under
 * servidor.Raiz() and the server log. The failure tests separate two cases: a problem with one
 * file gives one entry and the others still go, while a failed connection, login or folder change
 * gives one entry for the whole step. A last group needs no server at all.
 */
#include "backup/envio/zEnvioFTP.h"
#include "platform/zConfiguracoes.h"
#include "tests/backup/apoio/zDadosEnvioTeste.h"
#include "tests/backup/apoio/zServidorFTPTeste.h"
#include "tests/comum/zTesteUtil.h"

#include "tests/comum/zVariavelAmbiente.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using zTesteUtil::Gravar;
using zTesteUtil::Ler;

namespace {

// Records the events of one sending so that their order and values can be compared afterwards. The
// callbacks made by Ligar hold a pointer to this object, so it must stay alive, and not be moved,
// until the sending returns.
struct Eventos
{
    QStringList status;
    QStringList pastas;
    QList<bool> enviando;
    QList<int64_t> inicios;
    // Keeps just the latest progress value. Starting at -1 tells "never called" apart from a
    // reported progress of 0.
    int64_t ultimo = -1;
    TzEventosFTP Ligar()
    {
        TzEventosFTP e;
        e.Status = [this](const QString &t) { status << t; };
        e.PastaComBarras = [this](const QString &p) { pastas << p; };
        e.Enviando = [this](bool b) { enviando << b; };
        e.Inicio = [this](int64_t t) { inicios << t; };
        e.Progresso = [this](int64_t f) { ultimo = f; };
        return e;
    }
};

// The bool parameter is the passive mode flag: true runs as Passivo, false as Ativo.
class EnvioFTP : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp that fails keeps the test body from running, so a server that didn't
        // start shows up as this message and not as a string of sending errors.
        ASSERT_TRUE(servidor.NoAr()) << "vsftpd de teste não subiu (scripts/ftp-teste.sh)";
        ASSERT_TRUE(local.isValid());
        dir = local.path() + QLatin1Char('/');
        p.Host = servidor.Host();
        p.Passivo = GetParam();
        p.Usuario = servidor.Usuario();
        p.Senha = servidor.Senha();
    }

    QByteArray Remoto(const QString &_ACaminho) const { return Ler(servidor.Raiz() + QLatin1Char('/') + _ACaminho); }
    bool ExisteRemoto(const QString &_ACaminho) const
    {
        return QFile::exists(servidor.Raiz() + QLatin1Char('/') + _ACaminho);
    }
    // Nada além de pastas vazias chegou ao servidor.
    QStringList ArquivosRemotos() const
    {
        QStringList r;
        QDir raiz(servidor.Raiz());
        // A std::function and not auto, because the lambda has to call itself by name. Paths are
        // kept relative to the root: for x/y/a.zip it goes down with "x", then "x/y", and records
        // "x/y/a.zip". Folders are walked but not recorded.
        std::function<void(const QString &)> andar = [&](const QString &sub) {
            for (const QFileInfo &i : QDir(raiz.filePath(sub)).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
                const QString rel = sub.isEmpty() ? i.fileName() : sub + QLatin1Char('/') + i.fileName();
                if (i.isDir())
                    andar(rel);
                else
                    r << rel;
            }
        };
        andar(QString());
        return r;
    }

    TzServidorFTPTeste servidor;
    QTemporaryDir local;
    QString dir;
    TzParametrosFTP p;
};

INSTANTIATE_TEST_SUITE_P(Modos, EnvioFTP, ::testing::Values(true, false),
                         [](const auto &i) { return i.param ? "Passivo" : "Ativo"; });

TEST_P(EnvioFTP, ArquivosChegamInteirosNaPastaAninhadaCriadaNoCaminho)
{
    const QByteArray a = Conteudo(700 * 1024 + 13, 1), b = Conteudo(5, 2);
    Gravar(dir + "2401011200.7z", a);
    Gravar(dir + "2401011200_docs.7z", b);
    Gravar(dir + "vazio.zip", {});
    // Um nível já existe; os outros são criados.
    ASSERT_TRUE(QDir().mkpath(servidor.Raiz() + "/backup"));
    // The folder was made by the test process; the FTP user must own it to be able to create
    // diario inside it.
    ASSERT_EQ(0, QProcess::execute("chown", {servidor.Usuario(), servidor.Raiz() + "/backup"}));
    // Written with backslashes on purpose: the event and the remote paths below are expected with
    // forward slashes.
    p.Pasta = "backup\\diario\\noite";
    Eventos ev;

    const QStringList erros =
        EnviarArquivosFTP(p, dir, {"2401011200.7z", "2401011200_docs.7z", "vazio.zip"}, ev.Ligar());

    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
    EXPECT_EQ(a, Remoto("backup/diario/noite/2401011200.7z"));
    EXPECT_EQ(b, Remoto("backup/diario/noite/2401011200_docs.7z"));
    EXPECT_TRUE(ExisteRemoto("backup/diario/noite/vazio.zip"));
    EXPECT_EQ(QStringList{"backup/diario/noite"}, ev.pastas);
    // Cada arquivo: o envio, a conferência (o servidor pode levar para somar o hash) e o fim.
    QStringList status{"FTP"};
    for (const char *nome : {"2401011200.7z", "2401011200_docs.7z", "vazio.zip"})
        status << "FTP: " + dir + nome << "FTP: " + dir + nome + " (conferindo)"
               << "FTP: " + dir + nome;
    // Ten entries in all: the opening "FTP" and three for each of the three files, the empty one
    // included.
    EXPECT_EQ(status, ev.status);
    EXPECT_EQ((QList<bool>{true, false}), ev.enviando);
    // Inicio gives the size of each file before its bytes go: 716813, 5 and 0.
    EXPECT_EQ((QList<int64_t>{a.size(), b.size(), 0}), ev.inicios);
    // Só os níveis que faltavam foram criados, depois da recusa de entrar neles.
    const QString log = servidor.Log();
    EXPECT_FALSE(log.contains("\"MKD backup\""));
    EXPECT_TRUE(log.contains("\"MKD diario\"")) << log.toStdString();
    // O vsftpd não dá hash: só o tamanho confere, e ele é perguntado uma vez só, não por arquivo.
    EXPECT_EQ(log.count("\"FEAT\""), 1) << log.toStdString();
    EXPECT_EQ(log.count("\"XSHA256 "), 1) << log.toStdString();
}

// Nomes vêm das máscaras do job: espaços, acentos e caracteres especiais de URL chegam como estão.
TEST_P(EnvioFTP, NomesComEspacoAcentoECaracteresDeUrl)
{
    const QStringList nomes{"Backup Diário 2401.7z", "50%;type=a.zip", "a#b?c.zip", "ação"};
    QByteArray n = "x";
    // n keeps growing, so each file holds its own name and those before it. Contents all differ,
    // which would expose two names swapped on the server, and the CR LF pairs would expose a
    // transfer that converts line ends.
    for (const QString &nome : nomes)
        Gravar(dir + nome, n += "\r\n" + nome.toUtf8());
    p.Pasta = "pasta çã/sub dir";

    const QStringList erros = EnviarArquivosFTP(p, dir, nomes);

    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
    for (const QString &nome : nomes) {
        SCOPED_TRACE(nome.toStdString());
        EXPECT_EQ(Ler(dir + nome), Remoto("pasta çã/sub dir/" + nome));
    }
}

TEST_P(EnvioFTP, GravacaoSubstituiArquivoRemotoMaior)
{
    ASSERT_TRUE(QDir().mkpath(servidor.Raiz()));
    // The old file has 50000 bytes and the new one 1000. Had the new bytes been written over the
    // start of the old file, 49000 old bytes would remain and the comparison would fail.
    Gravar(servidor.Raiz() + "/a.zip", Conteudo(50000, 3));
    ASSERT_EQ(0, QProcess::execute("chown", {servidor.Usuario(), servidor.Raiz() + "/a.zip"}));
    const QByteArray novo = Conteudo(1000, 4);
    Gravar(dir + "a.zip", novo);
    Eventos ev;

    EXPECT_TRUE(EnviarArquivosFTP(p, dir, {"a.zip"}, ev.Ligar()).isEmpty());

    EXPECT_EQ(novo, Remoto("a.zip"));
    EXPECT_EQ(novo.size(), ev.ultimo);
}

TEST_P(EnvioFTP, ArquivoQueFaltaNoMeioDaListaNaoImpedeOsSeguintes)
{
    const QByteArray a = Conteudo(3000, 5), c = Conteudo(4000, 6);
    Gravar(dir + "a.zip", a);
    Gravar(dir + "c.zip", c);
    p.Pasta = "x/y";

    const QStringList erros = EnviarArquivosFTP(p, dir, {"a.zip", "b.zip", "c.zip"});

    // b.zip was never written locally. Its entry must name the file and the full local path, so
    // whoever reads the error knows where it was looked for.
    ASSERT_EQ(1, erros.size()) << erros.join('\n').toStdString();
    EXPECT_TRUE(erros[0].startsWith("FTP: b.zip ")) << erros[0].toStdString();
    EXPECT_TRUE(erros[0].contains(dir + "b.zip")) << erros[0].toStdString();
    EXPECT_EQ(a, Remoto("x/y/a.zip"));
    EXPECT_EQ(c, Remoto("x/y/c.zip"));
}

TEST_P(EnvioFTP, ConexaoCaidaNoMeioDeUmArquivoReconectaEEnviaOSeguinte)
{
    // Uma tentativa só: com mais, o arquivo continuaria e chegaria (visto nos testes das tentativas).
    const TzVariavelAmbiente umaTentativa(zConfiguracoes::AmbienteTentativasEnvio, "1");
    const QByteArray grande = Conteudo(24 * 1024 * 1024, 7), pequeno = Conteudo(2000, 8);
    Gravar(dir + "grande.7z", grande);
    Gravar(dir + "pequeno.7z", pequeno);
    p.Pasta = "noite";
    TzEventosFTP ev;
    bool derrubou = false;
    // The sessions are dropped once, and only after some bytes have gone, so the cut falls inside
    // the 24 MiB file and not at login. Without the flag the progress of pequeno.7z would bring
    // down the new session too.
    ev.Progresso = [&](int64_t feitos) {
        if (!derrubou && feitos > 0) {
            derrubou = true;
            servidor.DerrubarSessoes();
        }
    };

    const QStringList erros = EnviarArquivosFTP(p, dir, {"grande.7z", "pequeno.7z"}, ev);

    // Without this check the test could pass or fail for another reason, with no drop having taken
    // place.
    ASSERT_TRUE(derrubou);
    ASSERT_EQ(1, erros.size()) << erros.join('\n').toStdString();
    EXPECT_TRUE(erros[0].startsWith("FTP: grande.7z ")) << erros[0].toStdString();
    EXPECT_EQ(pequeno, Remoto("noite/pequeno.7z"));
}

TEST_P(EnvioFTP, SenhaErradaDaUmaEntradaENadaEnviado)
{
    Gravar(dir + "a.zip", Conteudo(100, 9));
    Gravar(dir + "b.zip", Conteudo(100, 10));
    p.Senha = "senha-errada-123";
    p.Pasta = "backup";
    Eventos ev;

    const QStringList erros = EnviarArquivosFTP(p, dir, {"a.zip", "b.zip"}, ev.Ligar());

    ASSERT_EQ(1, erros.size());
    // The message writes the address as host, " porta " and number, so the colon of Host() is
    // replaced before comparing. There is one entry for two files because the login comes before
    // any of them.
    EXPECT_EQ("FTP: O servidor " + servidor.Host().replace(':', " porta ") + " recusou o login: 530 Login incorrect.",
              erros[0]);
    EXPECT_FALSE(erros[0].contains(p.Senha));
    EXPECT_TRUE(ArquivosRemotos().isEmpty());
    EXPECT_FALSE(QDir(servidor.Raiz() + "/backup").exists());
    // Sem conexão a pasta não é reescrita e nada é marcado como enviando.
    EXPECT_TRUE(ev.status.isEmpty());
    EXPECT_TRUE(ev.pastas.isEmpty());
    EXPECT_TRUE(ev.enviando.isEmpty());
}

TEST_P(EnvioFTP, PastaVaziaEnviaParaAPastaDoLogin)
{
    const QByteArray a = Conteudo(10, 11);
    Gravar(dir + "a.zip", a);
    EXPECT_TRUE(EnviarArquivosFTP(p, dir, {"a.zip"}).isEmpty());
    EXPECT_EQ(a, Remoto("a.zip"));
}

// Um nível vazio vai ao servidor como está; a resposta dele decide. O vsftpd recusa entrar e
// criar a pasta sem nome: a etapa termina com a recusa, sem enviar nada.
TEST_P(EnvioFTP, NivelVazioRecusadoEncerraAEtapa)
{
    Gravar(dir + "a.zip", Conteudo(10, 12));
    // Split at the slashes, "/backup" begins with an empty level and "a//b" has one in the middle.
    // In the second case the folder a may already exist when the refusal comes, so the check looks
    // for files and not for folders.
    for (const QString pasta : {"/backup", "a//b"}) {
        SCOPED_TRACE(pasta.toStdString());
        p.Pasta = pasta;
        const QStringList erros = EnviarArquivosFTP(p, dir, {"a.zip"});
        ASSERT_EQ(1, erros.size());
        // Any permanent refusal (5xx) will do; the exact code is left to the server.
        EXPECT_TRUE(erros[0].startsWith("FTP: 5")) << erros[0].toStdString();
        EXPECT_TRUE(ArquivosRemotos().isEmpty());
    }
}

// A plain TEST, outside the fixture, so it runs once and starts no server. The local folder
// doesn't exist either: a single entry, with the port in it, shows that the connection failed
// before the files were looked at.
TEST(EnvioFTPSemServidor, ServidorInalcancavelDaUmaEntrada)
{
    const int porta = PortaSemServidor();
    ASSERT_GT(porta, 0);
    TzParametrosFTP p;
    p.Host = QStringLiteral("127.0.0.1:%1").arg(porta);
    p.Usuario = "u";
    p.Senha = "segredo-do-ftp";
    p.Pasta = "x";
    int status = 0;
    TzEventosFTP ev;
    ev.Status = [&](const QString &) { ++status; };

    const QStringList erros = EnviarArquivosFTP(p, "/nao/existe/", {"a.zip", "b.zip"}, ev);

    ASSERT_EQ(1, erros.size());
    EXPECT_TRUE(erros[0].startsWith("FTP: ")) << erros[0].toStdString();
    EXPECT_TRUE(erros[0].contains(QString::number(porta))) << erros[0].toStdString();
    EXPECT_FALSE(erros[0].contains(p.Senha));
    // Not even the opening "FTP" status is given when there is no connection.
    EXPECT_EQ(0, status);
}

} // namespace

// Gravado sob um nome temporário e renomeado no fim: o nome do arquivo nunca tem um pedaço.
// Uma troca de nome recusada é a falha do arquivo, sem deixar o temporário no servidor.
TEST_P(EnvioFTP, ArquivoGravadoComNomeTemporarioERenomeadoNoServidor)
{
    for (const char *n : {"a.zip", "b.zip", "c.zip"})
        Gravar(dir + n, Conteudo(3000, 4));
    // Uma pasta com algo dentro no nome de b.zip: o RNTO é recusado.
    ASSERT_TRUE(QDir().mkpath(servidor.Raiz() + "/b.zip/x"));
    // Recursive, so that the inner folder x belongs to the FTP user as well and the refusal comes
    // from b.zip being a folder with content, not from its owner.
    ASSERT_EQ(0, QProcess::execute("chown", {"-R", servidor.Usuario(), servidor.Raiz() + "/b.zip"}));

    const QStringList erros = EnviarArquivosFTP(p, dir, {"a.zip", "b.zip", "c.zip"});

    ASSERT_EQ(erros.size(), 1) << erros.join('\n').toStdString();
    EXPECT_TRUE(erros[0].startsWith("FTP: b.zip ")) << erros[0].toStdString();
    EXPECT_EQ(Remoto("a.zip"), Ler(dir + "a.zip"));
    EXPECT_EQ(Remoto("c.zip"), Ler(dir + "c.zip"));
    const QString log = servidor.Log();
    EXPECT_TRUE(log.contains("\"STOR .zmtmp-")) << log.toStdString();
    EXPECT_TRUE(log.contains("\"RNTO a.zip\"")) << log.toStdString();
    // QDir::Hidden is required here: the temporary names begin with a dot, and without it the list
    // would be empty even with leftovers on the server.
    EXPECT_TRUE(QDir(servidor.Raiz()).entryList({".zmtmp-*"}, QDir::AllEntries | QDir::Hidden).isEmpty());
}
