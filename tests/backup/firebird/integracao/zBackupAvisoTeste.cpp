/*
 * Writes failure notices into real Firebird databases through TzBackupAviso::GravarErro and reads
 * them back with isql, so what is checked does not pass through the code that wrote it. Each test
 * creates its own database in FPasta, calls GravarErro, mostly through the Gravar shortcut, and
 * then compares the rows of WZJAVISO and WZJAVISODESTIN. Besides the stored rows, the tests cover
 * numbering, recipients, errors that reach the caller, the embedded engine and signal handlers.
 * After every test no Qt database connection may remain registered.
 */
#include "backup/firebird/zBackupAviso.h"
#include "platform/zSinaisFim.h"
#include "shared/zExcecao.h"
#include "tests/comum/zFirebirdTeste.h"

#include <QDateTime>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStringList>
#include <functional>

using namespace zFirebirdTeste;

namespace {

using Linha = QMap<QString, QString>;

// Lê linhas pelo isql em "set list on": um bloco "COLUNA valor" por linha, separados por brancos.
QList<Linha> Consultar(const QString &_ABanco, const QString &_ASelect)
{
    // The select comes without its semicolon, which is added here.
    const QString saida = Isql(_ABanco, QStringLiteral("set list on;\n") + _ASelect + QStringLiteral(";\n"));
    QList<Linha> linhas;
    Linha atual;
    for (const QString &bruta : saida.split(QLatin1Char('\n'))) {
        const QString l = bruta.trimmed();
        // A blank line closes the current record. Several in a row add nothing, because an empty
        // record is not appended.
        if (l.isEmpty()) {
            if (!atual.isEmpty())
                linhas << atual;
            atual.clear();
            continue;
        }
        // The cut is at the first space, so a value keeps its inner spaces: "DATAHORA 2024-01-02
        // 10:00:00" gives the key DATAHORA and the value "2024-01-02 10:00:00". A line with no
        // space becomes a key with an empty value.
        const qsizetype espaco = l.indexOf(QLatin1Char(' '));
        if (espaco < 0)
            atual.insert(l, QString());
        else
            atual.insert(l.left(espaco), l.mid(espaco).trimmed());
    }
    // The last record may end with the output, with no blank line after it.
    if (!atual.isEmpty())
        linhas << atual;
    return linhas;
}

// The order is by type and then number, and the tests compare lists in that order. A text with a
// line break would be split by Consultar into separate keys, so exact text comparison needs the
// hexadecimal form.
const QString Avisos =
    QStringLiteral("select TIPOWZJAVISO, NUMEROWZJAVISO, DATAHORA, ASSUNTO, CODIGOUSUARIO, NUMEROATENDIMENTO, "
                   "cast(TEXTOAVISO as varchar(2000)) as TEXTO from WZJAVISO order by TIPOWZJAVISO, NUMEROWZJAVISO");
const QString Destinos =
    QStringLiteral("select TIPOWZJAVISO, NUMEROWZJAVISO, CODIGOUSUARIO, DATAHORALEITURA from WZJAVISODESTIN "
                   "order by NUMEROWZJAVISO, CODIGOUSUARIO");

class AvisoFirebird : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EXIGIR_FIREBIRD();
        ASSERT_TRUE(FPasta.Valida());
    }
    void TearDown() override
    {
        // Nenhuma conexão fica para trás, com ou sem erro.
        EXPECT_TRUE(QSqlDatabase::connectionNames().isEmpty())
            << QSqlDatabase::connectionNames().join(QLatin1Char(',')).toStdString();
    }

    // Banco pelo servidor; devolve o caminho.
    QString NovoBanco(const QString &_ANome, bool _ADadosExemplo = true, const QString &_AExtra = {})
    {
        const QString caminho = FPasta.Caminho(_ANome);
        EXPECT_TRUE(CriarBancoErp(caminho, _ADadosExemplo));
        if (!_AExtra.isEmpty()) {
            // isql prints nothing when a script succeeds, so any output counts as an error. The
            // checks are EXPECT because ASSERT cannot be used in a function that returns a value.
            // The extra script brings its own commit.
            const QString saida = Isql(Conexao(caminho), _AExtra);
            EXPECT_TRUE(saida.trimmed().isEmpty()) << saida.toStdString();
        }
        return caminho;
    }

    // Goes through the local server with the test user. The defaults let a test give only what it
    // cares about, such as a wrong password.
    static void Gravar(const QString &_ACaminho, const QString &_ATitulo = QStringLiteral("Backup"),
                       const QString &_ATexto = QStringLiteral("Texto"), const QString &_ASenha = Senha())
    {
        TzBackupAviso::GravarErro(QStringLiteral("localhost"), QStringLiteral("3050"), _ACaminho, Usuario(), _ASenha,
                                  _ATitulo, _ATexto);
    }

    PastaBancos FPasta;
};

} // namespace

