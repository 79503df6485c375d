#include "backup/janela/fraFbBase_U.h"
#include "backup/janela/zBackup_U.h"
#include "shared/zExcecao.h"
#include "shared/zUtilConfig.h"
#include "tests/backup/apoio/zQuadroServidorTeste.h"
#include "tests/comum/DialogosRoteiro.h"
#include "tests/comum/zFirebirdTeste.h"
#include "tests/comum/zTesteUtil.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <functional>
#include <sys/stat.h>
#include <sys/xattr.h>

using namespace zFirebirdTeste;

// A etapa Firebird contra o servidor de teste, com o gbak de verdade. A chave de pausa é
// lembrada por 20 s no processo: cada teste roda no seu processo (ctest).
namespace {

ino_t Inode(const QString &_AArquivo);

struct TzAviso
{
    QString Assunto;
    QString Texto;
};

// Conexão do teste pelo servidor, aberta enquanto o objeto vive.
class ConexaoTeste
{
public:
    explicit ConexaoTeste(const QString &_ABanco) : FNome(QUuid::createUuid().toString())
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), FNome);
        db.setHostName(QStringLiteral("localhost"));
        db.setPort(3050);
        db.setDatabaseName(_ABanco);
        db.setUserName(Usuario());
        db.setPassword(Senha());
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
    }
    ~ConexaoTeste()
    {
        QSqlDatabase::database(FNome, false).close();
        QSqlDatabase::removeDatabase(FNome);
    }
    void Executar(const QString &_ASql)
    {
        QSqlQuery q(QSqlDatabase::database(FNome, false));
        EXPECT_TRUE(q.exec(_ASql)) << q.lastError().text().toStdString();
    }
    QList<TzAviso> Avisos()
    {
        QList<TzAviso> r;
        QSqlQuery q(QSqlDatabase::database(FNome, false));
        EXPECT_TRUE(q.exec(QStringLiteral("select ASSUNTO, TEXTOAVISO from WZJAVISO order by NUMEROWZJAVISO")));
        while (q.next())
            r.append({q.value(0).toString(), q.value(1).toString()});
        return r;
    }

private:
    QString FNome;
};

QList<TzAviso> AvisosDe(const QString &_ABanco)
{
    ConexaoTeste c(_ABanco);
    return c.Avisos();
}

QStringList Assuntos(const QList<TzAviso> &_AAvisos)
{
    QStringList r;
    for (const TzAviso &a : _AAvisos)
        r << a.Assunto;
    return r;
}

ino_t Inode(const QString &_AArquivo)
{
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(_AArquivo).constData(), &st) == 0 ? st.st_ino : 0;
}

struct stat Estado(const QString &_AArquivo)
{
    struct stat st
    {
    };
    ::stat(QFile::encodeName(_AArquivo).constData(), &st);
    return st;
}

// Provedor de diálogos que responde Ok e chama _AAoMostrar com cada texto.
class DialogosComGancho final : public zDialogos::Provedor
{
public:
    explicit DialogosComGancho(std::function<void(const QString &)> _AAoMostrar) : FAoMostrar(std::move(_AAoMostrar)) {}
    zDialogos::Botao Perguntar(const zDialogos::Mensagem &_AMensagem) override
    {
        FAoMostrar(_AMensagem.texto);
        return zDialogos::Botao::Ok;
    }
    std::optional<QString> EscolherArquivo(const zDialogos::DialogoArquivo &) override
    {
        ADD_FAILURE() << "diálogo de arquivo inesperado";
        return std::nullopt;
    }

private:
    std::function<void(const QString &)> FAoMostrar;
};

