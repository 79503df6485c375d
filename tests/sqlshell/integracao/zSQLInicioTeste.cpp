#include "sqlshell/zSQLInicio.h"
#include "shared/zExcecao.h"
#include "sqlshell/framework/zDMConexao.h"
#include "sqlshell/framework/zDMDBXDataModel.h"
#include "sqlshell/framework/zDMDireitoUsuario.h"
#include "sqlshell/framework/zDMImage.h"
#include "sqlshell/framework/zDMSQLDataSet.h"
#include "sqlshell/framework/zFrmSQL.h"
#include "sqlshell/zFrmSQLSplash_U.h"
#include "tests/comum/DialogosRoteiro.h"
#include "tests/comum/zTesteUtil.h"
#include "tests/sqlshell/integracao/zZSQLTeste.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlDatabase>
#include <QTimer>
#include <memory>

using namespace zFirebirdTeste;
using namespace zZSQLTeste;

namespace {

// Taken from the program's own constant, so the expected dialog text follows any change of
// wording.
const QString Recusa = QString::fromUtf8(MensagemSemDireito);

class Partida : public ComDialogos
{
protected:
    void SetUp() override
    {
        ComDialogos::SetUp();
        EXIGIR_FIREBIRD();
        ASSERT_TRUE(FPasta.Valida());
    }
    void TearDown() override
    {
        // Runs even when the test has already shut the program down or a start ended in an
        // exception, so FinalizarZSQL has to cope with a repeated call and a half-finished start.
        FinalizarZSQL();
        ComDialogos::TearDown();
        // Nenhuma conexão fica para trás.
        EXPECT_TRUE(QSqlDatabase::connectionNames().isEmpty())
            << QSqlDatabase::connectionNames().join(QLatin1Char(',')).toStdString();
    }

    QString NovoBanco(const QString &_AExtra = {})
    {
        const QString caminho = FPasta.Caminho(QStringLiteral("erp.fdb"));
        // EXPECT is used because ASSERT contains a plain return, which does not compile in a
        // function that returns a value.
        EXPECT_TRUE(CriarBancoErp(caminho));
        if (!_AExtra.isEmpty())
            Sql(caminho, _AExtra);
        return caminho;
    }

    // Partida com os log-ins dados; devolve o que IniciarZSQL devolveu.
    static bool Iniciar(QList<std::optional<TzDadosLogin>> _ALogins)
    {
        // The answers must stay alive until IniciarZSQL returns. They are used in order, one per
        // log-in attempt, and std::nullopt stands for cancelling the dialog.
        TzRespostasLogin respostas(std::move(_ALogins));
        return IniciarZSQL();
    }

    // Depois de um log-in que não entrou: só os três primeiros passos aconteceram.
    static void SoAteOLogin()
    {
        EXPECT_TRUE(zDMImage);
        EXPECT_TRUE(zFrmSQLSplash);
        ASSERT_TRUE(zDMConexao);
        // The connection module exists because the log-in needs it, but it must not be left open
        // after a failure.
        EXPECT_FALSE(zDMConexao->Conexao().isOpen());
        EXPECT_FALSE(zDMSQLDataSet);
        EXPECT_FALSE(zDMDBXDataModel);
        EXPECT_FALSE(zDMDireitoUsuario);
        EXPECT_FALSE(zFrmSQL);
    }

