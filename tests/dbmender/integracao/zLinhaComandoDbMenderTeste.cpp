#include "dbmender/zReconstrucaoBanco.h"
#include "tests/dbmender/integracao/zBancosTeste.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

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
        QProcess p;
        QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
        amb.insert(QStringLiteral("ISC_PASSWORD"), zFirebirdTeste::Senha());
        amb.remove(QStringLiteral("DISPLAY"));
        p.setProcessEnvironment(amb);
        p.setWorkingDirectory(pasta.Raiz());
        p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/DbMender"), _AArgs);
        p.closeWriteChannel();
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
    EXPECT_TRUE(saida.contains(QStringLiteral("/usr/bin/gfix -v -full -n ") + banco + QStringLiteral(" -user SYSDBA")));
    EXPECT_TRUE(saida.contains(QStringLiteral("Nenhum erro detectado na base.")));
    EXPECT_FALSE(saida.contains(zFirebirdTeste::Senha()));

    EXPECT_EQ(
        Rodar({QStringLiteral("--copia-segura"), banco, QStringLiteral("--tamanho-pagina"), QStringLiteral("manter")}),
        0)
        << saida.toStdString() << erro.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("120 de 120 registros recuperados"))) << saida.toStdString();
    EXPECT_FALSE(saida.contains(QStringLiteral("-PAGE_SIZE")));
    EXPECT_TRUE(erro.contains(QStringLiteral("Banco de dados reconstruido em: ") + Em("m_copia_segura.fdb")));
    EXPECT_EQ(ContarLinhas(Em("m_copia_segura.fdb")), 120);

    // Um banco que o servidor tem aberto: recusado com a mensagem de uso, saída 2.
    {
        ConexaoAberta conexao(banco);
        EXPECT_EQ(Rodar({QStringLiteral("--validar"), banco}), 2);
        EXPECT_TRUE(saida.contains(QStringLiteral("está em uso por outro processo"))) << saida.toStdString();
        EXPECT_FALSE(saida.contains(QStringLiteral("gfix")));
        EXPECT_EQ(Rodar({QStringLiteral("--reconstruir"), banco}), 2);
        EXPECT_FALSE(QFile::exists(Em("mVELHO.fdb")));
    }
    EXPECT_EQ(Rodar({QStringLiteral("--validar"), banco, QStringLiteral("--senha"), QStringLiteral("x")}), 2);
}

TEST_F(LinhaComandoDbMender, RestauracaoQueFalhaNaoTocaNoBanco)
{
    ASSERT_TRUE(CriarBancoIndiceQuebrado(Em("q.fdb")));
    ASSERT_TRUE(FazerBackup(Em("q.fdb"), Em("m.fbk")));
    ASSERT_TRUE(CriarBanco(banco, 40));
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
        EXPECT_TRUE(saida.contains(QStringLiteral("naoexiste.fdb") + QStringLiteral(" não existe"))
                    || saida.contains(QStringLiteral("Arquivo não existe: naoexiste.fdb")))
            << saida.toStdString();
        EXPECT_FALSE(saida.contains(QStringLiteral("gbak")));
        EXPECT_FALSE(QFile::exists(dirPrograma + QStringLiteral("naoexiste.fbk.log")));
        EXPECT_EQ(QDir(pasta.Raiz()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{QStringLiteral("m.fdb")});
    }
    // A cópia segura de um banco remoto: recusada (2), sem nada na pasta do programa.
    const QString remoto = zFirebirdTeste::Conexao(banco);
    EXPECT_EQ(Rodar({QStringLiteral("--copia-segura"), remoto}), 2) << saida.toStdString();
    EXPECT_TRUE(saida.contains(TzReconstrucaoBanco::RecusaCopiaRemota + remoto)) << saida.toStdString();
    EXPECT_FALSE(QFile::exists(dirPrograma + QStringLiteral("m.fbk")));
    EXPECT_FALSE(QFile::exists(dirPrograma + QStringLiteral("m.fbk.log")));
}
