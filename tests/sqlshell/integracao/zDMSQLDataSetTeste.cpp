/*
 * Runs SQL on a Firebird server through TzDMSQLDataSet and checks the results, the transaction
 * state and the reading of large queries. The fixture creates a database with three ITEM rows for
 * each test, opens a Qt connection on it and hands that to the data set. Tests change data through
 * FDados and then count rows from outside with Contar, so the difference between the two views
 * shows what has been committed.
 */
#include "sqlshell/framework/zDMSQLDataSet.h"
#include "shared/zExcecao.h"
#include "tests/sqlshell/integracao/zZSQLTeste.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <functional>
#include <memory>

using namespace zFirebirdTeste;
using namespace zZSQLTeste;

namespace {

// Módulo de dados sobre uma conexão do teste; o isql é a outra conexão, que só vê o confirmado.
class DataSet : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EXIGIR_FIREBIRD();
        ASSERT_TRUE(FPasta.Valida());
        FBanco = FPasta.Caminho(QStringLiteral("erp.fdb"));
        ASSERT_TRUE(CriarBancoErp(FBanco));
        // The rows cover the edge cases: a leap day, a null date, a null name, and a value that
        // uses all 15 digits of numeric(15,2).
        Sql(FBanco, QStringLiteral("create table ITEM (ID integer not null primary key, NOME varchar(40), "
                                   "VALOR numeric(15,2), DATA date);\ncommit;\n"
                                   "insert into ITEM values (1, 'Parafuso', 12.50, '2024-02-29');\n"
                                   "insert into ITEM values (2, 'Porca', 0.05, null);\n"
                                   "insert into ITEM values (3, null, 1234567890123.99, '2023-12-31');\ncommit;\n"));
        // The connection is registered under FNome, and TearDown needs the same name to find and
        // remove it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), FNome);
        db.setHostName(QStringLiteral("localhost"));
        db.setDatabaseName(FBanco);
        db.setUserName(Usuario());
        db.setPassword(Senha());
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        FDados = std::make_unique<TzDMSQLDataSet>(nullptr, db);
    }
    void TearDown() override
    {
        // The order matters: the data set goes first because it works on this connection, and Qt
        // warns when a connection is removed while still in use. The false argument fetches the
        // connection without opening it again, and that temporary handle is gone before
        // removeDatabase runs.
        FDados.reset();
        QSqlDatabase::database(FNome, false).close();
        QSqlDatabase::removeDatabase(FNome);
    }
    // The default condition 1=1 keeps the where clause valid and counts the whole table.
    QString Contar(const QString &_AOnde = QStringLiteral("1=1"))
    {
        return Valor(FBanco, QStringLiteral("select count(*) from ITEM where ") + _AOnde);
    }

    PastaBancos FPasta;
    QString FBanco;
    const QString FNome = QStringLiteral("teste-dataset");
    std::unique_ptr<TzDMSQLDataSet> FDados;
};

TEST_F(DataSet, ConsultaDevolveColunasLinhasEValoresExatos)
{
    const TzResultadoComando r = FDados->Executar(QStringLiteral("select ID, NOME, VALOR, DATA from ITEM order by ID"));
    EXPECT_EQ(r.Tipo, TzResultadoComando::Tipo::Consulta);
    EXPECT_EQ(r.Colunas, (QStringList{"ID", "NOME", "VALOR", "DATA"}));
    EXPECT_EQ(r.ColunaNumerica, (QList<bool>{true, false, true, false}));
    ASSERT_EQ(r.Linhas.size(), 3);
    EXPECT_FALSE(r.MaisLinhas);
    EXPECT_EQ(r.Linhas[0][0].toInt(), 1);
    EXPECT_EQ(r.Linhas[0][1].toString(), QStringLiteral("Parafuso"));
    // The text of 12.50 drops its last zero, so the two decimals of the column have to come from
    // Escalas.
    EXPECT_EQ(r.Linhas[0][2].toString(), QStringLiteral("12.5"));
    EXPECT_EQ(r.Escalas, (QList<int>{0, 0, 2, 0}));
    EXPECT_EQ(r.Linhas[0][3].toDate(), QDate(2024, 2, 29));
    EXPECT_TRUE(r.Linhas[1][3].isNull());
    EXPECT_TRUE(r.Linhas[2][1].isNull());
    // Sem passar por double: os centavos de um valor grande ficam.
    EXPECT_EQ(r.Linhas[2][2].toString(), QStringLiteral("1234567890123.99"));
    EXPECT_FALSE(FDados->AlteracoesPendentes());
}