class EtapaFirebirdServidor : public ComDialogos
{
protected:
    void SetUp() override
    {
        ComDialogos::SetUp();
        EXIGIR_FIREBIRD();
        ASSERT_TRUE(FPasta.Valida());
        ASSERT_TRUE(FDestino.isValid());
        ASSERT_TRUE(FMarcadores.isValid());
        // O servidor atravessa o destino, como num destino comum: o backup vai pelo
        // gerenciador de serviços, com o arquivo gravado por ele.
        ASSERT_EQ(::chmod(QFile::encodeName(FDestino.path()).constData(), 0711), 0);
        j.EditDestino->setPlainText(FDestino.path() + QLatin1Char('/'));
        // Os marcadores das chaves numa pasta só deste teste.
        FDirConfigAntes = ConfigGlobal().DirPrograma();
        ConfigGlobal().DefinirDirPrograma(FMarcadores.path());
    }

    void TearDown() override
    {
        ConfigGlobal().DefinirDirPrograma(FDirConfigAntes);
        EXPECT_TRUE(QSqlDatabase::connectionNames().isEmpty());
        ComDialogos::TearDown();
    }

    // Base do ERP com _ALinhas linhas em ITENS.
    QString CriarBanco(const QString &_ANome, int _ALinhas = 300)
    {
        return CriarBancoComItens(FPasta, _ANome, _ALinhas);
    }

    // Quadro como carregado de um job: senha guardada, caixa com a máscara.
    TfraFbBase *Quadro(const QString &_ABanco, const QString &_ASenha = Senha())
    {
        TfraFbBase *q = AdicionarBaseDoServidor(j, _ABanco, _ASenha);
        q->OcultarSenha();
        return q;
    }

    static QString Resumo(const QString &_ABanco)
    {
        return Isql(Conexao(_ABanco), QStringLiteral("select count(*), sum(N), max(TEXTO) from ITENS;\n")).simplified();
    }

    QString ArquivoEsperado(const QString &_ABanco) const
    {
        QString n = QStringLiteral("localhost/3050:") + _ABanco;
        n.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char(':'), QLatin1Char('_'));
        n.chop(4);
        return FDestino.path() + QStringLiteral("/Firebird/") + n + QStringLiteral(".FBK");
    }

    // Restaura um backup numa base nova com o gbak, como o suporte faria.
    QString RestaurarComGbak(const QString &_ABackup, const QString &_ANome)
    {
        const QString alvo = FPasta.Caminho(_ANome);
        zTesteUtil::TzOpcoesPrograma o;
        o.Ambiente = Ambiente();
        const zTesteUtil::TzSaidaPrograma s = zTesteUtil::RodarPrograma(
            QStringLiteral("gbak"), {QStringLiteral("-c"), _ABackup, Conexao(alvo), QStringLiteral("-user"), Usuario()},
            o);
        EXPECT_EQ(s.Codigo, 0) << s.Texto.toStdString();
        return alvo;
    }

    void LigarPausa() { zTesteUtil::Gravar(FMarcadores.filePath(QStringLiteral("MalveroBakcup.pausado")), {}); }

    // Com a pausa ligada, _AAcao roda quando aparece a mensagem que começa por _AInicio.
    std::unique_ptr<zDialogos::Provedor> NaPausa(const QString &_AInicio, std::function<void()> _AAcao)
    {
        LigarPausa();
        return zDialogos::Instalar(std::make_unique<DialogosComGancho>([_AInicio, _AAcao](const QString &_ATexto) {
            if (_ATexto.startsWith(_AInicio))
                _AAcao();
        }));
    }

    // Backup pelo gbak, como o suporte faria.
    static void FazerBackup(const QString &_ABanco, const QString &_ABackup)
    {
        QFile::remove(_ABackup);
        zTesteUtil::TzOpcoesPrograma o;
        o.Ambiente = Ambiente();
        const zTesteUtil::TzSaidaPrograma s = zTesteUtil::RodarPrograma(
            QStringLiteral("gbak"),
            {QStringLiteral("-b"), Conexao(_ABanco), _ABackup, QStringLiteral("-user"), Usuario()}, o);
        EXPECT_EQ(s.Codigo, 0) << s.Texto.toStdString();
    }

    // Lixo em _APaginas páginas de dados (tipo 5) das tabelas do usuário, a partir do fim do
    // arquivo (as de ITENS, a última a encher).
    static int DanificarPaginas(const QString &_ABanco, int _APaginas)
    {
        QFile f(_ABanco);
        if (!f.open(QIODevice::ReadWrite))
            return 0;
        const QByteArray cabecalho = f.read(32);
        const int tamanho = int(uchar(cabecalho[16])) | (int(uchar(cabecalho[17])) << 8);
        int feitas = 0;
        for (qint64 p = f.size() / tamanho - 1; p > 0 && feitas < _APaginas; --p) {
            f.seek(p * tamanho);
            const QByteArray inicio = f.read(24);
            const int relacao = int(uchar(inicio[20])) | (int(uchar(inicio[21])) << 8);
            if (inicio[0] != 5 || relacao < 128)
                continue;
            f.seek(p * tamanho + 16);
            f.write(QByteArray(tamanho - 16, char(0xAB)));
            ++feitas;
        }
        return feitas;
    }

    static QString Mensagem(const std::function<void()> &_AAcao)
    {
        try {
            _AAcao();
        } catch (const EzErro &e) {
            return e.Mensagem();
        }
        return {};
    }

    PastaBancos FPasta;
    QTemporaryDir FDestino;
    QTemporaryDir FMarcadores;
    QString FDirConfigAntes;
    TzfrmBackup j;
};

