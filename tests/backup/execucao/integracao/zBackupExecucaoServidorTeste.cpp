#include "backup/janela/zBackup_U.h"
#include "shared/zExcecao.h"
#include "tests/backup/apoio/zQuadroServidorTeste.h"
#include "tests/comum/DialogosRoteiro.h"
#include "tests/comum/zFirebirdTeste.h"
#include "tests/comum/zTesteUtil.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zFirebirdTeste;

// A execução inteira pela janela, com o servidor de teste, o gbak e o 7-Zip de verdade.
namespace {

const QString Consulta = QStringLiteral("select CODIGOUSUARIO, LOGIN, NOMEUSUARIO from USUARIO order by 1;\n");

using TzSaida = zTesteUtil::TzSaidaPrograma;

// Um programa de fora, com o usuário e a senha do servidor de teste no ambiente.
TzSaida Rodar(const QString &_APrograma, const QStringList &_AArgumentos, const QString &_APasta = {})
{
    zTesteUtil::TzOpcoesPrograma o;
    o.Ambiente = Ambiente();
    o.Pasta = _APasta;
    return zTesteUtil::RodarPrograma(_APrograma, _AArgumentos, o);
}

class ExecucaoServidor : public ComDialogos
{
protected:
    void SetUp() override
    {
        ComDialogos::SetUp();
        EXIGIR_FIREBIRD();
        ASSERT_TRUE(FPasta.isValid());
        ASSERT_TRUE(FBancos.Valida());
        FBanco = FBancos.Caminho(QStringLiteral("erp.fdb"));
        ASSERT_TRUE(CriarBancoErp(FBanco));
        int codigo = -1;
        Isql(Conexao(FBanco),
             QStringLiteral("insert into USUARIO values (3, 'CAIXA', 'Operação de caixa');\n"
                            "insert into USUARIO values (4, 'ESTOQUE', 'Conferência');\ncommit;\n"),
             &codigo);
        ASSERT_EQ(codigo, 0);
        FLinhas = Isql(Conexao(FBanco), Consulta);
        ASSERT_TRUE(FLinhas.contains(QStringLiteral("Conferência"))) << FLinhas.toStdString();

        FDestino = FPasta.filePath(QStringLiteral("destino/"));
        AdicionarBaseDoServidor(j, FBanco);
        j.EditDestino->setPlainText(FDestino);
        j.EditMascara->setText(QStringLiteral("'bk'"));
        j.MemoBackup->clear();
    }

    // Restaura o backup tirado do arquivo compactado numa base nova e devolve as linhas dela.
    QString LinhasRestauradas(const QString &_ABackup)
    {
        const QString nova = FBancos.Caminho(QStringLiteral("restaurada.fdb"));
        const TzSaida r = Rodar(QStringLiteral("gbak"), {QStringLiteral("-c"), _ABackup, Conexao(nova)});
        EXPECT_EQ(r.Codigo, 0) << r.Texto.toStdString();
        return Isql(Conexao(nova), Consulta);
    }

