#include "dbmender/zRecuperacaoBanco.h"
#include "shared/zExcecao.h"
#include "tests/comum/DialogosRoteiro.h"
#include "tests/comum/zTesteUtil.h"
#include "tests/dbmender/integracao/zBancosTeste.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace zBancosTeste;

namespace {

class RecuperacaoBanco : public ComDialogos
{
protected:
    void SetUp() override
    {
        ComDialogos::SetUp();
        EXIGIR_FIREBIRD();
        ASSERT_TRUE(pasta.Valida());
        banco = pasta.Caminho(QStringLiteral("malvero.fdb"));
    }
    TzRecuperacaoBanco Recuperacao(const QString &_AGbak = QStringLiteral("/usr/bin/gbak"))
    {
        return TzRecuperacaoBanco(Contexto(log, caminhos, {}, _AGbak));
    }
    // Recuperação como a do "Arrumar": o banco lido é o da caixa.
    void Recuperar(const QString &_AGbak = QStringLiteral("/usr/bin/gbak"))
    {
        caminhos.FGDBcp = banco;
        Recuperacao(_AGbak).Recuperar(banco);
    }
    QStringList Tentativas() const
    {
        return log.linhas.filter(QRegularExpression(QStringLiteral("^Gbak .*tentativa")));
    }

    zFirebirdTeste::PastaBancos pasta;
    QString banco;
    TzLogTeste log;
    TzCaminhosAcao caminhos;
};

} // namespace

TEST_F(RecuperacaoBanco, BancoSaudavelNaoTemErro)
{
    // Também com aspas e brancos no nome: o gfix recebe o caminho inteiro.
    for (const char *nome : {"malvero.fdb", "meu \"banco\" -z.fdb"}) {
        SCOPED_TRACE(nome);
        banco = pasta.Caminho(QString::fromUtf8(nome));
        log.linhas.clear();
        ASSERT_TRUE(CriarBanco(banco, 500));
        const QString saida = Recuperacao().Validar(banco);
        EXPECT_EQ(saida, QString());
        EXPECT_EQ(caminhos.FGDBcp, banco);
        EXPECT_EQ(log.linhas, QStringList{QStringLiteral("/usr/bin/gfix -v -full ") + TzLinhaFerramenta::Citar(banco)
                                          + QStringLiteral(" -user SYSDBA -password ******")});
        EXPECT_TRUE(
            TzRecuperacaoBanco::MensagemValidacao(saida).startsWith(QStringLiteral("Nenhum erro detectado na base.")));
    }
}

TEST_F(RecuperacaoBanco, PaginasDanificadasRecuperamAsLinhasQueSobraram)
{
    const int total = 3000;
    ASSERT_TRUE(CriarBanco(banco, total));
    ASSERT_EQ(DanificarPaginasDeDados(banco, 3), 3);

    const QString saida = Recuperacao().Validar(banco);
    EXPECT_TRUE(saida.contains(QStringLiteral("validation errors"))) << saida.toStdString();
    EXPECT_TRUE(TzRecuperacaoBanco::MensagemValidacao(saida).startsWith(
        QStringLiteral("Esta base está com problema. Prossiga a recuperação!\r\n\r\n")));

    const QString novo = pasta.Caminho(QStringLiteral("malveroNOVO.fdb"));
    Roteiro().EsperarMensagem(QStringLiteral("Banco de dados restaurado em: ") + novo);
    Recuperar();
    const QStringList esperado{
        TzRecuperacaoBanco::TextoInicial,
        QStringLiteral("Gfix. Aguarde..."),
        QStringLiteral("/usr/bin/gfix -mend -full -ignore %1 -user SYSDBA -password ******").arg(banco),
        QStringLiteral("Gbak backup tentativa(1). Aguarde..."),
        QStringLiteral("/usr/bin/gbak -backup -ignore %1 %2 -USER SYSDBA -PAS ****** -v -y %2.log")
            .arg(banco, pasta.Caminho(QStringLiteral("malvero.fbk"))),
        QStringLiteral("Gbak restaurar tentativa(1). Aguarde..."),
        QStringLiteral("/usr/bin/gbak -c %1 %2 -USER SYSDBA -PAS ****** -PAGE_SIZE 8192 -v -y %2.log")
            .arg(pasta.Caminho(QStringLiteral("malvero.fbk")), novo),
        QString(),
        QStringLiteral("Banco de dados restaurado em: ") + novo,
    };
    EXPECT_EQ(log.linhas, esperado);
    EXPECT_EQ(caminhos.FGDBnw, novo);
    const int linhas = ContarLinhas(novo);
    EXPECT_GT(linhas, total / 2);
    EXPECT_LT(linhas, total);
    // O banco danificado continua com o nome dele; o backup e os logs ficam.
    EXPECT_TRUE(QFile::exists(banco));
    EXPECT_TRUE(QFile::exists(pasta.Caminho(QStringLiteral("malvero.fbk"))));
    EXPECT_TRUE(QFile::exists(novo + QStringLiteral(".log")));
}

