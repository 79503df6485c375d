// "Manter backups por (dias)" numa execução inteira pela janela: zip de verdade, duas pastas de
// destino e o vsftpd dos testes em 127.0.0.1; o registro de execuções anteriores é o que decide.
#include "backup/envio/zEnvioFTP.h"
#include "backup/envio/zRetencaoFTP.h"
#include "backup/execucao/zRegistroExecucao.h"
#include "backup/janela/zBackup_U.h"
#include "backup/retencao/zGuardadosJob.h"
#include "backup/retencao/zRetencao.h"
#include "platform/zConfiguracoes.h"
#include "shared/zExcecao.h"
#include "tests/backup/apoio/zCertificadosTeste.h"
#include "tests/backup/apoio/zServidorFTPTeste.h"
#include "tests/comum/DialogosRoteiro.h"
#include "tests/comum/zTesteUtil.h"
#include "tests/comum/zVariavelAmbiente.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

using zDialogos::Botao;
using zTesteUtil::Gravar;
using zTesteUtil::Ler;

class RetencaoExecucao : public ComDialogos
{
protected:
    void SetUp() override
    {
        ComDialogos::SetUp();
        ASSERT_TRUE(FPasta.isValid());
        FJob = FPasta.filePath(QStringLiteral("diario.zbk"));
        AbrirComo(FJob);
        FOrigem = FPasta.filePath(QStringLiteral("origem/"));
        FDestino = FPasta.filePath(QStringLiteral("destino/"));
        FCopia = FPasta.filePath(QStringLiteral("copia/"));
        Gravar(FOrigem + QStringLiteral("notas.txt"), "notas do caixa");
        ASSERT_TRUE(QDir().mkpath(FDestino));
        ASSERT_TRUE(QDir().mkpath(FCopia));
        j.CheckBoxUsar7Zip->setChecked(false);
        j.MemoBackup->setPlainText(FOrigem);
        j.EditDestino->setPlainText(FDestino + QLatin1Char('\n') + FCopia);
        // Nome fixo: a execução de hoje refaz "fixo.zip", que um registro antigo também tem.
        j.EditMascara->setText(QStringLiteral("'fixo'"));
        j.EditManterDias->setText(QStringLiteral("7"));
    }

    // A janela com o job gravado como está e aberto do arquivo _AJob, que dá a identidade do job.
    void AbrirComo(const QString &_AJob)
    {
        j.GravarConfiguracao(_AJob);
        j.IniciarJob({_AJob});
    }