TEST_F(EtapaFirebirdServidor, BackupsNaPastaFirebirdRestauramComAsMesmasLinhas)
{
    const QString a = CriarBanco(QStringLiteral("a.fdb"));
    const QString b = CriarBanco(QStringLiteral("b.fdb"), 50);
    Quadro(a);
    Quadro(b);

    const QStringList arquivos = j.NovaExecucao().BackupFirebird();

    ASSERT_EQ(arquivos, QStringList({ArquivoEsperado(a), ArquivoEsperado(b)}));
    for (const QString &f : arquivos) {
        EXPECT_TRUE(QFileInfo(f).size() > 0) << f.toStdString();
        EXPECT_TRUE(QFileInfo::exists(f + QStringLiteral(".log")));
    }
    EXPECT_EQ(Resumo(RestaurarComGbak(arquivos[0], QStringLiteral("a2.fdb"))), Resumo(a));
    EXPECT_EQ(Resumo(RestaurarComGbak(arquivos[1], QStringLiteral("b2.fdb"))), Resumo(b));
    EXPECT_TRUE(Resumo(a).contains(QStringLiteral("300"))) << Resumo(a).toStdString();
    EXPECT_EQ(j.Label7->text(), QStringLiteral("Verificando: ") + b);
    EXPECT_EQ(j.ProgressBarzBackup->maximum(), 2);
    EXPECT_EQ(j.ProgressBarzBackup->value(), 2);
    // Só o modo automático deixa avisos.
    EXPECT_TRUE(AvisosDe(a).isEmpty());
}