TEST_F(DataSet, AlteracoesContamAsLinhasESoValemDepoisDoCommit)
{
    // The cases run in order inside one transaction, so each count depends on those before it. The
    // insert makes four rows, the update with ID >= 2 then reaches 2, 3 and 4, and the delete
    // leaves rows 3 and 4.
    const struct
    {
        const char *comando;
        int afetadas;
    } casos[] = {
        {"insert into ITEM (ID, NOME) values (4, 'Arruela')", 1},
        {"update ITEM set VALOR = 1 where ID >= 2", 3},
        {"update ITEM set VALOR = 1 where ID > 100", 0},
        {"delete from ITEM where ID in (1, 2)", 2},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.comando);
        const TzResultadoComando r = FDados->Executar(QString::fromLatin1(c.comando));
        EXPECT_EQ(r.Tipo, TzResultadoComando::Tipo::Alteracao);
        EXPECT_EQ(r.LinhasAfetadas, c.afetadas);
    }
    EXPECT_TRUE(FDados->EmTransacao());
    EXPECT_TRUE(FDados->AlteracoesPendentes());
    // A própria conexão vê o que fez; a outra, ainda não.
    EXPECT_EQ(FDados->Executar(QStringLiteral("select ID from ITEM")).Linhas.size(), 2);
    // The isql side still counts the three original rows, while the connection that made the
    // changes already sees two.
    EXPECT_EQ(Contar(), QStringLiteral("3"));
    EXPECT_EQ(Contar(QStringLiteral("ID = 4")), QStringLiteral("0"));

    FDados->Commit();
    EXPECT_FALSE(FDados->EmTransacao());
    EXPECT_FALSE(FDados->AlteracoesPendentes());
    EXPECT_EQ(Contar(), QStringLiteral("2"));
    EXPECT_EQ(Contar(QStringLiteral("ID = 4 and NOME = 'Arruela'")), QStringLiteral("1"));
}

TEST_F(DataSet, RollbackDesfazEFecharSemCommitTambem)
{
    FDados->Executar(QStringLiteral("delete from ITEM"));
    FDados->Rollback();
    EXPECT_FALSE(FDados->EmTransacao());
    EXPECT_EQ(FDados->Executar(QStringLiteral("select ID from ITEM")).Linhas.size(), 3);
    EXPECT_EQ(Contar(), QStringLiteral("3"));

    FDados->Executar(QStringLiteral("delete from ITEM where ID = 1"));
    // Destroying the data set with a delete still pending must discard it, so the count from
    // outside stays at three.
    FDados.reset();
    EXPECT_EQ(Contar(), QStringLiteral("3"));
}

TEST_F(DataSet, ScriptComCommitNoMeioConfirmaSoOQueVeioAntes)
{
    const TzExecucaoScript e = FDados->ExecutarScript(
        QStringLiteral("insert into ITEM (ID) values (10);\ncommit work;\ninsert into ITEM (ID) values (11);\n"
                       "select count(*) from ITEM;"));
    EXPECT_TRUE(e.Erro.isEmpty()) << e.Erro.toStdString();
    ASSERT_EQ(e.Resultados.size(), 4);
    EXPECT_EQ(e.Resultados[1].Tipo, TzResultadoComando::Tipo::Commit);
    // The script's own transaction sees the three initial rows plus 10 and 11, which makes five.
    EXPECT_EQ(e.Resultados[3].Linhas.value(0).value(0).toInt(), 5);
    EXPECT_EQ(e.Resultados[2].Linha, 3);
    // Row 10 came before the commit and is visible outside; row 11 came after it and is not. The
    // rollback below removes 11, leaving 3 + 1 = 4 rows.
    EXPECT_EQ(Contar(QStringLiteral("ID in (10, 11)")), QStringLiteral("1"));
    FDados->ExecutarScript(QStringLiteral("rollback"));
    EXPECT_EQ(Contar(), QStringLiteral("4"));
}