    PastaBancos FPasta;
};

// Quem entra e quem é recusado. Cada usuário do Firebird tem (ou não) cadastro no ERP, grupo
// e nível do direito "dirnzSQL".
TEST_F(Partida, SoAdministradoresEUsuariosComNivel8ChegamAJanela)
{
    const QString banco = NovoBanco();
    const QString conexao = Conexao(banco);
    struct Caso
    {
        const char *nome;
        bool cadastrado;
        int grupo;           // 0: nenhum; 1 Administrador; 2 Vendas
        const char *direito; // nome do direito
        const char *nivel;   // nullptr: sem a linha
        bool entra;
    };
    // ADM enters with level 1 because group 1 is enough, and AUTSEMGRUPO enters with no group
    // because level 8 is enough. NIVEL9 shows that the level must be 8 and not merely at least 8,
    // and MAIUSCULA that the name of the right is case-sensitive. FORA can log in to Firebird but
    // has no row in USUARIO.
    const Caso casos[] = {
        {"ADM", true, 1, "dirnzSQL", "1", true},          {"AUT", true, 2, "dirnzSQL", "8", true},
        {"AUTSEMGRUPO", true, 0, "dirnzSQL", "8", true},  {"NIVEL1", true, 2, "dirnzSQL", "1", false},
        {"NIVEL9", true, 0, "dirnzSQL", "9", false},      {"NIVELA", true, 2, "dirnzSQL", "A", false},
        {"SEMDIREITO", true, 2, nullptr, nullptr, false}, {"OUTRODIREITO", true, 2, "dirnzOutro", "8", false},
        {"MAIUSCULA", true, 2, "DIRNZSQL", "8", false},   {"FORA", false, 0, nullptr, nullptr, false},
    };
    // Keeps the Firebird users alive until the log-ins below are done. One is added per case,
    // before the continue, so usuarios[i] always belongs to casos[i].
    std::vector<std::unique_ptr<TzUsuarioFirebird>> usuarios;
    QString sql;
    int codigo = 10;
    for (const Caso &c : casos) {
        usuarios.push_back(std::make_unique<TzUsuarioFirebird>(conexao, QString::fromLatin1(c.nome)));
        // Advances for unregistered users too, so the codes follow the position in the table: ADM
        // gets 11, AUT 12.
        ++codigo;
        if (!c.cadastrado)
            continue;
        // Uses the name held by the user object, the same one given at log-in, so that the row and
        // the session match.
        sql += QStringLiteral("insert into USUARIO values (%1, '%2', 'Teste');\n")
                   .arg(codigo)
                   .arg(usuarios.back()->Nome());
        if (c.grupo)
            sql += QStringLiteral("insert into USUARIOGRUPOUSU values (%1, %2);\n").arg(codigo).arg(c.grupo);
        if (c.nivel)
            sql += QStringLiteral("insert into DIREITOUSUARIO values (%1, '%2', '%3');\n")
                       .arg(codigo)
                       .arg(QString::fromLatin1(c.direito), QString::fromLatin1(c.nivel));
    }
    // The program reads these rows over its own connection, so they must be committed before the
    // first start.
    Sql(banco, sql + QStringLiteral("commit;\n"));

    for (size_t i = 0; i < std::size(casos); ++i) {
        const Caso &c = casos[i];
        SCOPED_TRACE(c.nome);
        // Only refused users get a queued reply; one who enters must see no dialog.
        if (!c.entra)
            Roteiro().Responder(zDialogos::Botao::Ok, Recusa);
        const bool janela = Iniciar({Login(banco, usuarios[i]->Nome(), usuarios[i]->Senha())});
        EXPECT_EQ(janela, c.entra);
        EXPECT_EQ(bool(zFrmSQL), c.entra);
        // A recusa vem depois de criados todos os módulos.
        EXPECT_TRUE(zDMSQLDataSet && zDMDBXDataModel && zDMDireitoUsuario);
        if (!c.entra) {
            ASSERT_EQ(Roteiro().mensagens.size(), 1);
            const zDialogos::Mensagem &m = Roteiro().mensagens.constFirst();
            EXPECT_EQ(m.texto, Recusa);
            EXPECT_EQ(m.tipo, zDialogos::Tipo::Aviso);
            EXPECT_EQ(m.botoes, QList<zDialogos::Botao>{zDialogos::Botao::Ok});
            EXPECT_EQ(m.legendas.value(zDialogos::Botao::Ok), QStringLiteral("Ok"));
        }
        // Without this the next case would find the pointers of the previous one, and its checks
        // would prove nothing.
        FinalizarZSQL();
        Roteiro().Verificar();
    }
}

// Sem a tabela de direitos, qualquer consulta a ela falharia: o administrador entra mesmo
// assim, porque o direito nem é perguntado; o usuário comum, sim, esbarra nela.
TEST_F(Partida, AdministradorEntraSemQueODireitoSejaPerguntado)
{
    const QString banco = NovoBanco();
    // Gets a row in USUARIO but none in a group, so this user's entry depends on the table of
    // rights.
    TzUsuarioFirebird comum(Conexao(banco), QStringLiteral("COMUM"));
    Sql(banco, QStringLiteral("insert into USUARIO values (20, '%1', 'Comum');\ncommit;\n"
                              "drop table DIREITOUSUARIO;\ncommit;\n")
                   .arg(comum.Nome()));

    EXPECT_TRUE(Iniciar({LoginSysdba(banco)}));
    ASSERT_TRUE(zDMDireitoUsuario);
    EXPECT_TRUE(zDMDireitoUsuario->UsuarioCadastrado());
    EXPECT_TRUE(zDMDireitoUsuario->Administrador());
    EXPECT_TRUE(zFrmSQL);
    EXPECT_EQ(zDialogos::TituloAplicacao(), QStringLiteral("Malvero - Executor de Comandos SQL"));
    // The second start must begin with null pointers; otherwise the final check on zFrmSQL would
    // see the administrator's window.
    FinalizarZSQL();

    try {
        Iniciar({Login(banco, comum.Nome(), comum.Senha())});
        ADD_FAILURE() << "o direito do usuário comum não foi lido";
    } catch (const EzErro &e) {
        // The server's error names the dropped table, which proves that the failure came from
        // reading the right and not from the log-in.
        EXPECT_TRUE(e.Mensagem().contains(QStringLiteral("DIREITOUSUARIO"))) << e.Mensagem().toStdString();
    }
    EXPECT_FALSE(zFrmSQL);
}

// Log-in cancelado ou que falha: o programa termina sem criar os módulos seguintes; um erro
// mostra a mensagem do servidor e devolve ao diálogo, até três vezes.
TEST_F(Partida, LoginCanceladoOuFalhoNaoCriaOsModulosSeguintes)
{
    const QString banco = NovoBanco();
    const TzDadosLogin certo = LoginSysdba(banco);
    const TzDadosLogin senhaErrada = Login(banco, Usuario(), Senha() + QStringLiteral("x"));
    const TzDadosLogin semBanco = Login(FPasta.Caminho(QStringLiteral("nao-existe.fdb")), Usuario(), Senha());
    // The part after the slash should be a port number; a word there fails with the program's own
    // message, "Porta inválida: porta".
    const TzDadosLogin portaRuim = {QStringLiteral("localhost/porta:") + banco, Usuario(), Senha()};
    struct Caso
    {
        const char *nome;
        QList<std::optional<TzDadosLogin>> logins;
        QStringList erros; // trecho de cada mensagem de erro, na ordem
        bool entra;
    };
    const QString senha = QStringLiteral("user name and password are not defined");
    // Each failed attempt needs one entry in erros, while cancelling adds none: three log-ins with
    // two failures give two entries. On the third failure the message is the one about ending the
    // program, not the server's text.
    const Caso casos[] = {
        {"cancelado", {std::nullopt}, {}, false},
        {"três senhas erradas",
         {senhaErrada, senhaErrada, senhaErrada},
         {senha, senha, QStringLiteral("3 tentativas de entrar falharam; o programa será encerrado.")},
         false},
        {"erros e depois cancelado",
         {semBanco, portaRuim, std::nullopt},
         {QStringLiteral("nao-existe.fdb"), QStringLiteral("Porta inválida: porta")},
         false},
        {"erro e depois certo", {senhaErrada, certo}, {senha}, true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // The expected messages are queued in order before the start, since the dialogs open
        // inside Iniciar.
        for (const QString &e : c.erros)
            Roteiro().EsperarMensagem(e);
        EXPECT_EQ(Iniciar(c.logins), c.entra);
        for (const zDialogos::Mensagem &m : Roteiro().mensagens)
            EXPECT_EQ(m.tipo, zDialogos::Tipo::Erro);
        if (c.entra) {
            EXPECT_TRUE(zFrmSQL);
            EXPECT_EQ(zDMConexao->Usuario(), QStringLiteral("SYSDBA"));
        } else {
            SoAteOLogin();
        }
        FinalizarZSQL();
        Roteiro().Verificar();
    }
}

// Quem cancela o log-in sai com 0; quem erra as três tentativas sai com erro, para que um script
// que chama o zSQL saiba que ele não entrou.
TEST_F(Partida, TentativasEsgotadasSaemComStatusDeErro)
{
    const QString banco = NovoBanco();
    const TzDadosLogin senhaErrada = Login(banco, Usuario(), Senha() + QStringLiteral("x"));
    const struct
    {
        const char *nome;
        QList<std::optional<TzDadosLogin>> logins;
        int erros;
        int status;
    } casos[] = {
        {"cancelado", {std::nullopt}, 0, 0},
        {"erro e cancelado", {senhaErrada, std::nullopt}, 1, 0},
        {"três erradas", {senhaErrada, senhaErrada, senhaErrada}, 3, 1},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        for (int i = 0; i < c.erros; ++i)
            Roteiro().EsperarMensagem(QStringLiteral("user name and password are not defined"));
        TzRespostasLogin respostas(c.logins);
        EXPECT_EQ(ExecutarZSQL(), c.status);
        Roteiro().Verificar();
    }
}

// Enquanto o servidor demora a responder (uma senha errada, um servidor que aceita e não
// fala), as janelas continuam se pintando: os eventos correm durante a tentativa.
TEST_F(Partida, JanelasSePintamEnquantoOServidorDemora)
{
    QProcess mudo;
    mudo.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-c"), QStringLiteral("import socket,time\n"
                                                     "s=socket.socket(); s.bind(('127.0.0.1',0)); s.listen()\n"
                                                     "print(s.getsockname()[1], flush=True)\n"
                                                     "c,_=s.accept(); time.sleep(3); c.close()\n")});
    ASSERT_TRUE(mudo.waitForReadyRead(10000));
    const QString porta = QString::fromLatin1(mudo.readLine()).trimmed();
    QList<qint64> batidas;
    QElapsedTimer relogio;
    relogio.start();
    QTimer pulso;
    pulso.setInterval(10);
    QObject::connect(&pulso, &QTimer::timeout, [&] { batidas.append(relogio.elapsed()); });
    pulso.start();
    Roteiro().EsperarMensagem(QStringLiteral("Não foi possível entrar"));
    const TzDadosLogin mudoLogin = {QStringLiteral("127.0.0.1/%1:/x/erp.fdb").arg(porta), Usuario(), Senha()};
    EXPECT_FALSE(Iniciar({mudoLogin, std::nullopt}));
    pulso.stop();
    mudo.waitForFinished(10000);
    ASSERT_GE(relogio.elapsed(), 2500) << "o servidor mudo não segurou a tentativa";
    qint64 maiorIntervalo = 0;
    for (qsizetype i = 1; i < batidas.size(); ++i)
        maiorIntervalo = std::max(maiorIntervalo, batidas[i] - batidas[i - 1]);
    // Parada, a tela ficaria os 3 s sem um evento; com folga para uma máquina carregada.
    EXPECT_LT(maiorIntervalo, 1500) << batidas.size() << " batidas";
}

