#include "dbmender/zReconstrucaoBanco.h"
#include "dbmender/zBancoEmUso.h"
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
#include <unistd.h>
#include <vector>

using namespace zBancosTeste;

namespace {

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
    // O gbak escreve num nome temporário ao lado, que a limpeza das sobras reconhece.
    const QString temporario = TemporarioNoTexto(log.linhas.join('\n'));
    EXPECT_TRUE(temporario.startsWith(Em(".zmtmp-"))) << temporario.toStdString();
    EXPECT_TRUE(temporario.endsWith(QStringLiteral("-x.fdb"))) << temporario.toStdString();
    EXPECT_FALSE(QFile::exists(temporario));
    // O gbak leu uma cópia ao lado, que já saiu.
    const QString copia = CopiaNoTexto(log.linhas.join('\n'));
    EXPECT_TRUE(copia.startsWith(Em(".zmtmp-"))) << copia.toStdString();
    EXPECT_FALSE(QFile::exists(copia));
    const QString seta = QStringLiteral(" → ");
    const QStringList inicio{
        backup + seta + Em("x_1.fbk"),
        backup + QStringLiteral(".log") + seta + Em("x.fbk_1.log"),
        QStringLiteral("Sem -ignore nem gfix -mend: a reconstrução é para um banco sem erros; um banco danificado vai "
                       "pelo \"Arrumar\" (--recuperar), que trabalha numa cópia e conta o que perdeu."),
        QStringLiteral("Gbak backup. Aguarde..."),
        TextoCopiaTrabalho + copia,
        QStringLiteral("/usr/bin/gbak -backup %1 %2 -USER SYSDBA -PAS ****** -v -y %2.log").arg(copia, backup),
        QString(),
        QStringLiteral("Backup em ") + backup,
        banco + QStringLiteral(".log") + seta + Em("x.fdb_1.log"),
        QString(),
        QStringLiteral("Gbak restaurar. Aguarde..."),
        // O gbak escreve num nome livre ao lado; o log fica no nome do banco.
        QStringLiteral("/usr/bin/gbak -c %1 %2 -USER SYSDBA -PAS ****** -PAGE_SIZE 8192 -v -y %3.log")
            .arg(backup, temporario, banco),
        // Só depois do sucesso o velho sai do lugar e o novo entra.
        Em("xVELHO.fdb") + seta + Em("xVELHO_1.fdb"),
        banco + seta + Em("xVELHO.fdb"),
        temporario + seta + banco,
        QString(),
        QStringLiteral("Arquivo original em:") + Em("xVELHO.fdb"),
    };
    ASSERT_GE(log.linhas.size(), inicio.size() + 3);
    EXPECT_EQ(log.linhas.mid(0, inicio.size()), inicio);
    // O relatório: as contagens do log do backup contra as do banco novo e o gfix.
    const QString relatorio = log.linhas.join('\n');
    EXPECT_TRUE(relatorio.contains(QStringLiteral("/usr/bin/gfix -v -full -n ") + banco));
    EXPECT_TRUE(relatorio.contains(QStringLiteral("400 de 400 registros recuperados"))) << relatorio.toStdString();
    EXPECT_TRUE(relatorio.contains(QStringLiteral("nenhum erro no banco novo")));
    EXPECT_EQ(log.linhas.at(log.linhas.size() - 2), QStringLiteral("Banco de dados reconstruido em: ") + banco);
    EXPECT_TRUE(FimDoLog().startsWith(QStringLiteral(" fim "))) << FimDoLog().toStdString();
    // A caixa também nomeia cada arquivo movido.
    ASSERT_FALSE(Roteiro().mensagens.isEmpty());
    EXPECT_TRUE(Roteiro().mensagens.last().texto.contains(banco + seta + Em("xVELHO.fdb")));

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
    const QByteArray bytes = zTesteUtil::Ler(banco);
    // Nomes que dizem o que são, e nunca um por cima do outro.
    for (const char *copia : {"x_copia_segura.fdb", "x_copia_segura_1.fdb"}) {
        Roteiro().EsperarMensagem(QStringLiteral("Banco de dados reconstruido em: ") + Em(QString::fromUtf8(copia)));
        Executar(banco, true);
        EXPECT_EQ(ContarLinhas(Em(QString::fromUtf8(copia))), 200) << copia;
        EXPECT_FALSE(log.linhas.join('\n').contains(QStringLiteral("Arquivo original em:")));
    }
    EXPECT_EQ(Inode(banco), original);
    // O original não foi aberto: nem o cabeçalho, que toda conexão regrava, mudou.
    EXPECT_TRUE(zTesteUtil::Ler(banco) == bytes);
    EXPECT_EQ(ContarLinhas(banco), 200);
    EXPECT_TRUE(QFile::exists(Em("x_1.fbk"))); // o backup da primeira cópia
    EXPECT_TRUE(QFile::exists(Em("x.fbk")));
}

