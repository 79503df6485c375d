/*
 * Pins down the texts a gbak run is built from and judged by, without ever starting gbak. A
 * connection goes in and the backup file name, the name for the set-aside database, the command
 * lines and the credentials come out; captured output goes in and a failure text comes out. Each
 * command exists in two forms, one to show with the password masked and one to run without it,
 * while the password itself travels in the process environment. The comparisons are exact, down to
 * double spaces and CRLF, so a change in spacing or option order fails here.
 */
#include "backup/firebird/zBackupGbakComandos.h"
#include "platform/zProcessos.h"

#include <gtest/gtest.h>

namespace {

// Reads the literal as UTF-8, so accented expected texts compare equal whatever the platform's
// 8-bit encoding is.
QString T(const char *_ATexto) { return QString::fromUtf8(_ATexto); }

// ---- Nome do arquivo de backup ----

struct CasoNome
{
    // May carry options after the path, since the function under test receives the whole
    // connection text and cuts it itself.
    const char *conexao;
    // Goes in front of "Firebird/" as it stands, so it has to bring its own trailing slash; when
    // empty, the result is a relative path.
    const char *destino;
    const char *esperado;
};

// Lets gtest print the connection of a failing case instead of the raw bytes of the struct.
std::ostream &operator<<(std::ostream &_AS, const CasoNome &_AC) { return _AS << '"' << _AC.conexao << '"'; }

class NomeBackupFirebird : public ::testing::TestWithParam<CasoNome>
{
};

TEST_P(NomeBackupFirebird, DaConexao)
{
    // First row traced: the text is cut at the first blank, leaving
    // Servidor/3050:C:\dados\base.fdb; the .fdb is dropped and each slash, backslash and colon
    // becomes "_", giving Servidor_3050_C__dados_base, where the double underscore comes from
    // ":\". Then .FBK is appended.
    const CasoNome c = GetParam();
    EXPECT_EQ(NomeArquivoBackupFirebird(T(c.conexao), T(c.destino)), T(c.esperado)) << c.conexao;
}

// The source extension picks the new one: .gdb in either case gives .GBK, and the other rows give
// .FBK. Two different connections can end in the same name, because whatever follows the first
// blank is lost, as with "/meus dados/base.fdb" and any other path starting with "/meus ".
INSTANTIATE_TEST_SUITE_P(
    Conexoes, NomeBackupFirebird,
    ::testing::Values(CasoNome{"Servidor/3050:C:\\dados\\base.fdb -USER SYSDBA", "/b/",
                               "/b/Firebird/Servidor_3050_C__dados_base.FBK"},
                      CasoNome{"localhost/3050:/dados/base.fdb -USER SYSDBA -PAS segredo", "/b/",
                               "/b/Firebird/localhost_3050__dados_base.FBK"},
                      CasoNome{"/dados/antigo.gdb", "/b/", "/b/Firebird/_dados_antigo.GBK"},
                      CasoNome{"/dados/ANTIGO.GDB -USER SYSDBA", "/b/", "/b/Firebird/_dados_ANTIGO.GBK"},
                      // Extensão de tamanho diferente de 3 letras fica no nome.
                      CasoNome{"/dados/base.fb", "/b/", "/b/Firebird/_dados_base.fb.FBK"},
                      CasoNome{"/dados/base.fdb2", "/b/", "/b/Firebird/_dados_base.fdb2.FBK"},
                      CasoNome{"srv:Malvero -USER SYSDBA", "/b/", "/b/Firebird/srv_Malvero.FBK"},
                      // O nome para no primeiro branco, também o do caminho.
                      CasoNome{"/meus dados/base.fdb -USER SYSDBA", "/b/", "/b/Firebird/_meus.FBK"},
                      // O ponto do endereço não é extensão de 3 letras.
                      CasoNome{"10.0.0.1/3050:/d/base -USER u", "/b/", "/b/Firebird/10.0.0.1_3050__d_base.FBK"},
                      // Senha sem usuário: o branco antes de -PAS corta do mesmo jeito.
                      CasoNome{"/d/x.fdb -PAS s.e.g", "/b/", "/b/Firebird/_d_x.FBK"},
                      CasoNome{"/d/x.fdb", "", "Firebird/_d_x.FBK"}));

// ---- Nome da base velha ----

TEST(NomeBaseVelha, PrimeiroFdbDeQualquerCaixa)
{
    // Only the first ".fdb" is replaced, by "velho.fdb" in lower case, even when it sits in a
    // folder name. A path without ".fdb" comes back unchanged, so a caller must treat a result
    // equal to its input as "no other name available" and not move the database onto itself.
    const struct
    {
        const char *base, *velha;
    } casos[] = {
        {"/dados/base.fdb", "/dados/basevelho.fdb"},
        {"/dados/BASE.FDB", "/dados/BASEvelho.fdb"},
        {"/d.fdb/base.fdb", "/dvelho.fdb/base.fdb"},
        {"/dados/base.gdb", "/dados/base.gdb"},
        {"", ""},
    };
    for (const auto &c : casos)
        EXPECT_EQ(NomeBaseVelha(T(c.base)), T(c.velha)) << c.base;
}

// ---- Linhas do gbak ----

struct CasoComando
{
    // Also becomes the gtest case name through the lambda at the end of the table, so it must be
    // unique and made of letters, digits or underscores.
    const char *nome;
    TzConexaoGbak conexao;
    const char *backup;
    // The shown forms start with "gbak" and carry the mask after -PAS; the executed forms have
    // neither the program name nor -PAS.
    const char *exibidaBackup;
    const char *executadaBackup;
    const char *exibidaRestore;
    const char *executadaRestore;
    // The password after the fallback has been applied, which is what ISC_PASSWORD must hold.
    const char *senhaAmbiente;
};

std::ostream &operator<<(std::ostream &_AS, const CasoComando &_AC) { return _AS << _AC.nome; }

// Stands in when the connection has no password. It differs from every password, user and path in
// the tables, so a test can tell the fallback from a given password, and the "not contained"
// checks cannot match by accident.
const QString SenhaPadrao = QStringLiteral("padrao!");

class ComandosGbak : public ::testing::TestWithParam<CasoComando>
{
};

TEST_P(ComandosGbak, BackupERestore)
{
    const CasoComando c = GetParam();
    // Both commands are built from the same connection and backup file, so one row covers the
    // round trip and shows that both resolve user and password alike.
    const TzComandoGbak b = ComandoBackupGbak(c.conexao, T(c.backup), SenhaPadrao);
    const TzComandoGbak r = ComandoRestoreGbak(c.conexao, T(c.backup), SenhaPadrao);
    EXPECT_EQ(b.Programa, QStringLiteral("gbak"));
    EXPECT_EQ(b.Exibicao, T(c.exibidaBackup));
    EXPECT_EQ(b.Parametros, T(c.executadaBackup));
    EXPECT_EQ(r.Exibicao, T(c.exibidaRestore));
    EXPECT_EQ(r.Parametros, T(c.executadaRestore));
    // The password checks run on both commands, since the restore line is assembled in a different
    // order from the backup line. They need a non-empty password: a QString contains the empty
    // string, so an empty Senha would fail them.
    for (const TzComandoGbak *l : {&b, &r}) {
        EXPECT_EQ(l->Senha, T(c.senhaAmbiente));
        EXPECT_FALSE(l->Parametros.contains(l->Senha)) << "senha na linha executada";
        EXPECT_FALSE(l->Exibicao.contains(l->Senha)) << "senha na linha exibida";
        // The options are where the password reaches the process; with -PAS gone from the executed
        // line, losing this variable would leave gbak without a password.
        const TzOpcoesProcesso o = l->Opcoes();
        EXPECT_EQ(o.ambiente.value(QStringLiteral("ISC_PASSWORD")), l->Senha);
        // Entrada vazia e fechada: uma pergunta do gbak não fica esperando.
        ASSERT_TRUE(o.entrada.has_value());
        // Present but empty differs from absent: the ASSERT before it makes sure there is a value
        // to dereference, and this line that nothing is written to gbak's input.
        EXPECT_TRUE(o.entrada->isEmpty());
    }
    // O Firebird 3 recusa uma chave repetida.
    for (const TzComandoGbak *l : {&b, &r})
        EXPECT_EQ(zProcessos::DividirLinhaComando(l->Parametros).count(QStringLiteral("-v")), 1)
            << l->Parametros.toStdString();
}

// What the connection supplies stays next to the connection text, and what it lacks is appended
// after the last path: with no user and no password, "-USER SYSDBA" and then "-PAS ******" come
// behind it. The backup report is the backup file plus ".log", while the restore report is the
// database path plus ".log" without the server, so srv/3050:/dados/base.fdb reports to
// /dados/base.fdb.log.
INSTANTIATE_TEST_SUITE_P(
    Quadros, ComandosGbak,
    ::testing::Values(
        CasoComando{
            "ComUsuarioESenha",
            {"srv", "3050", "/dados/base.fdb", "SYSDBA", "segredo"},
            "/b/Firebird/x.FBK",
            "gbak -Backup -z srv/3050:/dados/base.fdb -USER SYSDBA -PAS ****** \"/b/Firebird/x.FBK\"  -v -y "
            "/b/Firebird/x.FBK.log",
            "-Backup -z srv/3050:/dados/base.fdb -USER SYSDBA \"/b/Firebird/x.FBK\"  -v -y /b/Firebird/x.FBK.log",
            "gbak -c \"/b/Firebird/x.FBK\" srv/3050:/dados/base.fdb -USER SYSDBA -PAS ******  -v -y "
            "/dados/base.fdb.log",
            "-c \"/b/Firebird/x.FBK\" srv/3050:/dados/base.fdb -USER SYSDBA  -v -y /dados/base.fdb.log",
            "segredo"},
        CasoComando{
            "SemUsuarioESemSenha",
            {"", "", "/dados/base.fdb", "", ""},
            "/b/Firebird/x.FBK",
            "gbak -Backup -z /dados/base.fdb \"/b/Firebird/x.FBK\"  -USER SYSDBA  -PAS ******  -v -y "
            "/b/Firebird/x.FBK.log",
            "-Backup -z /dados/base.fdb \"/b/Firebird/x.FBK\"  -USER SYSDBA  -v -y /b/Firebird/x.FBK.log",
            "gbak -c \"/b/Firebird/x.FBK\" /dados/base.fdb  -USER SYSDBA  -PAS ******  -v -y /dados/base.fdb.log",
            "-c \"/b/Firebird/x.FBK\" /dados/base.fdb  -USER SYSDBA  -v -y /dados/base.fdb.log",
            "padrao!"},
        CasoComando{
            "UsuarioSemSenha",
            {"srv", "", "/d/b.fdb", "ana", ""},
            "/b/Firebird/x.FBK",
            "gbak -Backup -z srv:/d/b.fdb -USER ana \"/b/Firebird/x.FBK\"  -PAS ******  -v -y /b/Firebird/x.FBK.log",
            "-Backup -z srv:/d/b.fdb -USER ana \"/b/Firebird/x.FBK\"  -v -y /b/Firebird/x.FBK.log",
            "gbak -c \"/b/Firebird/x.FBK\" srv:/d/b.fdb -USER ana  -PAS ******  -v -y /d/b.fdb.log",
            "-c \"/b/Firebird/x.FBK\" srv:/d/b.fdb -USER ana  -v -y /d/b.fdb.log",
            "padrao!"},
        CasoComando{
            "SenhaSemUsuario",
            {"srv", "", "/d/b.fdb", "", "s3"},
            "/b/Firebird/x.FBK",
            "gbak -Backup -z srv:/d/b.fdb -PAS ****** \"/b/Firebird/x.FBK\"  -USER SYSDBA  -v -y /b/Firebird/x.FBK.log",
            "-Backup -z srv:/d/b.fdb \"/b/Firebird/x.FBK\"  -USER SYSDBA  -v -y /b/Firebird/x.FBK.log",
            "gbak -c \"/b/Firebird/x.FBK\" srv:/d/b.fdb -PAS ******  -USER SYSDBA  -v -y /d/b.fdb.log",
            "-c \"/b/Firebird/x.FBK\" srv:/d/b.fdb  -USER SYSDBA  -v -y /d/b.fdb.log",
            "s3"},
        // Destino com branco: o relatório vai entre aspas, senão seria partido em dois argumentos.
        CasoComando{
            "DestinoComBranco",
            {"srv", "", "/d/b.fdb", "SYSDBA", "s3"},
            "/meus backups/Firebird/x.FBK",
            "gbak -Backup -z srv:/d/b.fdb -USER SYSDBA -PAS ****** \"/meus backups/Firebird/x.FBK\"  -v -y "
            "\"/meus backups/Firebird/x.FBK.log\"",
            "-Backup -z srv:/d/b.fdb -USER SYSDBA \"/meus backups/Firebird/x.FBK\"  -v -y "
            "\"/meus backups/Firebird/x.FBK.log\"",
            "gbak -c \"/meus backups/Firebird/x.FBK\" srv:/d/b.fdb -USER SYSDBA -PAS ******  -v -y /d/b.fdb.log",
            "-c \"/meus backups/Firebird/x.FBK\" srv:/d/b.fdb -USER SYSDBA  -v -y /d/b.fdb.log",
            "s3"}),
    [](const ::testing::TestParamInfo<CasoComando> &_AInfo) { return std::string(_AInfo.param.nome); });

// Splits the finished line back into arguments, because a line can look right and still break
// apart. "/meus b/x.FBK" and its ".log" must each return as one argument with the quotes gone, and
// the doubled spaces must not produce empty arguments.
TEST(ComandosGbak, ArgumentosExecutados)
{
    const TzConexaoGbak c{"srv", "3050", "/dados/base.fdb", "SYSDBA", "segredo"};
    EXPECT_EQ(
        zProcessos::DividirLinhaComando(ComandoBackupGbak(c, QStringLiteral("/meus b/x.FBK"), SenhaPadrao).Parametros),
        QStringList({"-Backup", "-z", "srv/3050:/dados/base.fdb", "-USER", "SYSDBA", "/meus b/x.FBK", "-v", "-y",
                     "/meus b/x.FBK.log"}));
}

// User and password fall back independently: "ana" without a password gets the default password,
// and "s3" without a user goes with SYSDBA.
TEST(ComandosGbak, CredenciaisSaoAsQueOGbakUsa)
{
    const struct
    {
        TzConexaoGbak conexao;
        const char *usuario;
        const char *senha;
    } casos[] = {
        {{"srv", "", "/d/b.fdb", "ana", "s3"}, "ana", "s3"},
        {{"srv", "", "/d/b.fdb", "ana", ""}, "ana", "padrao!"},
        {{"", "", "/d/b.fdb", "", ""}, "SYSDBA", "padrao!"},
        {{"srv", "", "/d/b.fdb", "", "s3"}, "SYSDBA", "s3"},
    };
    for (const auto &c : casos) {
        const TzCredenciaisGbak r = CredenciaisGbak(c.conexao, SenhaPadrao);
        EXPECT_EQ(r.Usuario, T(c.usuario)) << c.conexao.Texto(false).toStdString();
        EXPECT_EQ(r.Senha, T(c.senha)) << c.conexao.Texto(false).toStdString();
        // Ties the credentials to the backup command, so that code connecting with CredenciaisGbak
        // uses the same password as gbak even if one of the two rules changes.
        EXPECT_EQ(r.Senha, ComandoBackupGbak(c.conexao, QStringLiteral("/b/x.FBK"), SenhaPadrao).Senha);
    }
}

// ---- Gerenciador de serviços ----

TEST(ComandosGbakServico, SoParaEstaMaquinaComABaseSemServidor)
{
    // The service is named host, optional "/port", then ":service_mgr", and an IPv6 address gets
    // brackets: "::1" with port 3051 gives [::1]/3051:service_mgr. The database follows without a
    // server, as a path or an alias such as "erp". "LocalHost" shows that case is ignored,
    // "localhost.exemplo" that a matching prefix is not enough, and the empty server that a direct
    // path does not count as this machine's server.
    const struct
    {
        TzConexaoGbak conexao;
        bool local;
        // Null when the row only tests whether the server is local; restore is then not read
        // either, so a row fills both or neither.
        const char *backup;
        const char *restore;
    } casos[] = {
        {{"localhost", "3050", "/d/b.fdb", "SYSDBA", "s3"},
         true,
         "-Backup -z -se localhost/3050:service_mgr /d/b.fdb -USER SYSDBA \"/b/x.FBK\"  -v",
         "-c -se localhost/3050:service_mgr \"/b/x.FBK\" /d/b.fdb -USER SYSDBA  -v"},
        {{"127.0.0.1", "", "/d/b.fdb", "", ""},
         true,
         "-Backup -z -se 127.0.0.1:service_mgr /d/b.fdb \"/b/x.FBK\"  -USER SYSDBA  -v",
         "-c -se 127.0.0.1:service_mgr \"/b/x.FBK\" /d/b.fdb  -USER SYSDBA  -v"},
        {{"::1", "3051", "erp", "ana", ""},
         true,
         "-Backup -z -se [::1]/3051:service_mgr erp -USER ana \"/b/x.FBK\"  -v",
         "-c -se [::1]/3051:service_mgr \"/b/x.FBK\" erp -USER ana  -v"},
        {{"LocalHost", "", "/d/b.fdb", "SYSDBA", ""}, true, nullptr, nullptr},
        {{"srv", "3050", "/d/b.fdb", "SYSDBA", ""}, false, nullptr, nullptr},
        {{"", "", "/d/b.fdb", "SYSDBA", ""}, false, nullptr, nullptr},
        {{"localhost.exemplo", "", "/d/b.fdb", "SYSDBA", ""}, false, nullptr, nullptr},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.conexao.Texto(false).toStdString());
        EXPECT_EQ(ServidorDestaMaquina(c.conexao), c.local);
        // Must come before the commands are compared, because T() would receive a null pointer
        // from these rows.
        if (!c.backup)
            continue;
        const TzComandoGbak b = ComandoBackupGbakServico(c.conexao, QStringLiteral("/b/x.FBK"), SenhaPadrao);
        const TzComandoGbak r = ComandoRestoreGbakServico(c.conexao, QStringLiteral("/b/x.FBK"), SenhaPadrao);
        EXPECT_EQ(b.Parametros, T(c.backup));
        EXPECT_EQ(r.Parametros, T(c.restore));
        for (const TzComandoGbak *l : {&b, &r}) {
            EXPECT_EQ(l->Senha, c.conexao.Senha.isEmpty() ? SenhaPadrao : c.conexao.Senha);
            EXPECT_FALSE(l->Exibicao.contains(l->Senha));
            // The mask has to be there as well: its presence proves that the shown line still
            // tells the reader a password is in use, which the absence of the password alone would
            // not.
            EXPECT_TRUE(l->Exibicao.contains(MascaraSenhaGbak));
            // O -y seria gravado pelo servidor, com o usuário dele.
            EXPECT_FALSE(zProcessos::DividirLinhaComando(l->Parametros).contains(QStringLiteral("-y")));
        }
    }
}

