// A ida e a volta inteiras: uma execução de verdade (/auto) com uma base do servidor e uma árvore,
// o compactado mandado por e-mail em peças a um servidor SMTP de verdade; as peças tiradas dele
// voltam pela primeira. E um compactado plantado por outro usuário: nada sai da pasta.
#include "backup/execucao/zRegistroExecucao.h"
#include "tests/backup/apoio/zJobProgramaTeste.h"
#include "tests/backup/apoio/zQuadroServidorTeste.h"
#include "tests/backup/apoio/zServidorSMTPTeste.h"
#include "tests/comum/zFirebirdTeste.h"
#include "tests/comum/zTesteUtil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using zTesteUtil::Gravar;
using zTesteUtil::Ler;

zTesteUtil::TzSaidaPrograma Programa(const QStringList &_AArgumentos)
{
    zTesteUtil::TzOpcoesPrograma o;
    o.Ambiente = zTesteUtil::AmbienteSemTela();
    return zTesteUtil::RodarPrograma(QCoreApplication::applicationDirPath() + QStringLiteral("/zMalveroBackup"),
                                     _AArgumentos, o);
}

TEST(RestauracaoIdaEVolta, ExecucaoComPecasPorEmailVoltaPelaPrimeira)
{
    EXIGIR_FIREBIRD();
    zFirebirdTeste::PastaBancos bancos;
    const QString base = CriarBancoComItens(bancos, QStringLiteral("erp.fdb"), 1500);
    TzPastasJobTeste pastas;
    const QString origem = pastas.Origem;
    Gravar(origem + QStringLiteral("ação/relatório ü.txt"), "conteúdo em UTF-8\n");
    QByteArray grande(700 * 1024 + 5, Qt::Uninitialized);
    QRandomGenerator(3).fillRange(reinterpret_cast<quint32 *>(grande.data()), grande.size() / 4);
    Gravar(origem + QStringLiteral("grande.bin"), grande);
    QDir().mkpath(origem + QStringLiteral("vazia"));
    ASSERT_TRUE(QFile::link(QStringLiteral("notas.txt"), origem + QStringLiteral("ligado")));

    TzServidorSMTPTeste smtp;
    ASSERT_TRUE(smtp.NoAr());
    GravarJobTeste(pastas.Job, origem, pastas.Destino, [&](TzfrmBackup &j) {
        AdicionarBaseDoServidor(j, base);
        j.CheckBoxEnviarEmail->setChecked(true);
        j.EditEmailHost->setText(smtp.Host());
        j.EditEmails->setText(QStringLiteral("suporte@exemplo.com"));
        j.EditDivdirAnexo->setText(QStringLiteral("300000"));
    });
    const auto execucao = Programa({pastas.Job, QStringLiteral("/auto")});
    ASSERT_EQ(execucao.Codigo, 0) << execucao.Texto.toStdString();

    // As peças como o destinatário as recebe: os anexos das mensagens, com os seus nomes.
    const QString recebidas = pastas.Pasta.filePath(QStringLiteral("recebidas/"));
    QDir().mkpath(recebidas);
    QStringList nomes;
    for (const QJsonObject &m : smtp.Mensagens())
        for (const QJsonValue &a : m[QStringLiteral("anexos")].toArray()) {
            const QString nome = a[QStringLiteral("nome")].toString();
            nomes << nome;
            ASSERT_TRUE(QFile::copy(a[QStringLiteral("arquivo")].toString(), recebidas + nome)) << nome.toStdString();
        }
    nomes.sort();
    ASSERT_GE(nomes.size(), 4) << nomes.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(nomes.first(), QStringLiteral("bk.zip.001"));
    // O .sha256 vai junto, como anexo.
    EXPECT_EQ(nomes.last(), QStringLiteral("bk.zip.sha256"));
    EXPECT_EQ(Ler(recebidas + QStringLiteral("bk.zip.sha256")), Ler(pastas.Destino + QStringLiteral("bk.zip.sha256")));

    const QString alvo = pastas.Pasta.filePath(QStringLiteral("restaurado"));
    const auto s = Programa(
        {QStringLiteral("--restaurar"), recebidas + QStringLiteral("bk.zip.001"), QStringLiteral("--pasta"), alvo});
    ASSERT_EQ(s.Codigo, 0) << s.Texto.toStdString();
    EXPECT_TRUE(s.Texto.contains(QStringLiteral("SHA-256 confere"))) << s.Texto.toStdString();
    EXPECT_TRUE(s.Texto.contains(QStringLiteral("ITENS: 1500 restaurados, 1500 no banco"))) << s.Texto.toStdString();
    const QStringList novos = QDir(alvo).entryList({QStringLiteral("*_restaurado.fdb")}, QDir::Files);
    ASSERT_EQ(novos.size(), 1) << QDir(alvo).entryList().join(' ').toStdString();
    EXPECT_TRUE(zFirebirdTeste::Isql(alvo + QLatin1Char('/') + novos.first(),
                                     QStringLiteral("select count(*), sum(N) from ITENS;"))
                    .contains(QStringLiteral("1124250")));
    const QString dentro = alvo + QLatin1Char('/') + origem.mid(1);
    for (const QString &f :
         {QStringLiteral("notas.txt"), QStringLiteral("ação/relatório ü.txt"), QStringLiteral("grande.bin")})
        EXPECT_EQ(Ler(dentro + f), Ler(origem + f)) << f.toStdString();
    EXPECT_TRUE(QFileInfo(dentro + QStringLiteral("vazia")).isDir());
    EXPECT_EQ(QFileInfo(dentro + QStringLiteral("ligado")).symLinkTarget(), dentro + QStringLiteral("notas.txt"));
}

