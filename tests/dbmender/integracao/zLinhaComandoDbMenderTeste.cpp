/*
 * Runs the DbMender executable as a child process and judges it from outside, by its exit code,
 * its two output channels and the files it leaves on disk. The tests expect 0 for success, 1 for a
 * restore that failed, 2 for a refused request and 3 for a recovery that lost records. The fixture
 * gives each test a fresh folder holding the path of m.fdb, and each test creates its databases
 * there before calling Rodar. A run replaces the captured output, so checks on the text must come
 * before the next run.
 */
#include "dbmender/zReconstrucaoBanco.h"
#include "tests/dbmender/integracao/zBancosTeste.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zBancosTeste;

namespace {

// O programa de verdade, sem tela, como um suporte o roda por um terminal remoto.
class LinhaComandoDbMender : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EXIGIR_FIREBIRD();
        ASSERT_TRUE(pasta.Valida());
        banco = pasta.Caminho(QStringLiteral("m.fdb"));
    }
    int Rodar(const QStringList &_AArgs)
    {
        // The program is looked for beside the test binary, so both must be built into the same
        // folder.
        return RodarPrograma(QCoreApplication::applicationDirPath() + QStringLiteral("/DbMender"), _AArgs);
    }
    // Runs a program to its end and returns its exit code, or -1 when it crashed or was killed, a
    // value that matches none of the codes the tests expect. Rodar comes through here, and the
    // root test calls it directly to put runuser in front.
    int RodarPrograma(const QString &_APrograma, const QStringList &_AArgs)
    {
        QProcess p;
        QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
        // The password travels in the environment, so it need not be among the arguments; one test
        // also checks that it does not show up in the output.
        amb.insert(QStringLiteral("ISC_PASSWORD"), zFirebirdTeste::Senha());
        amb.remove(QStringLiteral("DISPLAY"));
        p.setProcessEnvironment(amb);
        // Relative names given to the program resolve in the test folder, and anything it writes
        // to its current folder can be found there.
        p.setWorkingDirectory(pasta.Raiz());
        p.start(_APrograma, _AArgs);
        // Closing standard input makes a question from the program read end of file at once; left
        // open, it could wait for an answer until the timeout.
        p.closeWriteChannel();
        // Four minutes at most. EXPECT is used because ASSERT needs a function that returns void.
        EXPECT_TRUE(p.waitForFinished(240000));
        saida = QString::fromUtf8(p.readAllStandardOutput());
        erro = QString::fromUtf8(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    QString Em(const char *_ANome) const { return pasta.Caminho(QString::fromUtf8(_ANome)); }

    zFirebirdTeste::PastaBancos pasta;
    QString banco;
    QString saida;
    QString erro;
};

} // namespace

TEST_F(LinhaComandoDbMender, ValidarECopiaSegura)
{
    ASSERT_TRUE(CriarBanco(banco, 120));
    EXPECT_EQ(Rodar({QStringLiteral("--validar"), banco}), 0) << saida.toStdString() << erro.toStdString();
    // The path in the expected gfix command is taken from the output itself, since the name of the
    // copy is not known beforehand.
    EXPECT_TRUE(saida.contains(QStringLiteral("/usr/bin/gfix -v -full -n ") + CopiaNoTexto(saida)
                               + QStringLiteral(" -user SYSDBA")));
    EXPECT_TRUE(saida.contains(QStringLiteral("Nenhum erro detectado na base.")));
    EXPECT_FALSE(saida.contains(zFirebirdTeste::Senha()));

    EXPECT_EQ(
        Rodar({QStringLiteral("--copia-segura"), banco, QStringLiteral("--tamanho-pagina"), QStringLiteral("manter")}),
        0)
        << saida.toStdString() << erro.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("120 de 120 registros recuperados"))) << saida.toStdString();
    // With "manter" no page size may be passed on to the tool.
    EXPECT_FALSE(saida.contains(QStringLiteral("-PAGE_SIZE")));
    EXPECT_TRUE(erro.contains(QStringLiteral("Banco de dados reconstruido em: ") + Em("m_copia_segura.fdb")));
    // Counts the rows in the copy itself, so the "120 de 120" message is not taken on trust.
    EXPECT_EQ(ContarLinhas(Em("m_copia_segura.fdb")), 120);

    // Um banco que o servidor tem aberto: recusado com a mensagem de uso, saída 2.
    {
        // The connection lives until the end of this block, so both refused runs must stay inside
        // it.
        ConexaoAberta conexao(banco);
        EXPECT_EQ(Rodar({QStringLiteral("--validar"), banco}), 2);
        EXPECT_TRUE(saida.contains(QStringLiteral("está em uso por outro processo"))) << saida.toStdString();
        // No gfix in the output shows that the refusal came before the tool was started.
        EXPECT_FALSE(saida.contains(QStringLiteral("gfix")));
        EXPECT_EQ(Rodar({QStringLiteral("--reconstruir"), banco}), 2);
        EXPECT_FALSE(QFile::exists(Em("mVELHO.fdb")));
    }
    // Run after the block closes, so the open connection cannot be what causes this 2: the
    // password option itself is refused.
    EXPECT_EQ(Rodar({QStringLiteral("--validar"), banco, QStringLiteral("--senha"), QStringLiteral("x")}), 2);
}

