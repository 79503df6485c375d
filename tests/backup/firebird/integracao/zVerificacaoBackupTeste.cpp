#include "backup/firebird/zVerificacaoBackup.h"
#include "backup/janela/zBackup_U.h"
#include "platform/zNomeTemporario.h"
#include "tests/backup/apoio/zQuadroServidorTeste.h"
#include "tests/comum/DialogosRoteiro.h"
#include "tests/comum/zFirebirdTeste.h"
#include "tests/comum/zTesteUtil.h"
#include "tests/comum/zVariavelAmbiente.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <sys/stat.h>

using namespace zFirebirdTeste;

// A verificação de cada backup contra o servidor de teste: restaurada num rascunho pelo motor
// embutido, validada pelo gfix e contada pelo isql de verdade.
namespace {

class VerificacaoBackup : public ComDialogos
{
protected:
    void SetUp() override
    {
        ComDialogos::SetUp();
        EXIGIR_FIREBIRD();
        ASSERT_TRUE(FPasta.Valida() && FDestino.isValid() && FFerramentas.isValid());
        j.EditDestino->setPlainText(FDestino.path() + QLatin1Char('/'));
        ASSERT_TRUE(j.CheckBoxVerificar->isChecked()) << "um job novo nasce verificando";
    }

    void TearDown() override
    {
        QSqlDatabase::removeDatabase(QStringLiteral("avisos"));
        ComDialogos::TearDown();
    }

    // Base do ERP com _ALinhas linhas em ITENS, e uma tabela vazia.
    QString CriarBanco(const QString &_ANome, int _ALinhas)
    {
        return CriarBancoComItens(FPasta, _ANome, _ALinhas, QStringLiteral("create table VAZIA (N integer);\n"));
    }

    QString PastaFirebird() const { return FDestino.path() + QStringLiteral("/Firebird/"); }

    // O que sobrou na pasta Firebird com o nome dos temporários (o rascunho, uma pasta de trabalho).
    QStringList Temporarios() const
    {
        QStringList r;
        for (const QString &n :
             QDir(PastaFirebird()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            if (zNomeTemporario::EhTemporario(n))
                r << n;
        return r;
    }

    QStringList Avisos(const QString &_ABanco)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("avisos"));
        db.setHostName(QStringLiteral("localhost"));
        db.setDatabaseName(_ABanco);
        db.setUserName(Usuario());
        db.setPassword(Senha());
        EXPECT_TRUE(db.open());
        QStringList r;
        {
            QSqlQuery q(db);
            EXPECT_TRUE(q.exec(QStringLiteral("select ASSUNTO from WZJAVISO order by NUMEROWZJAVISO")));
            while (q.next())
                r << q.value(0).toString();
        }
        db.close();
        return r;
    }

    // Um gbak que faz o backup de verdade e depois corta o arquivo pela metade: um .FBK que
    // não volta, como um disco ruim o deixaria.
    QString GbakQueEstragaOBackup()
    {
        const QString pasta = FFerramentas.path() + QStringLiteral("/");
        zTesteUtil::Gravar(pasta + QStringLiteral("gbak"),
                           "#!/bin/sh\n/usr/bin/gbak \"$@\"; st=$?\n"
                           "if [ \"$1\" = -Backup ]; then for a; do case \"$a\" in *.FBK) f=\"$a\";; esac; done\n"
                           "truncate -s $(($(stat -c %s \"$f\") / 2)) \"$f\"; fi\nexit $st\n");
        ::chmod(QFile::encodeName(pasta + QStringLiteral("gbak")).constData(), 0700);
        return pasta;
    }