TEST(ComandosGbakServico, SemAUltimaMensagemEFalha)
{
    // The last line is what counts. Both closing messages contain "finishing", so that word alone
    // cannot tell a backup from a restore, and both end in a blank that the check has to tolerate.
    const QString backup = QStringLiteral("gbak:writing data for table ITENS \r\n"
                                          "gbak:closing file, committing, and finishing. 7168 bytes written ");
    const QString restore =
        QStringLiteral("gbak:   370000 records restored \r\ngbak:finishing, closing, and going home ");
    EXPECT_TRUE(FaltaConclusaoGbakServico(backup, false).isEmpty());
    EXPECT_TRUE(FaltaConclusaoGbakServico(restore, true).isEmpty());
    // O restore de um backup cortado para no meio, sem erro.
    EXPECT_TRUE(FaltaConclusaoGbakServico(QStringLiteral("gbak:   370000 records restored "), true)
                    .contains(QStringLiteral("o restore não foi até o fim")));
    // Swapping the operation must report a missing conclusion, which proves the flag selects the
    // message looked for; with no output at all the run counts as unfinished too.
    EXPECT_FALSE(FaltaConclusaoGbakServico(backup, true).isEmpty());
    EXPECT_FALSE(FaltaConclusaoGbakServico(restore, false).isEmpty());
    EXPECT_FALSE(FaltaConclusaoGbakServico(QString(), false).isEmpty());
}