// Destino que o servidor atravessa: o gerenciador de serviços grava o backup (o relatório
// nomeia a base sem o servidor); destino fechado a ele: a forma remota. Nos dois, o backup e o
// relatório são do usuário, 0600, sem ACL, e restauram as mesmas linhas.
TEST_F(EtapaFirebirdServidor, ServicoQuandoOServidorAlcancaODestinoSenaoRemoto)
{
    const QString a = CriarBanco(QStringLiteral("servico.fdb"));
    Quadro(a);
    for (const bool alcanca : {true, false}) {
        SCOPED_TRACE(alcanca ? "serviço" : "remoto");
        ASSERT_EQ(::chmod(QFile::encodeName(FDestino.path()).constData(), alcanca ? 0711 : 0700), 0);

        const QStringList arquivos = j.NovaExecucao().BackupFirebird();

        ASSERT_EQ(arquivos, QStringList{ArquivoEsperado(a)});
        const QString log = QString::fromUtf8(zTesteUtil::Ler(arquivos[0] + QStringLiteral(".log")));
        const QString lida = QStringLiteral("readied database ")
                             + (alcanca ? QString() : QStringLiteral("localhost/3050:")) + a
                             + QStringLiteral(" for backup\n");
        EXPECT_TRUE(log.contains(lida)) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("300 records written"))) << log.toStdString();
        for (const QString &f : {arquivos[0], arquivos[0] + QStringLiteral(".log")}) {
            EXPECT_EQ(Estado(f).st_mode & 07777, 0600u) << f.toStdString();
            EXPECT_EQ(Estado(f).st_uid, ::geteuid()) << f.toStdString();
        }
        for (const QString &f : {arquivos[0], QFileInfo(arquivos[0]).path()})
            EXPECT_LT(::getxattr(QFile::encodeName(f).constData(), "system.posix_acl_access", nullptr, 0), 0)
                << f.toStdString();
        EXPECT_EQ(Resumo(RestaurarComGbak(arquivos[0], alcanca ? QStringLiteral("s1.fdb") : QStringLiteral("s2.fdb"))),
                  Resumo(a));
    }
}

// Duas execuções: cada uma troca a base pela restaurada e guarda a anterior no nome velho,
// uma geração só; a base fica com o dono, o grupo e o modo de antes, e o relatório é 0600.
TEST_F(EtapaFirebirdServidor, RestoreSobreABaseVivaGuardaAVelha)
{
    const QString a = CriarBanco(QStringLiteral("viva.fdb"));
    const QString velha = FPasta.Caminho(QStringLiteral("vivavelho.fdb"));
    ASSERT_EQ(::chmod(QFile::encodeName(a).constData(), 0600), 0);
    const struct stat antes = Estado(a);
    const QString resumo = Resumo(a);
    Quadro(a);
    j.CheckBoxRestore->setChecked(true);
    j.UsarModoAutomatico();

    ino_t anterior = antes.st_ino;
    for (int execucao = 1; execucao <= 2; ++execucao) {
        SCOPED_TRACE(execucao);
        EXPECT_EQ(j.NovaExecucao().BackupFirebird(), QStringList{ArquivoEsperado(a)});

        EXPECT_EQ(Resumo(a), resumo);
        const struct stat depois = Estado(a);
        EXPECT_NE(depois.st_ino, anterior) << "a base não foi recriada pelo restore";
        EXPECT_EQ(Estado(velha).st_ino, anterior) << "a base de antes não ficou no nome velho";
        EXPECT_EQ(depois.st_mode & 07777, 0600u);
        EXPECT_EQ(depois.st_uid, antes.st_uid);
        EXPECT_EQ(depois.st_gid, antes.st_gid);
        EXPECT_EQ(Estado(a + QStringLiteral(".log")).st_mode & 07777, 0600u);
        EXPECT_EQ(
            QDir(FPasta.Raiz()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot),
            QStringList({QStringLiteral("viva.fdb"), QStringLiteral("viva.fdb.log"), QStringLiteral("vivavelho.fdb")}));
        anterior = depois.st_ino;
        j.Execucao().Falhas().Limpar();
    }
    const QList<TzAviso> avisos = AvisosDe(a);
    ASSERT_EQ(avisos.size(), 2);
    EXPECT_EQ(avisos[1].Assunto, QStringLiteral("Backup e restauração realizados com sucesso"));
    EXPECT_EQ(avisos[1].Texto, QStringLiteral("O Backup e restauração Automáticos do sistema foram realizados com "
                                              "sucesso, nenhum problema encontrado. "));
}