TEST_F(DataSet, ErroTrazAMensagemDoServidorEParaOScript)
{
    // Executar reports a server error by throwing EzErro, whereas ExecutarScript, used further
    // down, returns it in the Erro field of its result.
    try {
        FDados->Executar(QStringLiteral("select * from NAOEXISTE"));
        ADD_FAILURE() << "executou";
    } catch (const EzErro &e) {
        EXPECT_TRUE(e.Mensagem().contains(QStringLiteral("Table unknown"))) << e.Mensagem().toStdString();
        EXPECT_TRUE(e.Mensagem().contains(QStringLiteral("NAOEXISTE")));
    }

    const TzExecucaoScript e = FDados->ExecutarScript(QStringLiteral(
        "update ITEM set NOME = 'x' where ID = 1;\n\ninsert into ITEM (ID) values (1);\ndelete from ITEM;"));
    // Total counts the commands in the script, and Resultados holds those that succeeded before
    // the error. ComandoErro counts from 1, and LinhaErro is 3 because the blank second line
    // counts too.
    EXPECT_EQ(e.Total, 3);
    EXPECT_EQ(e.Resultados.size(), 1);
    EXPECT_EQ(e.ComandoErro, 2);
    EXPECT_EQ(e.LinhaErro, 3);
    EXPECT_TRUE(e.Erro.contains(QStringLiteral("PRIMARY"), Qt::CaseInsensitive)) << e.Erro.toStdString();
    EXPECT_TRUE(e.MensagemErro().startsWith(QStringLiteral("Erro no comando 2 de 3 (linha 3):\r\n")))
        << e.MensagemErro().toStdString();
    // O comando depois do erro não rodou; o de antes segue na transação.
    EXPECT_EQ(FDados->Executar(QStringLiteral("select count(*) from ITEM")).Linhas[0][0].toInt(), 3);
    EXPECT_TRUE(FDados->AlteracoesPendentes());

    // Um só comando: só a mensagem do servidor.
    const TzExecucaoScript um = FDados->ExecutarScript(QStringLiteral("select * from NAOEXISTE;"));
    EXPECT_EQ(um.MensagemErro(), um.Erro);
}

TEST_F(DataSet, TextoVaiAoServidorComoFoiDigitado)
{
    // The name mixes accents with characters that have a meaning in SQL or in parameter binding: a
    // question mark, a colon before a word, a semicolon and both kinds of quote. Inside the
    // literal they must stay plain text, and just the single quote needs doubling.
    const QString nome = QStringLiteral("ação? :nome ; 'x' \"y\" ç");
    QString literal = nome;
    literal.replace(QLatin1Char('\''), QStringLiteral("''"));
    FDados->Executar(QStringLiteral("insert into ITEM (ID, NOME) values (7, '%1')").arg(literal));
    FDados->Commit();
    EXPECT_EQ(FDados->Executar(QStringLiteral("select NOME from ITEM where ID = 7")).Linhas[0][0].toString(), nome);
    // Reading the name back on the same connection could hide an encoding mistake made equally in
    // both directions. Comparing the stored bytes in hex with the UTF-8 of the original rules that
    // out.
    EXPECT_EQ(
        Valor(FBanco, QStringLiteral("select cast(NOME as varchar(40) character set octets) from ITEM where ID = 7")),
        QString::fromLatin1(nome.toUtf8().toHex().toUpper()));
}