TEST_F(AvisoFirebird, GravaAvisoComTodasAsColunasEUmDestinoPorAdministrador)
{
    // A second user, 3, joins group 1, so the notice must reach more than one recipient.
    const QString banco = NovoBanco(QStringLiteral("erp.fdb"), true,
                                    QStringLiteral("insert into USUARIO values (3, 'GERENTE', 'Gerente');\n"
                                                   "insert into USUARIOGRUPOUSU values (3, 1);\ncommit;\n"));
    // The quotes, accents, line break and semicolon must be stored as plain data: the drop table
    // in the text may not run.
    const QString titulo = QStringLiteral("Falha no Backup: ação 'urgente'");
    const QString texto = QStringLiteral("Linha 1 com acentuação: é, ç, ã\r\nLinha 2; drop table WZJAVISO");
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-1);
    Gravar(banco, titulo, texto);
    const QDateTime depois = QDateTime::currentDateTime().addSecs(1);

    const QList<Linha> avisos = Consultar(Conexao(banco), Avisos);
    ASSERT_EQ(avisos.size(), 1);
    const Linha &a = avisos.constFirst();
    EXPECT_EQ(a.value("TIPOWZJAVISO"), "I");
    EXPECT_EQ(a.value("NUMEROWZJAVISO"), "1");
    EXPECT_EQ(a.value("CODIGOUSUARIO"), "0");
    EXPECT_EQ(a.value("NUMEROATENDIMENTO"), "<null>");
    // Only the first 19 characters are read, so fractions of a second are lost. The lower limit
    // drops its milliseconds too: 10:00:05.700 counts from 10:00:05.000.
    const QDateTime quando = QDateTime::fromString(a.value("DATAHORA").left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    EXPECT_TRUE(quando >= antes.addMSecs(-antes.time().msec()) && quando <= depois)
        << a.value("DATAHORA").toStdString();

    // Os textos chegam iguais, byte a byte em UTF-8 (o isql mostra octetos em hexadecimal).
    const Linha bytes =
        Consultar(Conexao(banco),
                  QStringLiteral("select cast(ASSUNTO as varchar(250) character set octets) as HA, "
                                 "cast(TEXTOAVISO as varchar(2000) character set octets) as HT from WZJAVISO"))
            .value(0);
    // toHex gives lowercase digits and isql shows uppercase, hence toUpper.
    EXPECT_EQ(bytes.value("HA"), QString::fromLatin1(titulo.toUtf8().toHex().toUpper()));
    EXPECT_EQ(bytes.value("HT"), QString::fromLatin1(texto.toUtf8().toHex().toUpper()));

    const QList<Linha> destinos = Consultar(Conexao(banco), Destinos);
    ASSERT_EQ(destinos.size(), 2);
    QStringList usuarios;
    for (const Linha &d : destinos) {
        EXPECT_EQ(d.value("TIPOWZJAVISO"), "I");
        EXPECT_EQ(d.value("NUMEROWZJAVISO"), "1");
        // An unread notice carries this fixed date, not null.
        EXPECT_EQ(d.value("DATAHORALEITURA"), "1899-12-30 00:00:00.0000");
        usuarios << d.value("CODIGOUSUARIO");
    }
    EXPECT_EQ(usuarios, (QStringList{"1", "3"})) << "só os do grupo Administrador";
}