TEST_F(ReconstrucaoBanco, RelatorioContaAUltimaContagemDoGbak)
{
    // Acima de 10.000 o gbak imprime contagens parciais antes da final.
    ASSERT_TRUE(CriarBanco(banco, 25000));
    Roteiro().EsperarMensagem(QStringLiteral("Banco de dados reconstruido em: ") + Em("x_copia_segura.fdb"));
    Executar(banco, true);
    const QString texto = log.linhas.join('\n');
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("\\nT +25000 +25000 +0 ")))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("25000 de 25000 registros recuperados"))) << texto.toStdString();
}

TEST_F(ReconstrucaoBanco, RestaurarUmBackup)
{
    const QString fonte = Em("fonte.fdb");
    ASSERT_TRUE(CriarBanco(fonte, 150));
    // Ao lado de um banco com o mesmo nome, na mesma caixa (Z.FBK e Z.FDB: nada de um Z.fdb a
    // mais), o antigo vai para ..._antes_da_restauracao; y.GBK sem banco ao lado.
    const struct
    {
        const char *backup;
        const char *alvo;
        const char *afastado;
        const char *naoCriado;
    } casos[] = {{"x.fbk", "x.fdb", "x_antes_da_restauracao.fdb", "x_1.fdb"},
                 {"Z.FBK", "Z.FDB", "Z_antes_da_restauracao.FDB", "Z.fdb"},
                 {"y.GBK", "y.GDB", nullptr, "y_antes_da_restauracao.GDB"}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.backup);
        const QString backup = Em(QString::fromUtf8(caso.backup));
        const QString alvo = Em(QString::fromUtf8(caso.alvo));
        quint64 antigo = 0;
        if (caso.afastado) {
            ASSERT_TRUE(CriarBanco(alvo, 20));
            antigo = Inode(alvo);
        }
        ASSERT_TRUE(FazerBackup(fonte, backup));
        Roteiro().EsperarMensagem(QStringLiteral("Banco de dados reconstruido em: ") + alvo);
        Executar(backup);
        EXPECT_FALSE(log.linhas.join('\n').contains(QStringLiteral("Gbak backup")));
        EXPECT_EQ(ContarLinhas(alvo), 150);
        EXPECT_EQ(caminhos.FGDBcp, alvo);
        EXPECT_EQ(caminhos.FGDBnw, alvo);
        EXPECT_EQ(caminhos.FGBK, backup);
        if (caso.afastado) {
            const QString afastado = Em(QString::fromUtf8(caso.afastado));
            EXPECT_EQ(Inode(afastado), antigo);
            EXPECT_EQ(ContarLinhas(afastado), 20);
            EXPECT_TRUE(log.linhas.contains(alvo + QStringLiteral(" → ") + afastado))
                << log.linhas.join('\n').toStdString();
        }
        EXPECT_FALSE(QFile::exists(Em(QString::fromUtf8(caso.naoCriado))));
        Roteiro().Verificar();
    }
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
    // Caminho ausente, também relativo (sem ":" não há servidor): a mensagem, no log e numa
    // caixa de erro; nada roda e nada é gravado, nem na pasta do programa nem na atual.
    const QString atual = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(pasta.Raiz()));
    for (const QString &ausente : {Em("naoexiste.fdb"), QStringLiteral("naoexiste.fdb")}) {
        SCOPED_TRACE(ausente.toStdString());
        Roteiro().EsperarMensagem(QStringLiteral("Arquivo não existe: ") + ausente);
        Executar(ausente);
        EXPECT_EQ(log.linhas, QStringList{QStringLiteral("Arquivo não existe: ") + ausente});
        ASSERT_FALSE(Roteiro().mensagens.isEmpty());
        EXPECT_EQ(Roteiro().mensagens.last().tipo, zDialogos::Tipo::Erro);
        Roteiro().Verificar();
    }
    QDir::setCurrent(atual);

    // Backup remoto.
    try {
        Executar(QStringLiteral("srv/3050:/base/malvero.fbk"));
        ADD_FAILURE() << "esperava EzErro";
    } catch (const EzErro &e) {
        EXPECT_EQ(e.Mensagem(), QStringLiteral("não é possível restaurar um backup remoto"));
    }

    // A cópia segura de um banco remoto ficaria na pasta do programa: recusada, dizendo por quê.
    ASSERT_TRUE(CriarBanco(banco, 10));
    const QString remoto = zFirebirdTeste::Conexao(banco);
    Roteiro().EsperarMensagem(TzReconstrucaoBanco::RecusaCopiaRemota + remoto);
    TzReconstrucaoBanco copia(Contexto(log, caminhos, programa.path() + QLatin1Char('/')));
    EXPECT_FALSE(copia.Executar(remoto, true));
    EXPECT_TRUE(copia.Recusado());
    Roteiro().Verificar();

    // Servidor fora do ar: o gbak falha, e o log que ele deixou na pasta do programa sai.
    Roteiro().EsperarMensagem(QStringLiteral("Impossível fazer backup:\r\n\r\n"));
    Executar(QStringLiteral("127.0.0.1/1:") + banco);
    EXPECT_TRUE(FimDoLog().startsWith(QStringLiteral("Impossível fazer backup:"))) << FimDoLog().toStdString();
    EXPECT_TRUE(QDir(programa.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty())
        << QDir(programa.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(' ').toStdString();
    EXPECT_EQ(QDir(pasta.Raiz()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("x.fdb")});
}

TEST_F(ReconstrucaoBanco, RestauracaoFalhaDeixaOOriginalNoLugar)
{
    ASSERT_TRUE(CriarBancoIndiceQuebrado(banco));
    const quint64 original = Inode(banco);
    const QString falhou = Em("x_falhou.fdb");
    Roteiro().EsperarMensagem(QStringLiteral("Impossível recuperar:\r\n\r\n"));
    // Falhou só num índice: a recuperação avançada é oferecida, e o padrão é não.
    Roteiro().Responder(zDialogos::Botao::Nao, QStringLiteral("Recuperação avançada"));
    Executar(banco);
    const QString erro = Roteiro().mensagens.at(0).texto;
    EXPECT_TRUE(erro.contains(QStringLiteral("O banco ") + banco + QStringLiteral(" ficou como estava.")))
        << erro.toStdString();
    const QString temporario = TemporarioNoTexto(log.linhas.join('\n'));
    EXPECT_TRUE(erro.contains(temporario + QStringLiteral(" → ") + falhou)) << erro.toStdString();
    EXPECT_TRUE(log.linhas.contains(temporario + QStringLiteral(" → ") + falhou));
    EXPECT_TRUE(log.linhas.contains(QStringLiteral("Restauração incompleta guardada em: ") + falhou));
    EXPECT_FALSE(log.linhas.join('\n').contains(QStringLiteral("Arquivo original em:")));
    EXPECT_TRUE(FimDoLog().startsWith(QStringLiteral(" fim ")));
    // O caminho do banco tem o banco antigo, inteiro; nada ficou com o nome de "VELHO".
    EXPECT_EQ(Inode(banco), original);
    EXPECT_EQ(ContarLinhas(banco), 2);
    EXPECT_FALSE(QFile::exists(Em("xVELHO.fdb")));
    EXPECT_FALSE(QFile::exists(temporario));
    EXPECT_TRUE(QFile::exists(falhou));
}

TEST_F(ReconstrucaoBanco, BackupQueNaoRestauraNaoTiraOBancoDoLugar)
{
    // Como o malvero.fbk na caixa cuja restauração falha: o malvero.fdb que existe fica.
    ASSERT_TRUE(CriarBancoIndiceQuebrado(Em("q.fdb")));
    ASSERT_TRUE(FazerBackup(Em("q.fdb"), Em("x.fbk")));
    ASSERT_TRUE(CriarBanco(banco, 30));
    const quint64 original = Inode(banco);
    Roteiro().EsperarMensagem(QStringLiteral("Impossível recuperar:"));
    // Sem o log do backup, os registros que a restauração gravou bastam para oferecer.
    Roteiro().Responder(zDialogos::Botao::Nao, QStringLiteral("Recuperação avançada"));
    Executar(Em("x.fbk"));
    EXPECT_EQ(Inode(banco), original);
    EXPECT_EQ(ContarLinhas(banco), 30);
    EXPECT_FALSE(QFile::exists(Em("x_antes_da_restauracao.fdb")));
    EXPECT_TRUE(QFile::exists(Em("x_falhou.fdb")));
    EXPECT_TRUE(Roteiro().mensagens.at(0).texto.contains(Em("x_falhou.fdb")));
}

TEST_F(ReconstrucaoBanco, BancoConectadoNaoSaiDoLugar)
{
    ASSERT_TRUE(CriarBanco(banco, 100));
    const QString velho = Em("xVELHO.fdb");
    ASSERT_TRUE(CriarBanco(velho, 10));
    const quint64 original = Inode(banco);
    {
        ConexaoAberta conexao(banco);
        // O próprio banco em uso: recusado antes do backup, com a mensagem de banco em uso.
        for (bool copia : {false, true}) {
            try {
                Executar(banco, copia);
                ADD_FAILURE() << "esperava EzBancoEmUso";
            } catch (const EzBancoEmUso &e) {
                EXPECT_TRUE(e.Mensagem().contains(QStringLiteral("está em uso"))) << e.Mensagem().toStdString();
            }
            EXPECT_FALSE(QFile::exists(Em("x.fbk")));
        }
    }
    ASSERT_TRUE(EsperarBancoLivre(banco));
    {
        // O "...VELHO" que já existe está em uso por outra conexão: não é afastado, e o banco
        // restaurado fica inteiro no nome temporário, que o erro nomeia.
        ConexaoAberta conexao(velho);
        QString temporario;
        try {
            Executar(banco);
            ADD_FAILURE() << "esperava EzErro";
        } catch (const EzErro &e) {
            EXPECT_TRUE(e.Mensagem().contains(QStringLiteral("está em uso"))) << e.Mensagem().toStdString();
            temporario = TemporarioNoTexto(e.Mensagem());
            EXPECT_TRUE(e.Mensagem().contains(QStringLiteral("O banco restaurado ficou em: ") + temporario))
                << e.Mensagem().toStdString();
            EXPECT_FALSE(e.Mensagem().contains(QStringLiteral("Erro do sistema 16")));
        }
        EXPECT_TRUE(log.linhas.contains(QStringLiteral("Backup em ") + Em("x.fbk")));
        EXPECT_TRUE(QFile::exists(velho));
        EXPECT_FALSE(QFile::exists(Em("xVELHO_1.fdb")));
        EXPECT_EQ(Inode(banco), original);
        ASSERT_FALSE(temporario.isEmpty());
        EXPECT_EQ(ContarLinhas(temporario), 100);
    }
    ASSERT_TRUE(EsperarBancoLivre(velho));
    EXPECT_EQ(ContarLinhas(velho), 10);
}

TEST_F(ReconstrucaoBanco, ArquivosSoDoUsuarioEBancoNovoComOAcessoDoAntigo)
{
    // O backup e os logs são uma cópia dos dados ao lado do banco: só do usuário. O banco novo
    // toma o modo e o dono do que ele substitui (ou copia), para o servidor abri-lo como antes;
    // sem banco de quem tomar, fica só do usuário.
    struct Arquivo
    {
        const char *nome;
        int modo;
    };
    const struct
    {
        const char *banco;  // criado pelo servidor e posto em 0640
        const char *backup; // não nulo: só este backup, feito fora, é entregue
        bool copiaSegura;
        const char *novo;
        bool comModelo;
        std::vector<Arquivo> arquivos;
    } casos[] = {
        {"a.fdb",
         nullptr,
         false,
         "a.fdb",
         true,
         {{"a.fbk", 0600}, {"a.fbk.log", 0600}, {"a.fdb.log", 0600}, {"a.fdb", 0640}, {"aVELHO.fdb", 0640}}},
        {"b.fdb",
         nullptr,
         true,
         "b_copia_segura.fdb",
         true,
         {{"b.fbk", 0600},
          {"b.fbk.log", 0600},
          {"b_copia_segura.fdb.log", 0600},
          {"b_copia_segura.fdb", 0640},
          {"b.fdb", 0640}}},
        {"c0.fdb", "c.fbk", false, "c.fdb", false, {{"c.fdb.log", 0600}, {"c.fdb", 0600}}},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.novo);
        const QString origem = Em(QString::fromUtf8(caso.banco));
        ASSERT_TRUE(CriarBanco(origem, 50));
        ASSERT_TRUE(
            QFile::setPermissions(origem, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
        const long long dono = Dono(origem);
        QString entrada = origem;
        if (caso.backup) {
            entrada = Em(QString::fromUtf8(caso.backup));
            ASSERT_TRUE(FazerBackup(origem, entrada));
        }
        const QString novo = Em(QString::fromUtf8(caso.novo));
        Roteiro().EsperarMensagem(QStringLiteral("Banco de dados reconstruido em: ") + novo);
        Executar(entrada, caso.copiaSegura);
        Roteiro().Verificar();
        EXPECT_EQ(ContarLinhas(novo), 50);
        for (const Arquivo &a : caso.arquivos)
            EXPECT_EQ(Modo(Em(QString::fromUtf8(a.nome))), a.modo) << a.nome;
        if (!caso.comModelo)
            continue;
        // Só root pode dar o arquivo a outro usuário (o servidor, aqui).
        if (::geteuid() == 0) {
            EXPECT_EQ(Dono(novo), dono);
        }
        int codigo = -1;
        const QString saida = zFirebirdTeste::Isql(zFirebirdTeste::Conexao(novo),
                                                   QStringLiteral("set heading off; select count(*) from T;"), &codigo);
        EXPECT_EQ(codigo, 0) << saida.toStdString();
        EXPECT_TRUE(saida.contains(QStringLiteral("50"))) << saida.toStdString();
        ASSERT_TRUE(EsperarBancoLivre(novo));
    }
}