    // O registro da retenção de uma execução anterior: cada nome como está agora nas pastas
    // (um nome que não é arquivo comum fica com um inode que não é o dele).
    void Registrar(const QString &_AJob, int _ADiasAtras, const QStringList &_ANomes, bool _ANaCopia = true,
                   const QStringList &_ANoFtp = {})
    {
        const QDateTime data = QDateTime::currentDateTime().addDays(-_ADiasAtras);
        const TzIdentidadeJob job = IdentidadeDoJob(_AJob);
        QList<TzGuardado> novos;
        for (const QString &pasta : _ANaCopia ? QStringList{FDestino, FCopia} : QStringList{FDestino}) {
            const int fd = ::open(QFile::encodeName(pasta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            for (const QString &n : _ANomes)
                novos.append(
                    GuardadoNaPasta(fd, data, pasta, n).value_or(TzGuardado{data, pasta, n, "0", "0", 0, {}, {}}));
            ::close(fd);
        }
        if (FServidor)
            for (const QString &n : _ANoFtp)
                novos.append({data, LocalFTP(FServidor->Host(), QStringLiteral("bk/diario")), n, {}, {}, -1, {}, {}});
        GravarGuardados(job, JuntarGuardados(LerGuardados(job).Guardados, {}, novos));
    }

    void NosDois(const QString &_ANome, const QByteArray &_AConteudo)
    {
        Gravar(FDestino + _ANome, _AConteudo);
        Gravar(FCopia + _ANome, _AConteudo);
    }

    QString Registro() const { return QString::fromUtf8(Ler(FDestino + NomeRegistroExecucao)); }
    // O bloco desta execução: o último.
    QString UltimoBloco() const
    {
        const QString r = Registro();
        return r.mid(r.lastIndexOf(QStringLiteral("==== zMalveroBackup ====")));
    }

    void Rodar() { QTest::mouseClick(j.ButtonIniciarzBackup, Qt::LeftButton); }

    QTemporaryDir FPasta;
    QString FJob, FOrigem, FDestino, FCopia;
    std::unique_ptr<TzServidorFTPTeste> FServidor;
    TzfrmBackup j;
};

TEST_F(RetencaoExecucao, ApagaSoOQueOJobRegistrouEPassouDoPrazo)
{
    FServidor = std::make_unique<TzServidorFTPTeste>();
    ASSERT_TRUE(FServidor->NoAr());
    j.CheckBoxCopiarServidor->setChecked(true);
    j.CheckBoxModoPassivo->setChecked(true);
    j.EditHost->setText(FServidor->Host());
    j.EditUsuario->setText(FServidor->Usuario());
    j.EditSenhaServidor->setText(FServidor->Senha());
    j.EditDiretorio->setText(QStringLiteral("bk\\diario"));

    // No servidor, pelo próprio envio: um arquivo que o job registrou e um que ninguém registrou.
    TzParametrosFTP p;
    p.Host = FServidor->Host();
    p.Passivo = true;
    p.Usuario = FServidor->Usuario();
    p.Senha = FServidor->Senha();
    p.Pasta = QStringLiteral("bk/diario");
    Gravar(FPasta.filePath(QStringLiteral("2411010200.zip")), "antigo no ftp");
    Gravar(FPasta.filePath(QStringLiteral("2411030200.zip")), "alheio no ftp");
    ASSERT_EQ(EnviarArquivosFTP(p, FPasta.path() + QLatin1Char('/'), {"2411010200.zip", "2411030200.zip"}),
              QStringList());
    const QString noFtp = FServidor->Raiz() + QStringLiteral("/bk/diario/");

    // As datas do registro decidem: os arquivos acabaram de ser gravados.
    NosDois(QStringLiteral("2411010200.zip"), "antigo");
    NosDois(QStringLiteral("2411030200.zip"), "alheio com nome de backup");
    NosDois(QStringLiteral("2411020200.zip"), "de outro job");
    NosDois(QStringLiteral("2412180200.zip"), "recente");
    Gravar(FPasta.filePath(QStringLiteral("fora.zip")), "fora da pasta");
    Gravar(FPasta.filePath(QStringLiteral("alvo-do-link")), "alvo");
    ASSERT_TRUE(
        QFile::link(FPasta.filePath(QStringLiteral("alvo-do-link")), FDestino + QStringLiteral("2411040200.zip")));
    Registrar(FJob, 30,
              {QStringLiteral("2411010200.zip"), QStringLiteral("fixo.zip"), QStringLiteral("../fora.zip"),
               QStringLiteral("2411040200.zip")},
              true, {QStringLiteral("2411010200.zip")});
    Registrar(FPasta.filePath(QStringLiteral("outro.zbk")), 30, {QStringLiteral("2411020200.zip")});
    Registrar(FJob, 3, {QStringLiteral("2412180200.zip")});

    // O link no lugar de um backup fica e é avisado; não é um erro da execução.
    Roteiro().EsperarMensagem(QStringLiteral("Não apagado: ") + FDestino + QStringLiteral("2411040200.zip"));
    Rodar();

    EXPECT_EQ(j.UltimoResultado().Falhas.Texto(), QString());
    for (const QString &pasta : {FDestino, FCopia}) {
        EXPECT_FALSE(QFileInfo::exists(pasta + QStringLiteral("2411010200.zip"))) << pasta.toStdString();
        EXPECT_EQ(Ler(pasta + QStringLiteral("2411030200.zip")), "alheio com nome de backup");
        EXPECT_EQ(Ler(pasta + QStringLiteral("2411020200.zip")), "de outro job");
        EXPECT_EQ(Ler(pasta + QStringLiteral("2412180200.zip")), "recente");
        EXPECT_TRUE(QFileInfo(pasta + QStringLiteral("fixo.zip")).isFile()) << pasta.toStdString();
    }
    EXPECT_EQ(Ler(FPasta.filePath(QStringLiteral("fora.zip"))), "fora da pasta");
    EXPECT_TRUE(QFileInfo(FDestino + QStringLiteral("2411040200.zip")).isSymLink());
    EXPECT_EQ(Ler(FPasta.filePath(QStringLiteral("alvo-do-link"))), "alvo");
    EXPECT_FALSE(QFileInfo::exists(noFtp + QStringLiteral("2411010200.zip")));
    EXPECT_EQ(Ler(noFtp + QStringLiteral("2411030200.zip")), "alheio no ftp");
    EXPECT_TRUE(QFileInfo(noFtp + QStringLiteral("fixo.zip")).isFile());

    const QString bloco = UltimoBloco();
    for (const QString &linha :
         {QStringLiteral("Apagado: ") + FDestino + QStringLiteral("2411010200.zip"),
          QStringLiteral("Apagado: ") + FCopia + QStringLiteral("2411010200.zip"),
          QStringLiteral("Apagado do FTP: ") + LocalFTP(FServidor->Host(), QStringLiteral("bk/diario"))
              + QStringLiteral("2411010200.zip"),
          QStringLiteral("Não apagado: ") + FDestino + QStringLiteral("2411040200.zip: não é um arquivo comum"),
          QStringLiteral("Guardado [0]: fixo.zip"), QStringLiteral("Guardado [1]: fixo.zip"),
          QStringLiteral("Enviado FTP: fixo.zip"), QStringLiteral("Resultado: SUCESSO")})
        EXPECT_TRUE(bloco.contains(QStringLiteral("\r\n") + linha)) << linha.toStdString() << "\n"
                                                                    << bloco.toStdString();
    EXPECT_FALSE(bloco.contains(QStringLiteral("2411030200"))) << bloco.toStdString();

    // A execução seguinte não tenta de novo o que já apagou, nem o nome que deixou de ser o dela.
    Rodar();
    EXPECT_EQ(j.UltimoResultado().Falhas.Texto(), QString());
    EXPECT_FALSE(UltimoBloco().contains(QStringLiteral("Apagado"))) << UltimoBloco().toStdString();
    EXPECT_TRUE(QFileInfo(noFtp + QStringLiteral("fixo.zip")).isFile());
}

// O "<arquivo>.sha256" é registrado como o compactado e sai com ele, só quando é o gravado.
TEST_F(RetencaoExecucao, HashDoArquivoSaiComEleSoQuandoEOGravado)
{
    NosDois(QStringLiteral("2411010200.zip"), "antigo");
    NosDois(QStringLiteral("2411010200.zip.sha256"), "h  2411010200.zip\n");
    NosDois(QStringLiteral("2411050200.zip.sha256"), "de ninguém");
    Registrar(FJob, 30, {QStringLiteral("2411010200.zip"), QStringLiteral("2411010200.zip.sha256")});
    // Na cópia o hash foi trocado por outro arquivo depois de registrado: fica.
    ASSERT_TRUE(QFile::remove(FCopia + QStringLiteral("2411010200.zip.sha256")));
    Gravar(FCopia + QStringLiteral("2411010200.zip.sha256"), "outro  2411010200.zip\n");

    Roteiro().EsperarMensagem(QStringLiteral("Não apagado: ") + FCopia + QStringLiteral("2411010200.zip.sha256"));
    Rodar();

    EXPECT_EQ(j.UltimoResultado().Falhas.Texto(), QString());
    EXPECT_FALSE(QFileInfo::exists(FDestino + QStringLiteral("2411010200.zip.sha256")));
    EXPECT_FALSE(QFileInfo::exists(FCopia + QStringLiteral("2411010200.zip")));
    EXPECT_EQ(Ler(FCopia + QStringLiteral("2411010200.zip.sha256")), "outro  2411010200.zip\n");
    for (const QString &pasta : {FDestino, FCopia})
        EXPECT_EQ(Ler(pasta + QStringLiteral("2411050200.zip.sha256")), "de ninguém");
    const QString bloco = UltimoBloco();
    for (const QString &linha :
         {QStringLiteral("Guardado [0]: fixo.zip.sha256"), QStringLiteral("Guardado [1]: fixo.zip.sha256")})
        EXPECT_TRUE(bloco.contains(QStringLiteral("\r\n") + linha + QStringLiteral("\r\n"))) << bloco.toStdString();
}

TEST_F(RetencaoExecucao, ExecucaoComErroNaoApagaNada)
{
    NosDois(QStringLiteral("2411010200.zip"), "antigo");
    Registrar(FJob, 30, {QStringLiteral("2411010200.zip")});
    const QString falta = FPasta.filePath(QStringLiteral("nao-existe/"));
    j.MemoBackup->setPlainText(FOrigem + QLatin1Char('\n') + falta);
    Roteiro().EsperarMensagem(falta).Responder(Botao::Nao, falta);
    Rodar();

    EXPECT_TRUE(j.UltimoResultado().Falhas.Texto().contains(falta)) << j.UltimoResultado().Falhas.Texto().toStdString();
    EXPECT_EQ(Ler(FDestino + QStringLiteral("2411010200.zip")), "antigo");
    EXPECT_EQ(Ler(FCopia + QStringLiteral("2411010200.zip")), "antigo");
    EXPECT_FALSE(UltimoBloco().contains(QStringLiteral("Apagado"))) << UltimoBloco().toStdString();
    EXPECT_TRUE(UltimoBloco().contains(QStringLiteral("Resultado: FALHA")));
}

TEST_F(RetencaoExecucao, PrazoQueNaoENumeroRecusaAExecucaoAntesDoBackupENaoApaga)
{
    NosDois(QStringLiteral("2411010200.zip"), "antigo");
    Registrar(FJob, 30, {QStringLiteral("2411010200.zip")});
    j.EditManterDias->setText(QStringLiteral("7 dias"));
    // O erro que encerra a execução, com a legenda da caixa e o valor.
    try {
        j.ButtonIniciarzBackupClick();
        ADD_FAILURE() << "a execução deveria ser recusada";
    } catch (const EzErro &e) {
        EXPECT_TRUE(e.Mensagem().contains(QStringLiteral("\"Manter backups por (dias)\": \"7 dias\""))) << e.what();
    }
    // Nada foi feito hoje; nada antigo saiu.
    EXPECT_FALSE(QFileInfo::exists(FDestino + QStringLiteral("fixo.zip")));
    EXPECT_FALSE(QFileInfo::exists(FCopia + QStringLiteral("fixo.zip")));
    EXPECT_EQ(Ler(FDestino + QStringLiteral("2411010200.zip")), "antigo");
}

// Outro usuário: o ataque como ele o faria, na pasta que ele pode gravar.
bool ComoNobody(const QString &_AScript)
{
    const zTesteUtil::TzSaidaPrograma s = zTesteUtil::RodarPrograma(
        QStringLiteral("runuser"), {QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--"),
                                    QStringLiteral("/bin/sh"), QStringLiteral("-c"), _AScript});
    EXPECT_EQ(s.Codigo, 0) << s.Texto.toStdString();
    return s.Codigo == 0;
}

// O registro do job com as datas de _ADias atrás: execuções de verdade, envelhecidas.
void Envelhecer(const QString &_AJob, int _ADias)
{
    const TzIdentidadeJob job = IdentidadeDoJob(_AJob);
    QList<TzGuardado> g = LerGuardados(job).Guardados;
    ASSERT_FALSE(g.isEmpty());
    for (TzGuardado &a : g)
        a.Data = a.Data.addDays(-_ADias);
    GravarGuardados(job, g);
}

// Uma pasta que só o root lê, com um arquivo do nome de um backup.
QString PastaDoRoot(const QString &_APasta, const QString &_ANome)
{
    Gravar(_APasta + _ANome, "do root");
    ::chmod(QFile::encodeName(_APasta).constData(), 0700);
    return _APasta + _ANome;
}

class RetencaoAtacada : public RetencaoExecucao
{
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "o ataque é de outro usuário contra o root";
        RetencaoExecucao::SetUp();
        // A pasta de trabalho visível para o nobody, como um compartilhamento.
        ::chmod(QFile::encodeName(FPasta.path()).constData(), 0755);
    }
};

TEST_F(RetencaoAtacada, RegistroForjadoNoPrimeiroDestinoNaoApagaNada)
{
    ::chmod(QFile::encodeName(FDestino).constData(), 0777);
    const QString vitima = PastaDoRoot(FPasta.filePath(QStringLiteral("etc/")), QStringLiteral("segredo"));
    // Seis linhas no registro do destino, gravadas pelo nobody, com o job e a pasta da vítima.
    const QString forjado = QStringLiteral("==== zMalveroBackup ====\r\nInício: 2020-01-01 02:00:00\r\nFim: "
                                           "2020-01-01 02:01:00\r\nJob: %1\r\nDestino [0]: %2 | onde os arquivos "
                                           "são feitos\r\nGuardado [0]: segredo\r\nResultado: SUCESSO\r\n")
                                .arg(FJob, FPasta.filePath(QStringLiteral("etc/")));
    Gravar(FPasta.filePath(QStringLiteral("forjado")), forjado.toUtf8());
    ::chmod(QFile::encodeName(FPasta.filePath(QStringLiteral("forjado"))).constData(), 0644);
    ASSERT_TRUE(ComoNobody(QStringLiteral("cat '%1' > '%2'")
                               .arg(FPasta.filePath(QStringLiteral("forjado")), FDestino + NomeRegistroExecucao)));
    j.EditDestino->setPlainText(FDestino);
    Roteiro().EsperarMensagem(QStringLiteral("outros usuários podem gravar na pasta de destino"));
    Rodar();
    EXPECT_EQ(j.UltimoResultado().Falhas.Texto(), QString());
    EXPECT_EQ(Ler(vitima), "do root");
    EXPECT_FALSE(UltimoBloco().contains(QStringLiteral("Apagado"))) << UltimoBloco().toStdString();
    // O registro continua no destino para quem lê, com o bloco desta execução.
    EXPECT_TRUE(UltimoBloco().contains(QStringLiteral("Guardado [0]: fixo.zip")));
}

TEST_F(RetencaoAtacada, SegundoDestinoTrocadoPorLinkNaoRecebeNemPerdeNada)
{
    const QString compartilhado = FPasta.filePath(QStringLiteral("compartilhado/"));
    ASSERT_TRUE(QDir().mkpath(compartilhado));
    ::chmod(QFile::encodeName(compartilhado).constData(), 0777);
    FCopia = compartilhado + QStringLiteral("copia/");
    j.EditDestino->setPlainText(FDestino + QLatin1Char('\n') + FCopia);
    j.EditMascara->setText(QStringLiteral("'velho'"));
    Rodar();
    ASSERT_EQ(j.UltimoResultado().Falhas.Texto(), QString());
    ASSERT_TRUE(QFileInfo(FCopia + QStringLiteral("velho.zip")).isFile());
    Envelhecer(FJob, 30);

    // Entre as execuções o nobody troca a pasta da cópia por um link para uma pasta do root.
    const QString alvo = FPasta.filePath(QStringLiteral("root/"));
    const QString doRoot = PastaDoRoot(alvo, QStringLiteral("velho.zip"));
    ASSERT_TRUE(ComoNobody(QStringLiteral("mv '%1copia' '%1antiga' && ln -s '%2' '%1copia'").arg(compartilhado, alvo)));
    j.EditMascara->setText(QStringLiteral("'fixo'"));
    Roteiro().EsperarMensagem(QStringLiteral("Não Copiado: [1]")).Responder(Botao::Nao, QStringLiteral("recusada"));
    Rodar();

    EXPECT_TRUE(j.UltimoResultado().Falhas.Texto().contains(QStringLiteral("Não Copiado: [1]") + FCopia
                                                            + QStringLiteral("fixo.zip: Pasta de destino")))
        << j.UltimoResultado().Falhas.Texto().toStdString();
    EXPECT_TRUE(
        j.UltimoResultado().Falhas.Texto().contains(QStringLiteral("é um link que outro usuário pode ter posto ali")))
        << j.UltimoResultado().Falhas.Texto().toStdString();
    EXPECT_EQ(Ler(doRoot), "do root");
    EXPECT_EQ(QDir(alvo).entryList(QDir::Files | QDir::Hidden), QStringList{"velho.zip"});
    // Com a cópia que falhou nada sai, nem da primeira pasta.
    EXPECT_TRUE(QFileInfo(FDestino + QStringLiteral("velho.zip")).isFile());
}

TEST_F(RetencaoExecucao, ArquivoTrocadoPorOutroNaoSai)
{
    j.EditMascara->setText(QStringLiteral("'velho'"));
    Rodar();
    ASSERT_EQ(j.UltimoResultado().Falhas.Texto(), QString());
    Envelhecer(FJob, 30);
    // Outro arquivo com o nome do backup na primeira pasta (outro inode); na cópia, o mesmo
    // arquivo que cresceu.
    ASSERT_TRUE(QFile::remove(FDestino + QStringLiteral("velho.zip")));
    Gravar(FDestino + QStringLiteral("velho.zip"), "outro arquivo");
    {
        QFile f(FCopia + QStringLiteral("velho.zip"));
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("mais");
    }
    j.EditMascara->setText(QStringLiteral("'fixo'"));
    Roteiro().EsperarMensagem(QStringLiteral("não é o arquivo que a execução gravou"));
    Rodar();
    EXPECT_EQ(j.UltimoResultado().Falhas.Texto(), QString());
    EXPECT_EQ(Ler(FDestino + QStringLiteral("velho.zip")), "outro arquivo");
    EXPECT_TRUE(Ler(FCopia + QStringLiteral("velho.zip")).endsWith("mais"));
    for (const QString &pasta : {FDestino, FCopia})
        EXPECT_TRUE(UltimoBloco().contains(QStringLiteral("Não apagado: ") + pasta
                                           + QStringLiteral("velho.zip: não é o arquivo que a execução gravou")))
            << UltimoBloco().toStdString();
    // Esquecidos: a execução seguinte não avisa de novo.
    Rodar();
    EXPECT_FALSE(UltimoBloco().contains(QStringLiteral("velho.zip"))) << UltimoBloco().toStdString();
}

// Dois jobs "diario.zbk" em pastas diferentes, rodados da pasta de cada um pelo nome relativo,
// para o mesmo destino: um não apaga o do outro. O mesmo job pelo caminho absoluto e pelo
// relativo é um job só.
TEST_F(RetencaoExecucao, JobEOCaminhoAbsolutoDoArquivo)
{
    const QString atual = QDir::currentPath();
    const QString a = FPasta.filePath(QStringLiteral("clienteA/"));
    const QString b = FPasta.filePath(QStringLiteral("clienteB/"));
    ASSERT_TRUE(QDir().mkpath(a) && QDir().mkpath(b));
    j.EditDestino->setPlainText(FDestino);
    const auto rodarDe = [&](const QString &_APasta, const QString &_AJob, const char *_AMascara) {
        ASSERT_TRUE(QDir::setCurrent(_APasta));
        AbrirComo(_AJob);
        j.EditMascara->setText(QString::fromUtf8(_AMascara));
        Rodar();
        QDir::setCurrent(atual);
        ASSERT_EQ(j.UltimoResultado().Falhas.Texto(), QString());
    };
    rodarDe(b, QStringLiteral("diario.zbk"), "'de-b'");
    Envelhecer(b + QStringLiteral("diario.zbk"), 30);
    rodarDe(a, QStringLiteral("diario.zbk"), "'de-a'");
    EXPECT_TRUE(QFileInfo(FDestino + QStringLiteral("de-b.zip")).isFile());

    // O job de A pelo caminho absoluto: o arquivo que ele fez pelo relativo é dele.
    Envelhecer(a + QStringLiteral("diario.zbk"), 30);
    rodarDe(atual, a + QStringLiteral("diario.zbk"), "'de-a-hoje'");
    EXPECT_FALSE(QFileInfo::exists(FDestino + QStringLiteral("de-a.zip")));
    EXPECT_TRUE(QFileInfo(FDestino + QStringLiteral("de-b.zip")).isFile());
    EXPECT_TRUE(UltimoBloco().contains(QStringLiteral("Apagado: ") + FDestino + QStringLiteral("de-a.zip")));
}

TEST_F(RetencaoExecucao, VazioOuZeroGuardaTudo)
{
    NosDois(QStringLiteral("2411010200.zip"), "antigo");
    Registrar(FJob, 3000, {QStringLiteral("2411010200.zip")});
    for (const char *dias : {"", "0"}) {
        j.EditManterDias->setText(QString::fromUtf8(dias));
        Rodar();
        EXPECT_EQ(j.UltimoResultado().Falhas.Texto(), QString());
        EXPECT_EQ(Ler(FDestino + QStringLiteral("2411010200.zip")), "antigo") << dias;
        EXPECT_EQ(Ler(FCopia + QStringLiteral("2411010200.zip")), "antigo") << dias;
    }
}

TEST(RetencaoFTP, ServidorQueNaoAtendeFalhaCadaNomeSemLancar)
{
    TzParametrosFTP p;
    p.Host = QStringLiteral("127.0.0.1:%1").arg(PortaSemServidor());
    const QList<TzApagadoFTP> r = ApagarNoFTP(p, QStringLiteral("bk"), {"a.zip", "b.zip"});
    ASSERT_EQ(r.size(), 2);
    for (const TzApagadoFTP &a : r)
        EXPECT_FALSE(a.Erro.isEmpty()) << a.Nome.toStdString();
}

TEST(RetencaoFTP, PastaQueNaoExisteNaoECriadaEArquivoQueJaSaiuNaoEFalha)
{
    TzServidorFTPTeste s;
    ASSERT_TRUE(s.NoAr());
    TzParametrosFTP p;
    p.Host = s.Host();
    p.Passivo = true;
    p.Usuario = s.Usuario();
    p.Senha = s.Senha();
    const QList<TzApagadoFTP> semPasta = ApagarNoFTP(p, QStringLiteral("nao/existe"), {"a.zip"});
    ASSERT_EQ(semPasta.size(), 1);
    EXPECT_FALSE(semPasta[0].Erro.isEmpty());
    EXPECT_FALSE(semPasta[0].Apagado);
    EXPECT_FALSE(QFileInfo::exists(s.Raiz() + QStringLiteral("/nao")));

    QTemporaryDir t;
    Gravar(t.filePath(QStringLiteral("a.zip")), "a");
    p.Pasta = QStringLiteral("bk");
    ASSERT_EQ(EnviarArquivosFTP(p, t.path() + QLatin1Char('/'), {"a.zip"}), QStringList());
    // Um nome que alguém já tirou do servidor não vira um aviso a cada execução.
    const QList<TzApagadoFTP> r = ApagarNoFTP(p, QStringLiteral("bk"), {"ausente.zip", "a.zip"});
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].Erro, QString());
    EXPECT_FALSE(r[0].Apagado);
    EXPECT_EQ(r[1].Erro, QString());
    EXPECT_TRUE(r[1].Apagado);
    EXPECT_FALSE(QFileInfo::exists(s.Raiz() + QStringLiteral("/bk/a.zip")));
}

