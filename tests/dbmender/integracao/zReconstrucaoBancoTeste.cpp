#include "dbmender/zReconstrucaoBanco.h"
#include "shared/zExcecao.h"
#include "shared/zUtilArquivos.h"
#include "tests/comum/DialogosRoteiro.h"
#include "tests/comum/zTesteUtil.h"
#include "tests/dbmender/integracao/zBancosTeste.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>

using namespace zBancosTeste;

namespace {

// Outra conexão pelo servidor, aberta enquanto o objeto vive (o servidor trava o arquivo).
class ConexaoAberta
{
public:
    explicit ConexaoAberta(const QString &_ABanco)
    {
        QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
        amb.insert(QStringLiteral("ISC_USER"), zFirebirdTeste::Usuario());
        amb.insert(QStringLiteral("ISC_PASSWORD"), zFirebirdTeste::Senha());
        FIsql.setProcessEnvironment(amb);
        FIsql.setProcessChannelMode(QProcess::MergedChannels);
        FIsql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), zFirebirdTeste::Conexao(_ABanco)});
        FIsql.write("select 'CONECTADO' from rdb$database;\n");
        QByteArray saida;
        while (!saida.contains("CONECTADO") && FIsql.waitForReadyRead(30000))
            saida += FIsql.readAll();
        EXPECT_TRUE(saida.contains("CONECTADO")) << saida.toStdString();
    }
    ~ConexaoAberta()
    {
        FIsql.closeWriteChannel();
        FIsql.waitForFinished(30000);
    }

private:
    QProcess FIsql;
};

class ReconstrucaoBanco : public ComDialogos
{
protected:
    void SetUp() override
    {
        ComDialogos::SetUp();
        EXIGIR_FIREBIRD();
        ASSERT_TRUE(pasta.Valida());
        ASSERT_TRUE(programa.isValid());
        banco = pasta.Caminho(QStringLiteral("x.fdb"));
    }
    void Executar(const QString &_ATexto, bool _ACopiaSegura = false)
    {
        log.linhas.clear();
        TzReconstrucaoBanco(Contexto(log, caminhos, programa.path() + QLatin1Char('/')))
            .Executar(_ATexto, _ACopiaSegura);
    }
    QString Em(const QString &_ANome) const { return pasta.Caminho(_ANome); }
    QString FimDoLog() const { return log.linhas.isEmpty() ? QString() : log.linhas.last(); }

    zFirebirdTeste::PastaBancos pasta;
    QTemporaryDir programa;
    QString banco;
    TzLogTeste log;
    TzCaminhosAcao caminhos;
};

} // namespace

TEST_F(ReconstrucaoBanco, ReconstruirGuardaTudoQueJaExistia)
{
    ASSERT_TRUE(CriarBanco(banco, 400));
    const quint64 original = Inode(banco);
    zTesteUtil::Gravar(Em("x.fbk"), "backup antigo");
    zTesteUtil::Gravar(Em("x.fbk.log"), "log antigo");
    zTesteUtil::Gravar(Em("xVELHO.fdb"), "velho antigo");
    zTesteUtil::Gravar(Em("x.fdb.log"), "log de restauração antigo");

    Roteiro().EsperarMensagem(QStringLiteral("Banco de dados reconstruido em: ") + banco);
    Executar(banco);

    const QString backup = Em("x.fbk");
    const QStringList inicio{
        QStringLiteral("Gbak backup. Aguarde..."),
        QStringLiteral("/usr/bin/gbak -backup %1 %2 -USER SYSDBA -PAS ****** -v -y %2.log").arg(banco, backup),
        QString(),
        QStringLiteral("Backup em ") + backup,
        QString(),
        QStringLiteral("Arquivo original em:") + Em("xVELHO.fdb"),
        QString(),
        QStringLiteral("Gbak restaurar. Aguarde..."),
        QStringLiteral("/usr/bin/gbak -c %1 %2 -USER SYSDBA -PAS ****** -PAGE_SIZE 8192 -v -y %2.log")
            .arg(backup, banco),
        QString(),
        QStringLiteral("Banco de dados reconstruido em: ") + banco,
    };
    ASSERT_EQ(log.linhas.size(), inicio.size() + 1);
    EXPECT_EQ(log.linhas.mid(0, inicio.size()), inicio);
    EXPECT_TRUE(FimDoLog().startsWith(QStringLiteral(" fim "))) << FimDoLog().toStdString();

    // Nada foi sobrescrito: cada arquivo anterior tem o seu nome livre.
    EXPECT_EQ(zTesteUtil::Ler(Em("x_1.fbk")), QByteArray("backup antigo"));
    EXPECT_EQ(zTesteUtil::Ler(Em("x.fbk_1.log")), QByteArray("log antigo"));
    EXPECT_EQ(zTesteUtil::Ler(Em("xVELHO_1.fdb")), QByteArray("velho antigo"));
    EXPECT_EQ(zTesteUtil::Ler(Em("x.fdb_1.log")), QByteArray("log de restauração antigo"));
    EXPECT_EQ(Inode(Em("xVELHO.fdb")), original);
    EXPECT_EQ(ContarLinhas(Em("xVELHO.fdb")), 400);
    EXPECT_NE(Inode(banco), original);
    EXPECT_EQ(ContarLinhas(banco), 400);
    EXPECT_EQ(caminhos.FGDBnw, banco);
    EXPECT_EQ(caminhos.FGBK, backup);
}