TEST_F(RecuperacaoBanco, BackupQueSoPassaNumaTentativaPosterior)
{
    // Um gbak que recusa a primeira tentativa (sem "-garbage"), com o erro no log do -y como
    // o real, e passa o resto ao gbak real.
    const QString gbak = pasta.Caminho(QStringLiteral("gbak-exigente"));
    zTesteUtil::Gravar(gbak, "#!/bin/sh\ncase \"$*\" in *-garbage*|-c*) exec /usr/bin/gbak \"$@\";; esac\n"
                             "for a; do log=$a; done\necho 'gbak: ERROR:simulado' > \"$log\"\nexit 1\n");
    QFile::setPermissions(gbak, QFile::permissions(gbak) | QFileDevice::ExeOwner);
    const struct
    {
        const char *nome;
        QString gbak;
        bool limbo;
        QStringList tentativas;
    } casos[] = {
        // Transação em limbo: só "-limbo" passa, na terceira.
        {"limbo", QStringLiteral("/usr/bin/gbak"), true, {"1", "2", "3"}},
        {"exigente", gbak, false, {"1", "2"}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        banco = pasta.Caminho(QString::fromUtf8(c.nome) + QStringLiteral(".fdb"));
        ASSERT_TRUE(CriarBanco(banco, 300));
        if (c.limbo) {
            ASSERT_TRUE(CriarTransacaoEmLimbo(banco));
        }
        // Um backup antigo com o mesmo nome não se perde.
        const QString backup = pasta.Caminho(QString::fromUtf8(c.nome) + QStringLiteral(".fbk"));
        zTesteUtil::Gravar(backup, "backup antigo");
        Roteiro().EsperarMensagem(QStringLiteral("Banco de dados restaurado em: "));
        Recuperar(c.gbak);
        QStringList esperadas;
        for (const QString &n : c.tentativas)
            esperadas << QStringLiteral("Gbak backup tentativa(%1). Aguarde...").arg(n);
        esperadas << QStringLiteral("Gbak restaurar tentativa(1). Aguarde...");
        EXPECT_EQ(Tentativas(), esperadas);
        EXPECT_EQ(ContarLinhas(caminhos.FGDBnw), 300);
        EXPECT_EQ(zTesteUtil::Ler(pasta.Caminho(QString::fromUtf8(c.nome) + QStringLiteral("_1.fbk"))),
                  QByteArray("backup antigo"));
        Roteiro().Verificar();
    }
}

TEST_F(RecuperacaoBanco, RestauracaoSemIndicesSoProvaOBackup)
{
    ASSERT_TRUE(CriarBancoIndiceQuebrado(banco));
    // Um banco anterior com o nome da tentativa 1 vai para um nome livre.
    const QString novo = pasta.Caminho(QStringLiteral("malveroNOVO.fdb"));
    zTesteUtil::Gravar(novo, "recuperado antes");
    Roteiro().EsperarMensagem(QStringLiteral("Banco de dados poderá ser restaurado manualmente pelo suporte."));
    Recuperar();
    EXPECT_EQ(Tentativas(), (QStringList{QStringLiteral("Gbak backup tentativa(1). Aguarde..."),
                                         QStringLiteral("Gbak restaurar tentativa(1). Aguarde..."),
                                         QStringLiteral("Gbak restaurar tentativa(2) (Índices desativados) não deverá "
                                                        "ser utilizada em produção. Aguarde...")}));
    EXPECT_TRUE(log.linhas.join('\n').contains(QStringLiteral("attempt to store duplicate value")));
    EXPECT_EQ(log.linhas.last(), QStringLiteral("Banco de dados poderá ser restaurado manualmente pelo suporte."));
    EXPECT_EQ(log.linhas.at(log.linhas.size() - 2), QString());
    const QString semIndices = pasta.Caminho(QStringLiteral("malveroNOVOSemIndices_nao_utilizar.fdb"));
    EXPECT_EQ(caminhos.FGDBnw, semIndices);
    // Nem o banco sem índices nem o pela metade da tentativa 1 ficam; o backup fica.
    EXPECT_FALSE(QFile::exists(semIndices));
    EXPECT_FALSE(QFile::exists(novo));
    EXPECT_EQ(zTesteUtil::Ler(pasta.Caminho(QStringLiteral("malveroNOVO_1.fdb"))), QByteArray("recuperado antes"));
    EXPECT_TRUE(QFile::exists(pasta.Caminho(QStringLiteral("malvero.fbk"))));
}

TEST_F(RecuperacaoBanco, TresBackupsFalhosNaoRestauram)
{
    zTesteUtil::Gravar(banco, QByteArray(8192, 'x'));
    Recuperar();
    EXPECT_EQ(Tentativas(), (QStringList{QStringLiteral("Gbak backup tentativa(1). Aguarde..."),
                                         QStringLiteral("Gbak backup tentativa(2). Aguarde..."),
                                         QStringLiteral("Gbak backup tentativa(3). Aguarde...")}));
    ASSERT_GE(log.linhas.size(), 2);
    EXPECT_EQ(log.linhas.at(log.linhas.size() - 2), QString());
    EXPECT_TRUE(log.linhas.last().startsWith(QStringLiteral("Impossível recuperar:\r\n\r\ngbak: ERROR:")))
        << log.linhas.last().toStdString();
    EXPECT_FALSE(QFile::exists(pasta.Caminho(QStringLiteral("malveroNOVO.fdb"))));
}

TEST_F(RecuperacaoBanco, BackupNaCaixaNaoRoda)
{
    for (const char *nome : {"/dados/x.gbk", "/dados/x.FBK"}) {
        EXPECT_THROW(Recuperacao().Validar(QString::fromUtf8(nome)), EzErro);
        EXPECT_THROW(Recuperacao().Recuperar(QString::fromUtf8(nome)), EzErro);
    }
    EXPECT_TRUE(log.linhas.isEmpty());
}