// Outra conexão aberta: a base não sai do lugar e o que essa conexão grava fica nela.
TEST_F(EtapaFirebirdServidor, RestoreRecusadoComOutraConexaoSemPerderLinhas)
{
    const QString a = CriarBanco(QStringLiteral("ocupada.fdb"));
    Quadro(a);
    j.CheckBoxRestore->setChecked(true);
    {
        ConexaoTeste outra(a);
        outra.Executar(QStringLiteral("insert into ITENS values (1001, 'antes do restore')"));

        const QString erro = Mensagem([&] { j.NovaExecucao().BackupFirebird(); });
        EXPECT_TRUE(erro.contains(QStringLiteral("em uso"))) << erro.toStdString();
        EXPECT_TRUE(erro.contains(a)) << erro.toStdString();

        outra.Executar(QStringLiteral("insert into ITENS values (1002, 'depois do restore')"));
    }
    const QString linhas = Isql(Conexao(a), QStringLiteral("select TEXTO from ITENS where N > 1000 order by N;\n"));
    EXPECT_TRUE(linhas.contains(QStringLiteral("antes do restore"))) << linhas.toStdString();
    EXPECT_TRUE(linhas.contains(QStringLiteral("depois do restore"))) << linhas.toStdString();
    EXPECT_FALSE(QFileInfo::exists(FPasta.Caminho(QStringLiteral("ocupadavelho.fdb"))));
    EXPECT_TRUE(QFileInfo::exists(ArquivoEsperado(a)));
}

TEST_F(EtapaFirebirdServidor, SenhaErradaNoModoManualEncerraComAMensagem)
{
    const QString a = CriarBanco(QStringLiteral("senha.fdb"));
    Quadro(a, QStringLiteral("errada-xyz"));

    const QString erro = Mensagem([&] { j.NovaExecucao().BackupFirebird(); });

    const QString inicio =
        QStringLiteral("Backup:\r\nError cod: 1\r\nlocalhost/3050:") + a + QStringLiteral(" -USER SYSDBA\r\n");
    EXPECT_TRUE(erro.startsWith(inicio)) << erro.toStdString();
    // O que o gbak disse, do relatório dele.
    EXPECT_TRUE(erro.contains(QStringLiteral("password"))) << erro.toStdString();
    EXPECT_FALSE(erro.contains(QStringLiteral("errada-xyz")));
    EXPECT_FALSE(QFileInfo::exists(ArquivoEsperado(a)));
}

TEST_F(EtapaFirebirdServidor, AutomaticoAvisaAFalhaESegueComAsOutras)
{
    const QString a = CriarBanco(QStringLiteral("aviso.fdb"));
    const QString b = CriarBanco(QStringLiteral("falha.fdb"));
    const QString c = CriarBanco(QStringLiteral("depois.fdb"));
    Quadro(a);
    Quadro(b, QStringLiteral("errada-xyz"));
    Quadro(c);
    j.UsarModoAutomatico();

    const QStringList arquivos = j.NovaExecucao().BackupFirebird();

    EXPECT_EQ(arquivos, QStringList({ArquivoEsperado(a), ArquivoEsperado(b), ArquivoEsperado(c)}));
    EXPECT_TRUE(QFileInfo::exists(ArquivoEsperado(a)));
    EXPECT_FALSE(QFileInfo::exists(ArquivoEsperado(b)));
    EXPECT_EQ(Resumo(RestaurarComGbak(ArquivoEsperado(c), QStringLiteral("c2.fdb"))), Resumo(c));
    const QList<TzAviso> avisos = AvisosDe(a);
    ASSERT_EQ(Assuntos(avisos), QStringList({QStringLiteral("Backup realizado com sucesso"),
                                             QStringLiteral("Falha ao realizar o backup Automático"),
                                             QStringLiteral("Backup realizado com sucesso")}));
    EXPECT_EQ(avisos[0].Texto, QStringLiteral("O Backup Automático do sistema foi realizado com sucesso, nenhum "
                                              "problema encontrado. "));
    const QString inicio = QStringLiteral("Ocorreu uma falha ao realizar o backup Automático do sistema: \r\n"
                                          "Backup:\r\nError cod: 1\r\nlocalhost/3050:")
                           + b + QStringLiteral(" -USER SYSDBA\r\n");
    EXPECT_TRUE(avisos[1].Texto.startsWith(inicio)) << avisos[1].Texto.toStdString();
    EXPECT_FALSE(avisos[1].Texto.contains(QStringLiteral("errada-xyz")));
}