TEST_F(LinhaComandoDbMender, RestauracaoQueFalhaNaoTocaNoBanco)
{
    ASSERT_TRUE(CriarBancoIndiceQuebrado(Em("q.fdb")));
    // The backup of q.fdb is named m.fbk on purpose: restoring it targets m.fdb, the healthy
    // database with 40 rows created next.
    ASSERT_TRUE(FazerBackup(Em("q.fdb"), Em("m.fbk")));
    ASSERT_TRUE(CriarBanco(banco, 40));
    // The inode tells whether the file at this path was swapped for another, which a row count
    // alone would miss if the contents were equal.
    const quint64 original = Inode(banco);
    EXPECT_EQ(Rodar({QStringLiteral("--restaurar"), Em("m.fbk")}), 1) << saida.toStdString();
    EXPECT_EQ(Inode(banco), original);
    EXPECT_EQ(ContarLinhas(banco), 40);
    EXPECT_TRUE(saida.contains(TemporarioNoTexto(saida) + QStringLiteral(" → ") + Em("m_falhou.fdb")))
        << saida.toStdString();
    EXPECT_TRUE(erro.contains(QStringLiteral("Impossível recuperar:"))) << erro.toStdString();
    // A pergunta da recuperação avançada recebe o padrão (não).
    EXPECT_TRUE(erro.contains(QStringLiteral("Recuperação avançada")));
    EXPECT_FALSE(QFile::exists(Em("mRECUPERADO.fdb")));
}