TEST_F(Partida, BancoSemAsTabelasDoErpEncerraComOErroDoServidor)
{
    const QString banco = FPasta.Caminho(QStringLiteral("vazio.fdb"));
    // Starts at -1 so that the check for 0 passes only if Isql really stored an exit code. The
    // first argument is empty because the database does not exist until this command creates it.
    int codigo = -1;
    Isql(QString(), QStringLiteral("create database '%1';\n").arg(Conexao(banco)), &codigo);
    ASSERT_EQ(codigo, 0);
    try {
        Iniciar({LoginSysdba(banco)});
        ADD_FAILURE() << "entrou sem as tabelas de usuários";
    } catch (const EzErro &e) {
        // The log-in itself is valid here; the start fails once it needs the user table, and the
        // error must name it.
        EXPECT_TRUE(e.Mensagem().contains(QStringLiteral("USUARIO"))) << e.Mensagem().toStdString();
    }
    EXPECT_FALSE(zFrmSQL);
}

// O laço de mensagens dura enquanto a janela SQL está aberta; a abertura some quando ela
// aparece; no fim tudo é liberado.
TEST_F(Partida, ProgramaRodaAteAJanelaFecharELiberaTudo)
{
    const QString banco = NovoBanco();
    // Both flags start at the value that fails the test, so it cannot pass if the timer never
    // finds the window visible.
    bool aberturaVisivel = true;
    bool janelaVista = false;
    QTimer fechar;
    // ExecutarZSQL does not return until the window closes, so a timer firing inside the message
    // loop has to close it. It checks every millisecond and does nothing while the window is
    // missing or hidden.
    fechar.setInterval(1);
    QObject::connect(&fechar, &QTimer::timeout, [&] {
        if (zFrmSQL && zFrmSQL->isVisible()) {
            janelaVista = true;
            // Read before close(), because ending the loop also frees the splash window.
            aberturaVisivel = zFrmSQLSplash && zFrmSQLSplash->isVisible();
            zFrmSQL->close();
        }
    });
    fechar.start();
    int saida = -1;
    {
        TzRespostasLogin respostas({LoginSysdba(banco)});
        saida = ExecutarZSQL();
    }
    EXPECT_EQ(saida, 0);
    EXPECT_TRUE(janelaVista);
    EXPECT_FALSE(aberturaVisivel);
    // No FinalizarZSQL is called here: ExecutarZSQL must have freed everything before returning.
    EXPECT_FALSE(zFrmSQL || zDMConexao || zDMImage || zFrmSQLSplash || zDMSQLDataSet || zDMDireitoUsuario);

    // Sem janela (log-in cancelado), o programa termina sem entrar no laço.
    {
        // The timer is still active, but with no window its function does nothing, so a return
        // here means that the program did not wait for one.
        TzRespostasLogin respostas({std::nullopt});
        EXPECT_EQ(ExecutarZSQL(), 0);
    }
    EXPECT_FALSE(zDMConexao || zDMImage);
}

TEST(ProgramaZSQL, SemTelaAvisaETerminaComStatus2)
{
    // A separate process is needed because the environment without a display has to be in place
    // before the application starts. The executable is expected in the same folder as the test
    // program, and no database is used.
    QProcess p;
    p.setProcessEnvironment(zTesteUtil::AmbienteSemTela());
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/zSQL"), {});
    // Waits up to 60000 ms, one minute, so a program that hangs fails the test instead of blocking
    // it.
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 2);
    EXPECT_TRUE(p.readAllStandardError().contains("zSQL precisa de uma tela"));
}

} // namespace