TEST_F(EtapaFirebirdServidor, PausaMostraAsDuasMensagensComASenhaMascarada)
{
    const QString a = CriarBanco(QStringLiteral("pausa.fdb"));
    Quadro(a);
    j.CheckBoxRestore->setChecked(true);
    LigarPausa();
    const QString velha = FPasta.Caminho(QStringLiteral("pausavelho.fdb"));
    const QString backup = ArquivoEsperado(a);
    Roteiro().EsperarMensagem().EsperarMensagem();

    j.NovaExecucao().BackupFirebird();

    // O restore vai para um nome temporário ao lado da base, pelo gerenciador de serviços (o
    // servidor alcança o destino); com o destino fechado a ele, pela forma remota, com o
    // relatório numa pasta privada.
    const QStringList textos = Roteiro().Textos();
    ASSERT_EQ(textos.size(), 2);
    EXPECT_EQ(textos[0], QStringLiteral("Criar Base velha ") + velha);
    const QRegularExpression restore(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(QStringLiteral("Restaurar \r\nBase: ") + backup
                                   + QStringLiteral("\r\nBackup: gbak -c -se localhost/3050:service_mgr \"") + backup
                                   + QStringLiteral("\" ") + FPasta.Caminho(QStringLiteral(".zmtmp-")))
        + QStringLiteral("[^ ]+-pausa\\.fdb")
        + QRegularExpression::escape(QStringLiteral(" -USER SYSDBA -PAS ******  -v"))));
    EXPECT_TRUE(restore.match(textos[1]).hasMatch()) << textos[1].toStdString();

    ASSERT_EQ(::chmod(QFile::encodeName(FDestino.path()).constData(), 0700), 0);
    Roteiro().EsperarMensagem().EsperarMensagem();
    j.NovaExecucao().BackupFirebird();
    const QStringList remotos = Roteiro().Textos();
    ASSERT_EQ(remotos.size(), 4);
    const QRegularExpression remoto(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(QStringLiteral("Restaurar \r\nBase: ") + backup
                                   + QStringLiteral("\r\nBackup: gbak -c \"") + backup
                                   + QStringLiteral("\" localhost/3050:") + FPasta.Caminho(QStringLiteral(".zmtmp-")))
        + QStringLiteral("[^ ]+-pausa\\.fdb")
        + QRegularExpression::escape(QStringLiteral(" -USER SYSDBA -PAS ******  -v -y ")
                                     + FPasta.Caminho(QStringLiteral(".zmtmp-")))
        + QStringLiteral("[^ /]+/pausa\\.fdb\\.log")));
    EXPECT_TRUE(remoto.match(remotos[3]).hasMatch()) << remotos[3].toStdString();
    EXPECT_TRUE(QFileInfo::exists(velha));
    EXPECT_TRUE(Resumo(a).contains(QStringLiteral("300")));
}