TEST_F(DataSet, ConsultaEnormeParaNoLimite)
{
    // The triple cross join cubes the row count of rdb$types, which takes the result past
    // LimiteLinhas. Reading stops exactly there, and MaisLinhas says that rows were left over.
    const TzResultadoComando r =
        FDados->Executar(QStringLiteral("select 1 from rdb$types a cross join rdb$types b cross join rdb$types c"));
    EXPECT_EQ(r.Linhas.size(), TzDMSQLDataSet::LimiteLinhas);
    EXPECT_TRUE(r.MaisLinhas);
}

// A última consulta de um script chega com as primeiras linhas e o resto no servidor, lido aos
// poucos até o limite; as consultas antes dela são lidas inteiras (a contagem é a verdadeira).
// Um Commit, um Rollback ou outro comando fecham o que ficou aberto.
TEST_F(DataSet, UltimaConsultaDoScriptLidaAosPoucos)
{
    const QString enorme = QStringLiteral("select 1 from rdb$types a cross join rdb$types b cross join rdb$types c");
    TzExecucaoScript e = FDados->ExecutarScript(enorme + QStringLiteral(";\n") + enorme);
    ASSERT_TRUE(e.Erro.isEmpty()) << e.Erro.toStdString();
    ASSERT_EQ(e.Resultados.size(), 2);
    EXPECT_EQ(e.Resultados[0].Linhas.size(), TzDMSQLDataSet::LimiteLinhas);
    EXPECT_TRUE(e.Resultados[0].MaisLinhas);
    EXPECT_FALSE(e.Resultados[0].Restante);
    // This reference points into e.Resultados, so it must not be used after e is assigned again
    // below.
    TzResultadoComando &ultima = e.Resultados[1];
    EXPECT_EQ(ultima.Linhas.size(), TzDMSQLDataSet::PrimeirasLinhas);
    ASSERT_TRUE(ultima.Restante && ultima.Restante->Aberto());
    // Each call to Ler appends up to 5000 rows to the same list, and the cursor closes itself when
    // it reaches the limit. Ending that way counts as PassouDoLimite and not as Interrompido,
    // which is kept for a cursor closed by something else.
    while (ultima.Restante->Aberto())
        ultima.Restante->Ler(ultima.Linhas, 5000);
    EXPECT_EQ(ultima.Linhas.size(), TzDMSQLDataSet::LimiteLinhas);
    EXPECT_TRUE(ultima.Restante->PassouDoLimite());
    EXPECT_FALSE(ultima.Restante->Interrompido());

    // Uma consulta pequena que cabe nas primeiras linhas chega inteira.
    e = FDados->ExecutarScript(QStringLiteral("select ID from ITEM"));
    EXPECT_EQ(e.Resultados[0].Linhas.size(), 3);
    // Both outcomes are accepted for a short query: no cursor at all, or one that is already
    // closed.
    EXPECT_TRUE(!e.Resultados[0].Restante || !e.Resultados[0].Restante->Aberto());

    const struct
    {
        const char *nome;
        std::function<void()> depois;
    } fechamentos[] = {
        {"outro comando", [&] { FDados->Executar(QStringLiteral("select 1 from rdb$database")); }},
        {"commit", [&] { FDados->Commit(); }},
        {"rollback", [&] { FDados->Rollback(); }},
    };
    for (const auto &f : fechamentos) {
        SCOPED_TRACE(f.nome);
        const TzExecucaoScript parcial = FDados->ExecutarScript(enorme);
        // value(0) yields an empty result when the list is empty, so this check fails cleanly
        // before the indexing on the next line.
        ASSERT_TRUE(parcial.Resultados.value(0).Restante);
        const std::shared_ptr<TzCursorConsulta> resto = parcial.Resultados[0].Restante;
        f.depois();
        EXPECT_FALSE(resto->Aberto());
        EXPECT_TRUE(resto->Interrompido());
        QList<QVariantList> nada;
        // An interrupted cursor can still be asked for rows: Ler returns 0 and does not throw.
        EXPECT_EQ(resto->Ler(nada, 10), 0);
    }
}

} // namespace