    // O único .FBK dentro da pasta (recursiva), onde o descompactador o deixou.
    static QString AcharBackup(const QString &_APasta)
    {
        QStringList achados;
        QDirIterator it(_APasta, {QStringLiteral("*.FBK")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            achados << it.next();
        EXPECT_EQ(achados.size(), 1) << achados.join(QLatin1Char(' ')).toStdString();
        return achados.value(0);
    }

    QTemporaryDir FPasta;
    PastaBancos FBancos;
    QString FBanco, FDestino, FLinhas;
    TzfrmBackup j;
};

TEST_F(ExecucaoServidor, SoUmaLinhaDeDivisaoOBancoVaiNoArquivoMarcadoERestauraAsMesmasLinhas)
{
    j.CheckBoxUsar7Zip->setChecked(false);
    j.MemoBackup->setPlainText(QStringLiteral("_x"));
    j.ButtonIniciarzBackupClick();
    EXPECT_EQ(j.UltimoResultado().Falhas.Texto(), QString());

    // Um arquivo só: o segundo, vazio, saiu; o backup do Firebird saiu depois da compactação.
    EXPECT_EQ(QDir(FDestino).entryList(QDir::Files),
              (QStringList{"bk_x.zip", "bk_x.zip.sha256", "zMalveroBackup.log"}));
    EXPECT_EQ(QDir(FDestino + QStringLiteral("Firebird")).entryList({QStringLiteral("*.FBK")}, QDir::Files),
              QStringList());
    const TzSaida teste = Rodar(QStringLiteral("unzip"), {QStringLiteral("-t"), FDestino + QStringLiteral("bk_x.zip")});
    EXPECT_EQ(teste.Codigo, 0) << teste.Texto.toStdString();

    const QString extraido = FPasta.filePath(QStringLiteral("extraido"));
    const TzSaida x = Rodar(QStringLiteral("unzip"), {QStringLiteral("-q"), FDestino + QStringLiteral("bk_x.zip"),
                                                      QStringLiteral("-d"), extraido});
    // 1: só o aviso de que a "/" do começo dos nomes saiu na extração.
    ASSERT_LE(x.Codigo, 1) << x.Texto.toStdString();
    EXPECT_EQ(LinhasRestauradas(AcharBackup(extraido)), FLinhas);
    const QRegularExpression resumo(QStringLiteral("^Backup Finalizado! Com [1-9]\\d*,00 kb Em \\d\\d:\\d\\d:\\d\\d,"));
    EXPECT_TRUE(resumo.match(j.Label7->text()).hasMatch()) << j.Label7->text().toStdString();
}

// Um .FBK de vários blocos: a execução liga o seguidor do gbak ao zip, que copia os blocos já
// comprimidos, e o arquivo restaura as mesmas linhas; com o 7-Zip não há seguidor.
TEST_F(ExecucaoServidor, FbkGrandeComprimidoDuranteOGbakChegaInteiroAoZip)
{
    int codigo = -1;
    Isql(Conexao(FBanco),
         QStringLiteral("create table GRANDE (ID integer, T varchar(1000));\ncommit;\nset term ^;\n"
                        "execute block as declare i integer = 0; begin while (i < 6000) do begin "
                        "insert into GRANDE values (:i, lpad('', 900, uuid_to_char(gen_uuid()))); i = i + 1; "
                        "end end^\nset term ;^\ncommit;\n"),
         &codigo);
    ASSERT_EQ(codigo, 0);
    for (const bool seteZip : {false, true}) {
        SCOPED_TRACE(seteZip ? "7-Zip" : "zip");
        QDir(FDestino).removeRecursively();
        j.CheckBoxUsar7Zip->setChecked(seteZip);
        j.MemoBackup->setPlainText(QString());
        j.ButtonIniciarzBackupClick();
        ASSERT_EQ(j.UltimoResultado().Falhas.Texto(), QString());
        const QString arquivo = FDestino + (seteZip ? QStringLiteral("bk.7z") : QStringLiteral("bk.zip"));
        if (seteZip) {
            EXPECT_EQ(j.UltimoResultado().BlocosCopiadosDoGbak, 0);
            continue;
        }
        EXPECT_GT(j.UltimoResultado().BlocosCopiadosDoGbak, 1) << "o zip comprimiu de novo o que o seguidor já tinha";
        const TzSaida teste = Rodar(QStringLiteral("unzip"), {QStringLiteral("-t"), arquivo});
        EXPECT_EQ(teste.Codigo, 0) << teste.Texto.toStdString();
        const QString extraido = FPasta.filePath(QStringLiteral("extraido"));
        QDir(extraido).removeRecursively();
        const TzSaida x =
            Rodar(QStringLiteral("unzip"), {QStringLiteral("-q"), arquivo, QStringLiteral("-d"), extraido});
        ASSERT_LE(x.Codigo, 1) << x.Texto.toStdString();
        EXPECT_EQ(LinhasRestauradas(AcharBackup(extraido)), FLinhas);
    }
}

TEST_F(ExecucaoServidor, Com7ZipESenhaOArquivoLevaBancoEPastaECopiaParaOSegundoDestino)
{
    const QString origem = FPasta.filePath(QStringLiteral("origem/"));
    zTesteUtil::Gravar(origem + QStringLiteral("notas.txt"), "notas do caixa");
    const QString segundo = FPasta.filePath(QStringLiteral("segundo/"));
    j.CheckBoxUsar7Zip->setChecked(true);
    j.EditSenhaZip->setText(QStringLiteral("s3nh@ zip"));
    j.MemoBackup->setPlainText(origem);
    j.EditDestino->setPlainText(FDestino + QLatin1Char('\n') + segundo);
    j.ButtonIniciarzBackupClick();
    EXPECT_EQ(j.UltimoResultado().Falhas.Texto(), QString());

    const QString arquivo = segundo + QStringLiteral("bk.7z");
    ASSERT_TRUE(QFileInfo::exists(arquivo));
    EXPECT_NE(Rodar(QStringLiteral("7z"), {QStringLiteral("t"), QStringLiteral("-p"), arquivo}).Codigo, 0);
    const QString extraido = FPasta.filePath(QStringLiteral("extraido"));
    const TzSaida x = Rodar(QStringLiteral("7z"), {QStringLiteral("x"), QStringLiteral("-ps3nh@ zip"),
                                                   QStringLiteral("-o") + extraido, arquivo});
    ASSERT_EQ(x.Codigo, 0) << x.Texto.toStdString();
    EXPECT_EQ(LinhasRestauradas(AcharBackup(extraido)), FLinhas);
    QDirIterator notas(extraido, {QStringLiteral("notas.txt")}, QDir::Files, QDirIterator::Subdirectories);
    ASSERT_TRUE(notas.hasNext());
    EXPECT_EQ(zTesteUtil::Ler(notas.next()), "notas do caixa");
}

TEST_F(ExecucaoServidor, Sem7ZipOsBackupsFicamNaPastaFirebirdEOErroChegaAoUsuario)
{
    // Um PATH só com o gbak: o 7-Zip não é achado.
    QTemporaryDir ferramentas;
    ASSERT_TRUE(QFile::link(QStringLiteral("/usr/bin/gbak"), ferramentas.filePath(QStringLiteral("gbak"))));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", ferramentas.path().toUtf8());
    j.CheckBoxUsar7Zip->setChecked(true);
    j.MemoBackup->setPlainText(FPasta.path() + QLatin1Char('/'));
    EXPECT_THROW(
        {
            try {
                j.ButtonIniciarzBackupClick();
            } catch (const EzErro &e) {
                EXPECT_EQ(e.Mensagem(), QStringLiteral("7-Zip\\7z.exe não encontrado."));
                throw;
            }
        },
        EzErro);
    qputenv("PATH", path);

    const QStringList backups =
        QDir(FDestino + QStringLiteral("Firebird")).entryList({QStringLiteral("*.FBK")}, QDir::Files);
    ASSERT_EQ(backups.size(), 1);
    // Só o registro da execução, que conta o erro.
    EXPECT_EQ(QDir(FDestino).entryList(QDir::Files), QStringList{"zMalveroBackup.log"});
    EXPECT_EQ(LinhasRestauradas(FDestino + QStringLiteral("Firebird/") + backups.constFirst()), FLinhas);
}

} // namespace