// A base velha não pode tomar o lugar de nada: sobra de uma execução anterior ou caminho sem
// ".fdb" (a velha é a própria base) encerram antes do gbak, com a base intacta.
TEST_F(EtapaFirebirdServidor, RestoreSemNomeLivreParaAVelhaEncerra)
{
    const struct
    {
        const char *base;
        const char *sobra; // nullptr: nenhuma
    } casos[] = {{"sobra.fdb", "sobravelho.fdb"}, {"semextensao.gdb", nullptr}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.base);
        const QString a = CriarBanco(QString::fromLatin1(c.base));
        const QString antes = Resumo(a);
        if (c.sobra)
            zTesteUtil::Gravar(FPasta.Caminho(QString::fromLatin1(c.sobra)), "de ontem");
        qDeleteAll(j.Bases());
        Quadro(a);
        j.CheckBoxRestore->setChecked(true);

        const QString erro = Mensagem([&] { j.NovaExecucao().BackupFirebird(); });

        EXPECT_TRUE(erro.startsWith(QStringLiteral("Não foi possível mover ") + a)) << erro.toStdString();
        EXPECT_EQ(Resumo(a), antes);
        EXPECT_FALSE(QFileInfo::exists(a + QStringLiteral(".log"))) << "o gbak não devia ter rodado";
        if (c.sobra) {
            EXPECT_EQ(zTesteUtil::Ler(FPasta.Caminho(QString::fromLatin1(c.sobra))), QByteArray("de ontem"));
        }
    }
}

// Restore que falha no meio (o backup estragado enquanto a pausa espera): a base parcial sai,
// a velha volta ao nome dela e o aviso conta a falha.
TEST_F(EtapaFirebirdServidor, RestoreQueFalhaDevolveABaseVelha)
{
    const QString a = CriarBanco(QStringLiteral("falhar.fdb"), 20000);
    const QString antes = Resumo(a);
    Quadro(a);
    j.CheckBoxRestore->setChecked(true);
    j.UsarModoAutomatico();
    LigarPausa();
    const QString backup = ArquivoEsperado(a);
    QStringList mostradas;
    auto anterior = zDialogos::Instalar(std::make_unique<DialogosComGancho>([&](const QString &_ATexto) {
        mostradas << _ATexto;
        if (!_ATexto.startsWith(QStringLiteral("Restaurar")))
            return;
        QFile f(backup);
        ASSERT_TRUE(f.resize(f.size() / 2));
    }));

    const QString erro = Mensagem([&] { j.NovaExecucao().BackupFirebird(); });
    zDialogos::Instalar(std::move(anterior));

    EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
    EXPECT_EQ(mostradas.size(), 2);
    EXPECT_EQ(Resumo(a), antes);
    EXPECT_FALSE(QFileInfo::exists(FPasta.Caminho(QStringLiteral("falharvelho.fdb"))));
    const QList<TzAviso> avisos = AvisosDe(a);
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_EQ(avisos[0].Assunto, QStringLiteral("Falha ao realizar o Restore Automático"));
    const QString inicio = QStringLiteral("Ocorreu uma falha ao realizar o Restore Automático do sistema: \r\n"
                                          "Restore:\r\nError cod: 1\r\nlocalhost/3050:")
                           + a + QStringLiteral(" -USER SYSDBA\r\n");
    EXPECT_TRUE(avisos[0].Texto.startsWith(inicio)) << avisos[0].Texto.toStdString();
    // Pelo gerenciador de serviços o gbak sai com 0 no backup cortado: só a falta da última
    // mensagem mostra a falha.
    EXPECT_TRUE(avisos[0].Texto.contains(QStringLiteral("o restore não foi até o fim")))
        << avisos[0].Texto.toStdString();
}

// Uma base com páginas danificadas nunca é trocada por uma cópia feita dela: a validação só de
// leitura a recusa antes, e a falha diz para usar o DbMender.
TEST_F(EtapaFirebirdServidor, BaseDanificadaNuncaETrocada)
{
    const QString a = CriarBanco(QStringLiteral("danificada.fdb"), 6000);
    ASSERT_GE(DanificarPaginas(a, 3), 3);
    const ino_t inode = Inode(a);
    Quadro(a);
    j.CheckBoxRestore->setChecked(true);
    j.UsarModoAutomatico();

    j.NovaExecucao().BackupFirebird();

    EXPECT_EQ(Inode(a), inode);
    EXPECT_FALSE(QFileInfo::exists(FPasta.Caminho(QStringLiteral("danificadavelho.fdb"))));
    EXPECT_TRUE(j.UltimoResultado().Falhas.Texto().contains(QStringLiteral("gfix -v -full -n")))
        << j.UltimoResultado().Falhas.Texto().toStdString();
    EXPECT_TRUE(j.UltimoResultado().Falhas.Texto().contains(QStringLiteral("Use o DbMender")))
        << j.UltimoResultado().Falhas.Texto().toStdString();
    EXPECT_EQ(QDir(FPasta.Raiz()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("danificada.fdb")});
}