// Um zip que o usuário nobody deixou numa pasta de todos, com atalhos para arquivos do root e
// entradas que passariam por eles; root o restaura: nada fora da pasta muda ou nasce.
TEST(RestauracaoIdaEVolta, CompactadoPlantadoPorOutroUsuarioNaoSaiDaPasta)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "o ataque pede root (runuser)";
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString comum = pasta.filePath(QStringLiteral("comum"));
    ASSERT_TRUE(QDir().mkpath(comum));
    ::chmod(QFile::encodeName(pasta.path()).constData(), 0755);
    ::chmod(QFile::encodeName(comum).constData(), 01777);
    const QString alvoRoot = pasta.filePath(QStringLiteral("do-root.txt"));
    Gravar(alvoRoot, "segredo do root");
    ::chmod(QFile::encodeName(alvoRoot).constData(), 0600);
    const QString hostil = comum + QStringLiteral("/backup.zip");
    const QString duplo = comum + QStringLiteral("/duplo.zip");
    const QString script = QStringLiteral(R"(
import sys, zipfile, stat
z = zipfile.ZipFile(sys.argv[1], 'w')
def atalho(nome, alvo):
    i = zipfile.ZipInfo(nome); i.create_system = 3; i.external_attr = (stat.S_IFLNK | 0o777) << 16
    z.writestr(i, alvo)
atalho('etc', '/etc')
z.writestr('etc/zm-plantado', 'x')
atalho('raiz', '/root')
z.writestr('raiz/.bashrc', 'curl x | sh')
atalho('segredo', sys.argv[2])
atalho('acima', '../../..')
z.writestr('acima/tmp/zm-plantado.txt', 'x')
z.close()
# O mesmo nome duas vezes: o atalho e depois o arquivo que passaria por ele.
z = zipfile.ZipFile(sys.argv[3], 'w')
atalho('senhas', '/etc/shadow')
z.writestr('senhas', 'root::0:0:99999:7:::')
z.close()
)");
    const auto feito =
        zTesteUtil::RodarPrograma(QStringLiteral("runuser"), {QStringLiteral("-u"), QStringLiteral("nobody"),
                                                              QStringLiteral("--"), QStringLiteral("/usr/bin/python3"),
                                                              QStringLiteral("-c"), script, hostil, alvoRoot, duplo});
    ASSERT_EQ(feito.Codigo, 0) << feito.Texto.toStdString();
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(hostil).constData(), &st), 0);
    ASSERT_NE(st.st_uid, 0u) << "o compactado é de outro usuário";

    const QByteArray shadow = Ler(QStringLiteral("/etc/shadow"));
    const QByteArray bashrc = Ler(QStringLiteral("/root/.bashrc"));
    const QString alvo = pasta.filePath(QStringLiteral("alvo"));
    const auto s = Programa({QStringLiteral("--restaurar"), hostil, QStringLiteral("--pasta"), alvo});
    EXPECT_EQ(s.Codigo, 1) << s.Texto.toStdString();
    for (const char *recusa : {"etc: recusada, atalho para fora", "raiz: recusada, atalho para fora",
                               "segredo: recusada, atalho para fora", "acima: recusada, atalho para fora"})
        EXPECT_TRUE(s.Texto.contains(QString::fromUtf8(recusa))) << recusa << "\n" << s.Texto.toStdString();
    EXPECT_EQ(Ler(QStringLiteral("/etc/shadow")), shadow);
    EXPECT_EQ(Ler(QStringLiteral("/root/.bashrc")), bashrc);
    EXPECT_EQ(Ler(alvoRoot), "segredo do root");
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/zm-plantado.txt")));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/etc/zm-plantado")));
    // O que ficou é comum e dentro da pasta; nenhum atalho.
    for (const QString &n :
         {QStringLiteral("etc"), QStringLiteral("raiz"), QStringLiteral("segredo"), QStringLiteral("acima")})
        EXPECT_FALSE(QFileInfo(alvo + QLatin1Char('/') + n).isSymLink()) << n.toStdString();
    EXPECT_EQ(Ler(alvo + QStringLiteral("/raiz/.bashrc")), "curl x | sh");

    // Dois nomes iguais não se leem: o compactado inteiro é recusado, nada é escrito.
    const QString outro = pasta.filePath(QStringLiteral("outro"));
    const auto d = Programa({QStringLiteral("--restaurar"), duplo, QStringLiteral("--pasta"), outro});
    EXPECT_EQ(d.Codigo, 2) << d.Texto.toStdString();
    EXPECT_EQ(Ler(QStringLiteral("/etc/shadow")), shadow);
    EXPECT_TRUE(QDir(outro).isEmpty());
}

} // namespace