// ---- Textos de falha ----

TEST(FalhaGbak, Texto)
{
    // The parts are joined by CRLF in a fixed order: operation, code, connection, log. The caller
    // passes the connection text ready, and a negative code is printed with its sign.
    EXPECT_EQ(TextoFalhaGbak(QStringLiteral("Restore"), 1, QStringLiteral("srv:/d/b.fdb -USER SYSDBA"),
                             QStringLiteral("l1\r\nl2")),
              QStringLiteral("Restore:\r\nError cod: 1\r\nsrv:/d/b.fdb -USER SYSDBA\r\nl1\r\nl2"));
    EXPECT_EQ(TextoFalhaGbak(QStringLiteral("Backup"), -2, QStringLiteral("x"), QStringLiteral("y")),
              QStringLiteral("Backup:\r\nError cod: -2\r\nx\r\ny"));
}

TEST(FalhaGbak, LogDaSaidaOuDoRelatorio)
{
    QStringList quinze;
    for (int i = 1; i <= 15; ++i)
        quinze << QStringLiteral("gbak:linha %1").arg(i);
    // The captured output wins and the report is read only when it is empty. Report lines are
    // rejoined with CRLF and the final line break is dropped. A report made only of blanks, tabs
    // and line breaks counts as empty and leads to the fixed "não Encontrado" text, the same as no
    // report.
    const struct
    {
        QString saida, relatorio, esperado;
    } casos[] = {
        {QStringLiteral("gbak: ERROR:x\r\ngbak:Exiting"), QStringLiteral("outra coisa"),
         QStringLiteral("gbak: ERROR:x\r\ngbak:Exiting")},
        {QString(),
         QStringLiteral("gbak:gbak version LI-V3.0.11.33637\ngbak: ERROR:Your user name and password are not defined.\n"
                        "gbak:Exiting before completion due to errors\n"),
         QStringLiteral("gbak:gbak version LI-V3.0.11.33637\r\ngbak: ERROR:Your user name and password are not "
                        "defined.\r\ngbak:Exiting before completion due to errors")},
        // Relatório longo: só o fim, onde o gbak parou.
        {QString(), quinze.join(QLatin1Char('\n')), quinze.mid(5).join(QStringLiteral("\r\n"))},
        {QString(), QStringLiteral(" \n\r\n\t\n"), QStringLiteral("gbak.exe não Encontrado.")},
        {QString(), QString(), QStringLiteral("gbak.exe não Encontrado.")},
    };
    for (const auto &c : casos)
        EXPECT_EQ(LogFalhaGbak(c.saida, c.relatorio), c.esperado) << c.relatorio.toStdString();
}

} // namespace