// O restore que não tem as linhas do backup (aqui o backup trocado por o de uma base menor
// antes do restore) não toma o lugar da base: a mensagem dá a tabela e as contagens.
TEST_F(EtapaFirebirdServidor, ContagensDiferentesRecusamATroca)
{
    const QString a = CriarBanco(QStringLiteral("contada.fdb"), 300);
    const QString menor = CriarBanco(QStringLiteral("menor.fdb"), 120);
    const ino_t inode = Inode(a);
    Quadro(a);
    j.CheckBoxRestore->setChecked(true);
    j.UsarModoAutomatico();
    auto anterior = NaPausa(QStringLiteral("Restaurar"), [&] { FazerBackup(menor, ArquivoEsperado(a)); });

    j.NovaExecucao().BackupFirebird();
    zDialogos::Instalar(std::move(anterior));

    EXPECT_EQ(Inode(a), inode);
    EXPECT_TRUE(Resumo(a).contains(QStringLiteral("300"))) << Resumo(a).toStdString();
    EXPECT_FALSE(QFileInfo::exists(FPasta.Caminho(QStringLiteral("contadavelho.fdb"))));
    EXPECT_TRUE(j.UltimoResultado().Falhas.Texto().contains(QStringLiteral("ITENS: 300 no backup, 120 no restore")))
        << j.UltimoResultado().Falhas.Texto().toStdString();
    const QList<TzAviso> avisos = AvisosDe(a);
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_EQ(avisos[0].Assunto, QStringLiteral("Falha ao realizar o Restore Automático"));
    EXPECT_TRUE(avisos[0].Texto.contains(QStringLiteral("ITENS: 300 no backup, 120 no restore")));
}

// Outra conexão depois do começo do backup, que grava e sai ou que fica: a restaurada não
// teria a linha, então a base fica, com ela.
TEST_F(EtapaFirebirdServidor, ConexaoDuranteOBackupImpedeATroca)
{
    for (const bool fica : {false, true}) {
        SCOPED_TRACE(fica ? "conectada na troca" : "gravou e saiu");
        qDeleteAll(j.Bases());
        j.Execucao().Falhas().Limpar();
        const QString a = CriarBanco(fica ? QStringLiteral("fica.fdb") : QStringLiteral("saiu.fdb"));
        const ino_t inode = Inode(a);
        Quadro(a);
        j.CheckBoxRestore->setChecked(true);
        j.UsarModoAutomatico();
        std::unique_ptr<ConexaoTeste> outra;
        auto anterior = NaPausa(QStringLiteral("Criar Base velha"), [&] {
            outra = std::make_unique<ConexaoTeste>(a);
            outra->Executar(QStringLiteral("insert into ITENS values (5000, 'durante o backup')"));
            if (!fica)
                outra.reset();
        });

        j.NovaExecucao().BackupFirebird();
        zDialogos::Instalar(std::move(anterior));
        outra.reset();

        EXPECT_EQ(Inode(a), inode);
        EXPECT_TRUE(j.UltimoResultado().Falhas.Texto().contains(fica ? QStringLiteral("Há outra conexão à base")
                                                                     : QStringLiteral("conexão(ões)")))
            << j.UltimoResultado().Falhas.Texto().toStdString();
        const QString linhas = Isql(Conexao(a), QStringLiteral("select TEXTO from ITENS where N = 5000;\n"));
        EXPECT_TRUE(linhas.contains(QStringLiteral("durante o backup"))) << linhas.toStdString();
    }
}

} // namespace