TEST_F(AvisoFirebird, NumeroEhOMaiorDoTipoIMaisUm)
{
    struct Caso
    {
        // The name is also the database file name, so it must be unique among the cases.
        const char *nome;
        const char *existentes;
        QStringList numerosI; // números do tipo 'I' depois de dois avisos
    };
    const Caso casos[] = {
        {"vazio.fdb", "", {"1", "2"}},
        {"outros-tipos.fdb", "insert into WZJAVISO values ('X', 50, null, 'x', null, 0, null);\n", {"1", "2"}},
        {"com-buraco.fdb",
         "insert into WZJAVISO values ('I', 2, null, 'a', null, 0, null);\n"
         "insert into WZJAVISO values ('I', 7, null, 'b', null, 0, null);\n"
         "insert into WZJAVISO values ('X', 90, null, 'c', null, 0, null);\n",
         {"2", "7", "8", "9"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // With no rows to insert the script stays empty and NovoBanco does not run it; otherwise
        // the commit is added here once.
        const QString extra = *c.existentes ? QString::fromUtf8(c.existentes) + QStringLiteral("commit;\n") : QString();
        const QString banco = NovoBanco(QString::fromUtf8(c.nome), true, extra);
        Gravar(banco);
        // The second call must see the number taken by the first, so an empty table gives 1 and
        // then 2.
        Gravar(banco);
        QStringList numeros;
        for (const Linha &l : Consultar(Conexao(banco), Avisos))
            if (l.value("TIPOWZJAVISO") == "I")
                numeros << l.value("NUMEROWZJAVISO");
        EXPECT_EQ(numeros, c.numerosI);
        QStringList destinos;
        for (const Linha &l : Consultar(Conexao(banco), Destinos))
            destinos << l.value("NUMEROWZJAVISO");
        // Rows inserted by the script have no recipients, so only the last two numbers are
        // expected: {2, 7, 8, 9} leaves {8, 9}.
        EXPECT_EQ(destinos, c.numerosI.mid(c.numerosI.size() - 2)) << "um destino (SYSDBA) por aviso novo";
    }
}

TEST_F(AvisoFirebird, SemAdministradoresGravaOAvisoSemDestinos)
{
    // The group is named 'Administradores', which only begins with the expected name, so its
    // member must not be taken as a recipient.
    const QString banco = NovoBanco(QStringLiteral("sem-admin.fdb"), false,
                                    QStringLiteral("insert into GRUPOUSUARIO values (1, 'Administradores');\n"
                                                   "insert into USUARIO values (1, 'SYSDBA', 'x');\n"
                                                   "insert into USUARIOGRUPOUSU values (1, 1);\ncommit;\n"));
    Gravar(banco);
    EXPECT_EQ(Consultar(Conexao(banco), Avisos).size(), 1);
    EXPECT_TRUE(Consultar(Conexao(banco), Destinos).isEmpty());
}

TEST_F(AvisoFirebird, FalhaDeConexaoOuComandoChegaAQuemChama)
{
    const QString banco = NovoBanco(QStringLiteral("erp.fdb"));
    struct Caso
    {
        const char *nome;
        std::function<void()> chamar;
        const char *trecho; // parte do erro do Firebird
    };
    const QString inexistente = FPasta.Caminho(QStringLiteral("nao-existe.fdb"));
    // The lambdas delay each call until the loop, where the exception can be caught. Only one case
    // points at a missing file; the other three use the good database with a wrong password or
    // port.
    const Caso casos[] = {
        {"senha errada", [&] { Gravar(banco, "t", "m", QStringLiteral("senha-errada")); }, "password"},
        {"banco inexistente", [&] { Gravar(inexistente); }, "nao-existe.fdb"},
        {"porta sem servidor",
         [&] { TzBackupAviso::GravarErro("127.0.0.1", "1", banco, Usuario(), Senha(), "t", "m"); }, "127.0.0.1"},
        {"porta que não é número",
         [&] { TzBackupAviso::GravarErro("localhost", "30x", banco, Usuario(), Senha(), "t", "m"); },
         "Porta inválida: 30x"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        try {
            c.chamar();
            // This records the failure without throwing, so the remaining cases still run.
            ADD_FAILURE() << "não falhou";
        } catch (const EzErro &e) {
            EXPECT_TRUE(e.Mensagem().contains(QString::fromUtf8(c.trecho), Qt::CaseInsensitive))
                << e.Mensagem().toStdString();
            EXPECT_FALSE(e.Mensagem().contains(Senha())) << "a senha não aparece no erro";
        }
        // Checked after each case, because TearDown alone would not tell which call left a
        // connection open.
        EXPECT_TRUE(QSqlDatabase::connectionNames().isEmpty());
    }
    // None of the failed calls may have left a notice in the good database.
    EXPECT_TRUE(Consultar(Conexao(banco), Avisos).isEmpty());
}

TEST_F(AvisoFirebird, TabelaAusenteFalhaEPassosAnterioresFicamGravados)
{
    // Sem WZJAVISO: falha já no primeiro comando.
    const QString semAviso = NovoBanco(QStringLiteral("sem-aviso.fdb"), true,
                                       QStringLiteral("drop table WZJAVISODESTIN;\ndrop table WZJAVISO;\ncommit;\n"));
    EXPECT_THROW(Gravar(semAviso), EzErro);

    // Sem WZJAVISODESTIN: o aviso já confirmado fica, sem destinatários.
    const QString semDestino =
        NovoBanco(QStringLiteral("sem-destino.fdb"), true, QStringLiteral("drop table WZJAVISODESTIN;\ncommit;\n"));
    // A try block is used here, not EXPECT_THROW, because the message must name the missing table.
    try {
        Gravar(semDestino);
        ADD_FAILURE() << "não falhou";
    } catch (const EzErro &e) {
        EXPECT_TRUE(e.Mensagem().contains(QStringLiteral("WZJAVISODESTIN"), Qt::CaseInsensitive))
            << e.Mensagem().toStdString();
    }
    const QList<Linha> avisos = Consultar(Conexao(semDestino), Avisos);
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_EQ(avisos.constFirst().value("NUMEROWZJAVISO"), "1");
}

TEST_F(AvisoFirebird, BancoAbertoPeloMotorEmbutidoSemServidor)
{
    const QString caminho = FPasta.Caminho(QStringLiteral("embutido.fdb"));
    // Created without the sample data, so the script below adds the single administrator that
    // explains the one recipient expected at the end.
    ASSERT_TRUE(CriarBancoErp(caminho, false, true));
    ASSERT_TRUE(Isql(caminho, QStringLiteral("insert into GRUPOUSUARIO values (1, 'Administrador');\n"
                                             "insert into USUARIO values (1, 'SYSDBA', 'x');\n"
                                             "insert into USUARIOGRUPOUSU values (1, 1);\ncommit;\n"))
                    .trimmed()
                    .isEmpty());
    // Empty host and port select the embedded engine. The same plain path is used for isql,
    // without Conexao, so no step goes through the server.
    TzBackupAviso::GravarErro(QString(), QString(), caminho, Usuario(), Senha(), QStringLiteral("Embutido"),
                              QStringLiteral("Sem servidor"));
    const QList<Linha> avisos = Consultar(caminho, Avisos);
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_EQ(avisos.constFirst().value("ASSUNTO"), "Embutido");
    EXPECT_EQ(Consultar(caminho, Destinos).size(), 1);
}

TEST_F(AvisoFirebird, DepoisDeConectarOsSinaisDeFimContinuamDoPrograma)
{
    const QString banco = NovoBanco(QStringLiteral("sinais.fdb"));
    zSinaisFim::Instalar();
    ASSERT_TRUE(zSinaisFim::Instalado());
    {
        // A biblioteca cliente troca os tratadores ao conectar: sem tomá-los de volta, SIGTERM
        // só fecharia as conexões e a execução seguiria.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("direta"));
        db.setHostName(QStringLiteral("localhost"));
        db.setDatabaseName(banco);
        db.setUserName(Usuario());
        db.setPassword(Senha());
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        // This holds up the rest of the test: if connecting did not displace the handlers, the
        // final check would prove nothing about Gravar.
        EXPECT_FALSE(zSinaisFim::Instalado()) << "a biblioteca não trocou mais os tratadores";
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("direta"));
    // The handlers are put back first, so Gravar starts with them installed and the check after it
    // shows the state Gravar itself leaves.
    zSinaisFim::Reinstalar();
    Gravar(banco);
    EXPECT_TRUE(zSinaisFim::Instalado());
    EXPECT_EQ(zSinaisFim::Recebido(), 0);
}