TEST_F(ReconstrucaoBanco, CopiaSeguraDuasVezes)
{
    ASSERT_TRUE(CriarBanco(banco, 200));
    const quint64 original = Inode(banco);
    for (const char *copia : {"x_1.fdb", "x_2.fdb"}) {
        Roteiro().EsperarMensagem(QStringLiteral("Banco de dados reconstruido em: ") + Em(QString::fromUtf8(copia)));
        Executar(banco, true);
        EXPECT_EQ(ContarLinhas(Em(QString::fromUtf8(copia))), 200) << copia;
        EXPECT_FALSE(log.linhas.join('\n').contains(QStringLiteral("Arquivo original em:")));
    }
    EXPECT_EQ(Inode(banco), original);
    EXPECT_EQ(ContarLinhas(banco), 200);
    EXPECT_TRUE(QFile::exists(Em("x_1.fbk"))); // o backup da primeira cópia
    EXPECT_TRUE(QFile::exists(Em("x.fbk")));
}

TEST_F(ReconstrucaoBanco, RestaurarUmBackup)
{
    ASSERT_TRUE(CriarBanco(banco, 150));
    const quint64 original = Inode(banco);
    // x.fbk ao lado do x.fdb que existe (vai para x_1.fdb); y.GBK sem y.gdb.
    const struct
    {
        const char *backup;
        const char *alvo;
        const char *afastado;
    } casos[] = {{"x.fbk", "x.fdb", "x_1.fdb"}, {"y.GBK", "y.gdb", nullptr}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.backup);
        const QString backup = Em(QString::fromUtf8(caso.backup));
        const QString alvo = Em(QString::fromUtf8(caso.alvo));
        ASSERT_TRUE(FazerBackup(banco, backup));
        Roteiro().EsperarMensagem(QStringLiteral("Banco de dados reconstruido em: ") + alvo);
        Executar(backup);
        EXPECT_FALSE(log.linhas.join('\n').contains(QStringLiteral("Gbak backup")));
        EXPECT_EQ(ContarLinhas(alvo), 150);
        EXPECT_EQ(caminhos.FGDBcp, alvo);
        EXPECT_EQ(caminhos.FGDBnw, alvo);
        EXPECT_EQ(caminhos.FGBK, backup);
        if (caso.afastado) {
            EXPECT_EQ(Inode(Em(QString::fromUtf8(caso.afastado))), original);
            banco = Em(QString::fromUtf8(caso.afastado));
        }
        Roteiro().Verificar();
    }
    EXPECT_FALSE(QFile::exists(Em("y_1.gdb")));
}