TEST_F(LinhaComandoDbMender, RecusasSaemComDoisSemGravarNada)
{
    ASSERT_TRUE(CriarBanco(banco, 10));
    const QString dirPrograma = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    // Um nome relativo que não existe (sem ":" não é servidor), em todas as ações: 2, e nenhum
    // log do gbak na pasta do programa nem na atual.
    for (const char *acao : {"--validar", "--recuperar", "--reconstruir", "--copia-segura"}) {
        SCOPED_TRACE(acao);
        EXPECT_EQ(Rodar({QString::fromUtf8(acao), QStringLiteral("naoexiste.fdb")}), 2) << saida.toStdString();
        // Either wording is accepted, because the loop goes through four actions and they need not
        // phrase the refusal alike.
        EXPECT_TRUE(saida.contains(QStringLiteral("naoexiste.fdb") + QStringLiteral(" não existe"))
                    || saida.contains(QStringLiteral("Arquivo não existe: naoexiste.fdb")))
            << saida.toStdString();
        EXPECT_FALSE(saida.contains(QStringLiteral("gbak")));
        EXPECT_FALSE(QFile::exists(dirPrograma + QStringLiteral("naoexiste.fbk.log")));
        // Hidden entries are listed too, so a leftover temporary file whose name starts with a dot
        // also fails the test.
        EXPECT_EQ(QDir(pasta.Raiz()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{QStringLiteral("m.fdb")});
    }
    // A cópia segura de um banco remoto: recusada (2), sem nada na pasta do programa.
    const QString remoto = zFirebirdTeste::Conexao(banco);
    EXPECT_EQ(Rodar({QStringLiteral("--copia-segura"), remoto}), 2) << saida.toStdString();
    EXPECT_TRUE(saida.contains(TzReconstrucaoBanco::RecusaCopiaRemota + remoto)) << saida.toStdString();
    // The names derive from the remote database: m.fdb would give m.fbk and m.fbk.log.
    EXPECT_FALSE(QFile::exists(dirPrograma + QStringLiteral("m.fbk")));
    EXPECT_FALSE(QFile::exists(dirPrograma + QStringLiteral("m.fbk.log")));
}

namespace {
// What a restored file must take over from the old one. The names are compared as text, so the
// expected users and groups must exist under those names on the system.
struct Acesso
{
    int modo;
    QString dono;
    QString grupo;
};
Acesso AcessoDe(const QString &_ACaminho)
{
    const QFileInfo i(_ACaminho);
    return {Modo(_ACaminho), i.owner(), i.group()};
}
} // namespace

// O banco restaurado no lugar de outro fica com o modo, o dono e o grupo dele; por um link
// também (o link vai para o lado, o alvo dele fica como estava); como um usuário comum, o que o
// sistema não deixa dar fica dito no log. Os logs são só do usuário.
TEST_F(LinhaComandoDbMender, BancoRestauradoComOAcessoDoAntigo)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "dar arquivos a outros usuários e rodar como nobody pedem root";
    const QString fonte = Em("fonte.fdb");
    ASSERT_TRUE(CriarBanco(fonte, 70));
    // A folder apart from the fixture's, handed to nobody (65534): a temporary folder is created
    // for its owner alone, and nobody could not enter one that belongs to root.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ::chown(QFile::encodeName(dir.path()).constData(), 65534, 65534);
    const QString raiz = dir.path() + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(raiz + QStringLiteral("real")) && QDir().mkpath(raiz + QStringLiteral("trava")));
    // The empty name stands for the root folder itself; the two subfolders were created by root
    // and need the same change of owner.
    for (const char *p : {"", "real", "trava"})
        ::chown(QFile::encodeName(raiz + QString::fromUtf8(p)).constData(), 65534, 65534);
    // Puts an old database in place with a known owner, group and mode. The explicit chmod leaves
    // the result independent of the source's permissions.
    const auto preparar = [&](const QString &_ABanco, uid_t _ADono, gid_t _AGrupo, mode_t _AModo) {
        EXPECT_TRUE(QFile::copy(fonte, _ABanco));
        EXPECT_EQ(::chown(QFile::encodeName(_ABanco).constData(), _ADono, _AGrupo), 0);
        EXPECT_EQ(::chmod(QFile::encodeName(_ABanco).constData(), _AModo), 0);
    };
    // The owner, group and mode describe the old file, and "esperado" the restored one. The link
    // case ignores the first three, because its target is prepared separately.
    const struct
    {
        const char *nome;
        bool comoNobody;
        uid_t dono;
        gid_t grupo;
        mode_t modo;
        Acesso esperado;
        const char *nota;           // "" quando o log não fala de acesso
        bool grupoFirebird = false; // o antigo é do grupo firebird, de que o nobody também é membro
    } casos[] = {
        {"root", false, 0, 0, 0640, {0640, "root", "root"}, ""},
        {"firebird pelo link", false, 0, 0, 0600, {0600, "firebird", "firebird"}, ""},
        {"nobody", true, 65534, 65534, 0640, {0640, "nobody", "nogroup"}, ""},
        // O gbak cria com o grupo principal; o do antigo volta porque o nobody é membro dele.
        {"nobody no grupo do antigo", true, 65534, 0, 0660, {0660, "nobody", "firebird"}, "", true},
        // Sem ler o antigo, o nobody não saberia se o servidor o usa: o de root é legível.
        {"nobody sobre um de root",
         true,
         0,
         0,
         0644,
         {0644, "nobody", "nogroup"},
         "o dono ficou nobody, não root como o do antigo (só o root dá um arquivo a outro usuário); o grupo ficou "
         "nogroup, não root como o do antigo"},
    };
    int n = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case gets its own names, so leftovers never mix: the third uses e3.fdb, e3.fbk and
        // e3_antes_da_restauracao.fdb.
        const QString base = raiz + QStringLiteral("e%1").arg(++n);
        const QString alvo = base + QStringLiteral(".fdb");
        const QString backup = base + QStringLiteral(".fbk");
        ASSERT_TRUE(FazerBackup(fonte, backup));
        ::chown(QFile::encodeName(backup).constData(), 65534, 65534);
        QString real;
        // The branch is chosen by the word "link" in the case's name, so renaming that case
        // changes what it tests.
        if (QString::fromUtf8(c.nome).contains(QStringLiteral("link"))) {
            real = raiz + QStringLiteral("real/e%1.fdb").arg(n);
            preparar(real, 0, 0, 0600);
            const passwd *fb = ::getpwnam("firebird");
            ASSERT_NE(fb, nullptr);
            ::chown(QFile::encodeName(real).constData(), fb->pw_uid, fb->pw_gid);
            ASSERT_TRUE(QFile::link(real, alvo));
        } else {
            // The group is looked up by name because its number differs between systems.
            const group *fb = ::getgrnam("firebird");
            ASSERT_NE(fb, nullptr);
            preparar(alvo, c.dono, c.grupoFirebird ? fb->gr_gid : c.grupo, c.modo);
        }
        QStringList args{QStringLiteral("--restaurar"), backup};
        QProcessEnvironment extra;
        if (c.comoNobody) {
            // O motor embutido do nobody guarda as travas numa pasta dele.
            const QStringList grupo =
                c.grupoFirebird ? QStringList{QStringLiteral("-G"), QStringLiteral("firebird")} : QStringList{};
            // The fourth case becomes: runuser -u nobody -G firebird -- env
            // FIREBIRD_LOCK=<raiz>trava <DbMender> --restaurar e4.fbk. The "--" keeps runuser from
            // taking the later options as its own, and env sets the variable for this run alone.
            args = QStringList{QStringLiteral("-u"), QStringLiteral("nobody")} + grupo
                   + QStringList{QStringLiteral("--"), QStringLiteral("env"),
                                 QStringLiteral("FIREBIRD_LOCK=") + raiz + QStringLiteral("trava"),
                                 QCoreApplication::applicationDirPath() + QStringLiteral("/DbMender")}
                   + args;
        }
        EXPECT_EQ(c.comoNobody ? RodarPrograma(QStringLiteral("runuser"), args) : Rodar(args), 0)
            << saida.toStdString() << erro.toStdString();
        EXPECT_EQ(ContarLinhas(alvo), 70);
        const Acesso a = AcessoDe(alvo);
        EXPECT_EQ(a.modo, c.esperado.modo);
        EXPECT_EQ(a.dono, c.esperado.dono);
        EXPECT_EQ(a.grupo, c.esperado.grupo);
        // Even when the old path was a link, the restored database must be a file of its own.
        EXPECT_FALSE(QFileInfo(alvo).isSymLink());
        EXPECT_EQ(Modo(alvo + QStringLiteral(".log")), 0600);
        const QString antes = base + QStringLiteral("_antes_da_restauracao.fdb");
        // exists() follows links and is false for a broken one, so the link is also tested by
        // itself.
        EXPECT_TRUE(QFileInfo(antes).exists() || QFileInfo(antes).isSymLink());
        if (!real.isEmpty()) {
            // The link was set aside whole, still pointing to the old target, whose mode must not
            // have changed.
            EXPECT_EQ(QFileInfo(antes).symLinkTarget(), real);
            EXPECT_EQ(Modo(real), 0600);
        }
        if (*c.nota)
            EXPECT_TRUE(
                saida.contains(QStringLiteral("Acesso de ") + alvo + QStringLiteral(": ") + QString::fromUtf8(c.nota)))
                << saida.toStdString();
        else
            EXPECT_FALSE(saida.contains(QStringLiteral("Acesso de "))) << saida.toStdString();
    }
}

TEST_F(LinhaComandoDbMender, RecuperacaoComPerdasSaiComTres)
{
    ASSERT_TRUE(CriarBanco(banco, 3000));
    const int estragados = DanificarRegistros(banco, 128);
    // With no damaged record there would be no loss to report, and the checks below would prove
    // nothing.
    ASSERT_GT(estragados, 0);
    EXPECT_EQ(Rodar({QStringLiteral("--recuperar"), banco}), 3) << saida.toStdString() << erro.toStdString();
    // The expected text stops right after the 3000 rows of the source, leaving the recovered count
    // to the check on the new file.
    EXPECT_TRUE(saida.contains(QStringLiteral("Atenção: a recuperação perdeu registros em: T (arquivo 3000")))
        << saida.toStdString();
    // Exactly the damaged records may be missing: if 50 were damaged, mNOVO.fdb must hold 2950.
    EXPECT_EQ(ContarLinhas(Em("mNOVO.fdb")), 3000 - estragados);
}