// A lista e o DELE pela mesma sessão do envio: AUTH TLS antes do login, dados em PROT P, e o
// certificado que o envio recusa recusado aqui também.
TEST(RetencaoFTP, ApagaComOTLSDoEnvio)
{
    TzCertificadosTeste certificados;
    ASSERT_TRUE(certificados.Prontos());
    TzServidorFTPTeste s(certificados.Certificado(), certificados.Chave());
    ASSERT_TRUE(s.NoAr());
    QTemporaryDir t;
    Gravar(t.filePath(QStringLiteral("a.zip")), "a");
    Gravar(t.filePath(QStringLiteral("b.zip")), "b");
    TzParametrosFTP p;
    p.Host = s.Host();
    p.Passivo = true;
    p.Usuario = s.Usuario();
    p.Senha = s.Senha();
    p.Pasta = QStringLiteral("bk");
    {
        const TzVariavelAmbiente confiar(zConfiguracoes::AmbienteAutoridadesTLS, certificados.Autoridade().toUtf8());
        // Uma sessão por arquivo: duas conexões de dados em TLS na mesma sessão falham às vezes
        // neste vsftpd (522), e o que se testa aqui é o apagamento.
        for (const char *nome : {"a.zip", "b.zip"})
            ASSERT_EQ(EnviarArquivosFTP(p, t.path() + QLatin1Char('/'), {QString::fromUtf8(nome)}), QStringList());
        const QList<TzApagadoFTP> r = ApagarNoFTP(p, QStringLiteral("bk"), {"a.zip"});
        ASSERT_EQ(r.size(), 1);
        EXPECT_TRUE(r[0].Apagado) << r[0].Erro.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(s.Raiz() + QStringLiteral("/bk/a.zip")));
    const QString log = s.Log();
    const qsizetype nlst = log.indexOf(QStringLiteral("\"NLST"));
    ASSERT_GE(nlst, 0) << log.toStdString();
    const qsizetype sessao = log.lastIndexOf(QStringLiteral("CONNECT: "), nlst);
    const qsizetype auth = log.indexOf(QStringLiteral("\"AUTH TLS\""), sessao);
    const qsizetype user = log.indexOf(QStringLiteral("\"USER "), sessao);
    const qsizetype prot = log.indexOf(QStringLiteral("\"PROT P\""), sessao);
    EXPECT_TRUE(auth >= 0 && auth < user) << log.toStdString();
    EXPECT_TRUE(prot >= 0 && prot < nlst) << log.toStdString();

    const QList<TzApagadoFTP> recusado = ApagarNoFTP(p, QStringLiteral("bk"), {"b.zip"});
    ASSERT_EQ(recusado.size(), 1);
    EXPECT_FALSE(recusado[0].Apagado);
    EXPECT_TRUE(recusado[0].Erro.contains(QStringLiteral("certificado TLS do servidor 127.0.0.1")))
        << recusado[0].Erro.toStdString();
    EXPECT_FALSE(recusado[0].Erro.contains(p.Senha));
    EXPECT_EQ(Ler(s.Raiz() + QStringLiteral("/bk/b.zip")), "b");
}

} // namespace