    PastaBancos FPasta;
    QTemporaryDir FDestino;
    QTemporaryDir FFerramentas;
    TzfrmBackup j;
};

TEST_F(VerificacaoBackup, BackupBomVerificadoComAsContagensEORascunhoSai)
{
    const QString a = CriarBanco(QStringLiteral("a.fdb"), 1200);
    AdicionarBaseDoServidor(j, a)->OcultarSenha();

    const QStringList arquivos = j.NovaExecucao().BackupFirebird();
    ASSERT_EQ(arquivos.size(), 1);
    EXPECT_TRUE(j.UltimoResultado().Falhas.Texto().isEmpty()) << j.UltimoResultado().Falhas.Texto().toStdString();
    const QString linha = j.Execucao().Verificacoes().value(0);
    EXPECT_TRUE(linha.startsWith(QStringLiteral("verificado: "))) << linha.toStdString();
    EXPECT_TRUE(linha.contains(QStringLiteral(" registros, 00:"))) << linha.toStdString();
    EXPECT_TRUE(Temporarios().isEmpty()) << Temporarios().join(' ').toStdString();

    // O mesmo backup pela função que o restore também usa: as três contagens de cada tabela.
    TzPedidoVerificacao p;
    p.Backup = arquivos[0];
    p.RelatorioBackup = arquivos[0] + QStringLiteral(".log");
    p.PastaTrabalho = PastaFirebird();
    const TzRelatorioVerificacao r = VerificarBackupFirebird(p);
    EXPECT_TRUE(r.Verificado()) << r.Motivo.toStdString();
    EXPECT_TRUE(r.Gfix.isEmpty());
    bool itens = false, vazia = false;
    for (const TzTabelaVerificada &t : r.Tabelas) {
        if (t.Tabela == QLatin1String("ITENS")) {
            itens = true;
            EXPECT_EQ(t.Backup, 1200);
            EXPECT_EQ(t.Restore, 1200);
            EXPECT_EQ(t.Contagem, 1200);
        }
        if (t.Tabela == QLatin1String("VAZIA")) {
            vazia = true;
            EXPECT_EQ(t.Contagem, 0);
        }
    }
    EXPECT_TRUE(itens && vazia);
    EXPECT_EQ(linha.section(QLatin1Char(','), 0, 1),
              QStringLiteral("verificado: %1 tabelas, %2 registros").arg(r.Tabelas.size()).arg(r.Registros()));
    EXPECT_TRUE(Temporarios().isEmpty());
}

// Um relatório de backup que diz outra contagem: a diferença sai com a tabela e os números.
TEST_F(VerificacaoBackup, ContagemDiferenteDoBackupNomeiaATabela)
{
    const QString a = CriarBanco(QStringLiteral("a.fdb"), 40);
    AdicionarBaseDoServidor(j, a)->OcultarSenha();
    j.CheckBoxVerificar->setChecked(false);
    const QString fbk = j.NovaExecucao().BackupFirebird().value(0);
    QByteArray log = zTesteUtil::Ler(fbk + QStringLiteral(".log"));
    ASSERT_TRUE(log.contains("40 records written"));
    log.replace("40 records written", "41 records written");
    zTesteUtil::Gravar(FDestino.filePath(QStringLiteral("forjado.log")), log);

    TzPedidoVerificacao p;
    p.Backup = fbk;
    p.RelatorioBackup = FDestino.filePath(QStringLiteral("forjado.log"));
    p.PastaTrabalho = PastaFirebird();
    const TzRelatorioVerificacao r = VerificarBackupFirebird(p);
    EXPECT_FALSE(r.Verificado());
    EXPECT_TRUE(r.Motivo.contains(QStringLiteral("ITENS: 41 no backup, 40 no restore, 40 no banco")))
        << r.Motivo.toStdString();
    EXPECT_TRUE(ResumoVerificacao(r).startsWith(QStringLiteral("não verificado: As contagens")));
    EXPECT_FALSE(ResumoVerificacao(r).contains(QLatin1Char('\n')));
    EXPECT_TRUE(Temporarios().isEmpty());
}

// O .FBK estragado entre o backup e a verificação: a execução automática falha, com o aviso
// próprio no banco do ERP e sem o de sucesso; o rascunho sai também na falha.
TEST_F(VerificacaoBackup, BackupQueNaoVoltaFalhaComAvisoProprio)
{
    const QString a = CriarBanco(QStringLiteral("a.fdb"), 3000);
    AdicionarBaseDoServidor(j, a)->OcultarSenha();
    j.UsarModoAutomatico();
    const TzVariavelAmbiente caminho("PATH",
                                     (GbakQueEstragaOBackup() + QStringLiteral(":")).toUtf8() + qgetenv("PATH"));

    const QStringList arquivos = j.NovaExecucao().BackupFirebird();
    ASSERT_EQ(arquivos.size(), 1);
    EXPECT_TRUE(
        j.UltimoResultado().Falhas.Texto().startsWith(QStringLiteral("Verificação do backup:\r\nlocalhost/3050:") + a))
        << j.UltimoResultado().Falhas.Texto().toStdString();
    EXPECT_TRUE(j.UltimoResultado().Falhas.Texto().contains(
        QStringLiteral("O backup não pôde ser restaurado (gbak -c, código ")))
        << j.UltimoResultado().Falhas.Texto().toStdString();
    EXPECT_TRUE(j.Execucao().Verificacoes().value(0).startsWith(QStringLiteral("não verificado: O backup não pôde")));
    EXPECT_EQ(Avisos(a), QStringList{QStringLiteral("Falha na verificação do backup Automático")});
    EXPECT_TRUE(Temporarios().isEmpty()) << Temporarios().join(' ').toStdString();
}

// Pouco espaço na pasta Firebird (um tmpfs pequeno): o backup cabe, o banco restaurado não;
// a falha diz quanto há e quanto falta antes de o gbak começar.
TEST_F(VerificacaoBackup, SemEspacoParaORascunhoFalhaDizendoQuanto)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "montar um tmpfs pequeno pede root";
    const QString a = CriarBanco(QStringLiteral("a.fdb"), 200);
    ASSERT_TRUE(QDir().mkpath(PastaFirebird()));
    if (::mount("tmpfs", QFile::encodeName(PastaFirebird()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                "size=256k,mode=0700")
        != 0)
        GTEST_SKIP() << "mount do tmpfs recusado: " << std::strerror(errno);
    struct Desmontar
    {
        QByteArray p;
        ~Desmontar() { ::umount2(p.constData(), MNT_DETACH); }
    } desmontar{QFile::encodeName(PastaFirebird())};
    AdicionarBaseDoServidor(j, a)->OcultarSenha();

    const QStringList arquivos = j.NovaExecucao().BackupFirebird();
    ASSERT_TRUE(QFileInfo(arquivos.value(0)).isFile()) << j.UltimoResultado().Falhas.Texto().toStdString();
    EXPECT_TRUE(j.UltimoResultado().Falhas.Texto().contains(QStringLiteral("Espaço livre insuficiente em ")
                                                            + PastaFirebird().chopped(1)))
        << j.UltimoResultado().Falhas.Texto().toStdString();
    EXPECT_TRUE(j.UltimoResultado().Falhas.Texto().contains(QStringLiteral("livres, cerca de ")))
        << j.UltimoResultado().Falhas.Texto().toStdString();
    EXPECT_TRUE(Temporarios().isEmpty());
}

// Uma execução morta no meio deixa o rascunho (sem trava: o processo acabou); a seguinte o tira.
TEST_F(VerificacaoBackup, RascunhoDeUmaExecucaoMortaSaiNaSeguinte)
{
    const QString a = CriarBanco(QStringLiteral("a.fdb"), 10);
    ASSERT_TRUE(QDir().mkpath(PastaFirebird()));
    ::chmod(QFile::encodeName(PastaFirebird()).constData(), 0700);
    const QString sobra = PastaFirebird() + zNomeTemporario::NovoNome();
    ASSERT_TRUE(QDir().mkpath(sobra + QStringLiteral("/trava")));
    zTesteUtil::Gravar(sobra + QStringLiteral("/verificacao.fdb"), QByteArray(4096, 'x'));
    AdicionarBaseDoServidor(j, a)->OcultarSenha();

    j.NovaExecucao().BackupFirebird();
    EXPECT_FALSE(QFileInfo::exists(sobra));
    EXPECT_TRUE(Temporarios().isEmpty());
    EXPECT_TRUE(j.Execucao().Verificacoes().value(0).startsWith(QStringLiteral("verificado: ")));
}

} // namespace