TEST_F(ReconstrucaoBanco, BancoRemotoVaiParaAPastaDoPrograma)
{
    ASSERT_TRUE(CriarBanco(banco, 100));
    const QString remoto = zFirebirdTeste::Conexao(banco);
    const QString dir = programa.path() + QLatin1Char('/');
    Roteiro().EsperarMensagem(QStringLiteral("Banco de dados reconstruido em: ") + dir + QStringLiteral("x.fdb"));
    Executar(remoto);
    EXPECT_EQ(caminhos.FGBK, dir + QStringLiteral("x.fbk"));
    EXPECT_EQ(ContarLinhas(dir + QStringLiteral("x.fdb")), 100);
    EXPECT_FALSE(QFile::exists(Em("xVELHO.fdb")));
    EXPECT_TRUE(QFile::exists(banco));
}

TEST_F(ReconstrucaoBanco, EntradasRecusadas)
{
    // Caminho local ausente: a mensagem, no log e numa caixa de erro; nada roda.
    const QString ausente = Em("naoexiste.fdb");
    Roteiro().EsperarMensagem(QStringLiteral("Arquivo não existe: ") + ausente);
    Executar(ausente);
    EXPECT_EQ(log.linhas, QStringList{QStringLiteral("Arquivo não existe: ") + ausente});
    ASSERT_FALSE(Roteiro().mensagens.isEmpty());
    EXPECT_EQ(Roteiro().mensagens.last().tipo, zDialogos::Tipo::Erro);
    Roteiro().Verificar();

    // Backup remoto.
    try {
        Executar(QStringLiteral("srv/3050:/base/malvero.fbk"));
        ADD_FAILURE() << "esperava EzErro";
    } catch (const EzErro &e) {
        EXPECT_EQ(e.Mensagem(), QStringLiteral("não é possível restaurar um backup remoto"));
    }

    // Sem ":" e sem arquivo: vira servidor, e o gbak é que falha.
    Roteiro().EsperarMensagem(QStringLiteral("Impossível fazer backup:\r\n\r\n"));
    Executar(QStringLiteral("naoexiste.fdb"));
    EXPECT_TRUE(FimDoLog().startsWith(QStringLiteral("Impossível fazer backup:"))) << FimDoLog().toStdString();
}

TEST_F(ReconstrucaoBanco, RestauracaoFalhaEOOriginalFicaNoVelho)
{
    ASSERT_TRUE(CriarBancoIndiceQuebrado(banco));
    const quint64 original = Inode(banco);
    Roteiro().EsperarMensagem(QStringLiteral("Impossível recuperar:\r\n\r\n"));
    Executar(banco);
    EXPECT_TRUE(log.linhas.contains(QStringLiteral("Arquivo original em:") + Em("xVELHO.fdb")));
    EXPECT_TRUE(FimDoLog().startsWith(QStringLiteral(" fim ")));
    EXPECT_EQ(Inode(Em("xVELHO.fdb")), original);
    EXPECT_EQ(ContarLinhas(Em("xVELHO.fdb")), 2);
}

TEST_F(ReconstrucaoBanco, BancoConectadoNaoSaiDoLugar)
{
    ASSERT_TRUE(CriarBanco(banco, 100));
    const QString velho = Em("xVELHO.fdb");
    ASSERT_TRUE(CriarBanco(velho, 10));
    const quint64 original = Inode(banco);
    {
        // O "...VELHO" que já existe está em uso por outra conexão: não é afastado.
        ConexaoAberta conexao(velho);
        try {
            Executar(banco);
            ADD_FAILURE() << "esperava EzErro";
        } catch (const EzErro &e) {
            EXPECT_EQ(e.Mensagem(), TextoErroWindows(EBUSY));
        }
        EXPECT_TRUE(log.linhas.contains(QStringLiteral("Backup em ") + Em("x.fbk")));
        EXPECT_TRUE(QFile::exists(velho));
        EXPECT_FALSE(QFile::exists(Em("xVELHO_1.fdb")));
        EXPECT_EQ(Inode(banco), original);
    }
    ASSERT_TRUE(EsperarBancoLivre(velho));
    EXPECT_EQ(ContarLinhas(velho), 10);
}
