#include "backup/execucao/zJobBackup.h"
#include "platform/zConfiguracoes.h"
#include "shared/zExcecao.h"
#include "shared/zIniArquivo.h"
#include "tests/backup/execucao/zJobCompletoTeste.h"
#include "tests/comum/zTesteUtil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using zTesteUtil::Gravar;
using zTesteUtil::Ler;

const QString Pasta = QStringLiteral(ZM_FIXTURES "/backup/jobs/");

// Cada job de exemplo e os bytes que a janela grava por cima dele ("NOME.gravado.zbk"); o
// "novo" não tem arquivo antes.
QStringList Casos()
{
    QStringList r{QStringLiteral("novo")};
    for (const QString &n : QDir(Pasta).entryList({QStringLiteral("*.zbk")}, QDir::Files, QDir::Name))
        if (!n.endsWith(QLatin1String(".gravado.zbk")))
            r << n.chopped(4);
    return r;
}

class JobBackup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FTemp.isValid());
        // Os valores cifrados dos exemplos são os da chave padrão.
        qunsetenv(zConfiguracoes::AmbienteCifra);
        qunsetenv(zConfiguracoes::AmbienteSenhaPadrao);
        zConfiguracoes::Recarregar();
    }
    // Uma cópia do exemplo na pasta temporária (nenhuma, no "novo").
    QString Copia(const QString &_ACaso)
    {
        const QString c = FTemp.filePath(_ACaso + QStringLiteral(".zbk"));
        if (QFile::exists(Pasta + _ACaso + QStringLiteral(".zbk")))
            Gravar(c, Ler(Pasta + _ACaso + QStringLiteral(".zbk")));
        return c;
    }
    static TzJobBackup Exemplo(const char *_ACaso)
    {
        return LerJob(TzIniArquivo(Pasta + QString::fromUtf8(_ACaso) + QStringLiteral(".zbk")));
    }
    QTemporaryDir FTemp;
};

// Lido e gravado de volta, cada exemplo sai com os bytes que a janela gravava; e o gravado,
// lido e gravado de novo, não muda.
TEST_F(JobBackup, GravadoComOsBytesDaJanela)
{
    const QStringList casos = Casos();
    ASSERT_GE(casos.size(), 10);
    for (const QString &caso : casos) {
        SCOPED_TRACE(caso.toStdString());
        const QByteArray esperado = Ler(Pasta + caso + QStringLiteral(".gravado.zbk"));
        ASSERT_FALSE(esperado.isEmpty());
        const QString arquivo = Copia(caso);
        GravarJob(LerJob(TzIniArquivo(arquivo)), arquivo);
        EXPECT_EQ(Ler(arquivo).toStdString(), esperado.toStdString());

        TzIniArquivo ini(arquivo);
        GravarJob(LerJob(ini), ini);
        EXPECT_EQ(ini.Bytes().toStdString(), esperado.toStdString());
    }
    // O job que a janela preenchida grava também volta igual.
    const QByteArray janela = Ler(QStringLiteral(ZM_FIXTURES "/backup/job-esperado.zbk"));
    TzIniArquivo ini;
    ini.CarregarBytes(janela);
    GravarJob(LerJob(ini), ini);
    EXPECT_EQ(ini.Bytes().toStdString(), janela.toStdString());
}

// Cada exemplo, e o que a janela gravou dele, sem uma das suas linhas (uma chave, uma seção que some): o job gravado se
// lê de volta igual, e gravá-lo de novo não muda um byte.
TEST_F(JobBackup, GravadoVoltaIgualTambemSemCadaLinha)
{
    for (const QString &caso : QDir(Pasta).entryList({QStringLiteral("*.zbk")}, QDir::Files, QDir::Name)) {
        const QList<QByteArray> linhas = Ler(Pasta + caso).split('\n');
        for (qsizetype i = 0; i < linhas.size(); ++i) {
            SCOPED_TRACE(caso.toStdString() + ", sem a linha " + std::to_string(i + 1));
            QList<QByteArray> resto = linhas;
            resto.removeAt(i);
            TzIniArquivo ini;
            ini.CarregarBytes(resto.join('\n'));
            const TzJobBackup lido = LerJob(ini);
            GravarJob(lido, ini);
            const QByteArray uma = ini.Bytes();
            ASSERT_EQ(LerJob(ini), lido);
            GravarJob(lido, ini);
            ASSERT_EQ(ini.Bytes().toStdString(), uma.toStdString());
        }
    }
}

TEST_F(JobBackup, ValoresLidosComOSentidoDeCadaChave)
{
    const TzJobBackup j = LerJob(TzIniArquivo(QStringLiteral(ZM_FIXTURES "/backup/job-esperado.zbk")));
    EXPECT_EQ(j.LinhasComando, QStringLiteral("echo um\necho dois"));
    EXPECT_EQ(j.Destinos, QStringLiteral("/backup/local/\n/mnt/rede/"));
    EXPECT_EQ(j.Mascara, QStringLiteral("YYYYMMDD"));
    EXPECT_TRUE(j.ApagarPrimeiroDestino);
    EXPECT_EQ(j.SenhaZip, QStringLiteral("segredo"));
    EXPECT_EQ(j.SenhaServidor, QStringLiteral("ftp123"));
    EXPECT_EQ(j.SenhaEmail, QStringLiteral("mail#1"));
    EXPECT_EQ(j.UsuarioServidor, QStringLiteral("cópia"));
    EXPECT_EQ(j.HostServidor, QStringLiteral("ftp.exemplo.com.br"));
    EXPECT_EQ(j.PastaServidor, QStringLiteral("/copias"));
    EXPECT_EQ(j.HostEmail, QStringLiteral("smtp.exemplo.com.br"));
    EXPECT_EQ(j.UsuarioEmail, QStringLiteral("suporte"));
    EXPECT_EQ(j.DividirAnexo, QStringLiteral("5000000"));
    EXPECT_EQ(j.PaginaEnvio, 0);
    EXPECT_TRUE(j.Verificar);
    EXPECT_EQ(j.Protocolo, TzProtocoloEnvio::FTP);
    ASSERT_EQ(j.Bases.size(), 2);
    EXPECT_EQ(j.Bases[0],
              (TzBaseJob{QStringLiteral("srv"), QStringLiteral("3050"), QStringLiteral("/dados/malvero.fdb"),
                         QStringLiteral("SYSDBA"), QStringLiteral("masterkey")}));
    EXPECT_EQ(j.Bases[1].Senha, QStringLiteral("quietbird"));

    const TzJobBackup s3 = Exemplo("s3");
    EXPECT_EQ(s3.Protocolo, TzProtocoloEnvio::S3);
    EXPECT_EQ(s3.Regiao, QStringLiteral("sa-east-1"));
    EXPECT_FALSE(s3.S3Caminho);
    EXPECT_EQ(s3.ImutavelDias, QStringLiteral("7"));
    EXPECT_EQ(s3.ManterDias, QStringLiteral("30"));
    EXPECT_EQ(s3.UrlMonitoramento, QStringLiteral("https://hc-ping.com/abc"));
    EXPECT_TRUE(s3.AvisarFalha);
    EXPECT_FALSE(s3.Verificar);
    EXPECT_FALSE(s3.Usar7Zip);

    // De antes da verificação, do aviso de falha e das chaves do S3: os padrões de cada uma.
    const TzJobBackup sftp = Exemplo("sftp-antigo");
    EXPECT_EQ(sftp.Protocolo, TzProtocoloEnvio::SFTP);
    EXPECT_FALSE(sftp.Verificar);
    EXPECT_FALSE(sftp.AvisarFalha);
    EXPECT_EQ(sftp.Regiao, QStringLiteral("us-east-1"));
    EXPECT_TRUE(sftp.S3Caminho);
    EXPECT_EQ(sftp.ImutavelDias, QStringLiteral("0"));

    const TzJobBackup memos = Exemplo("memos");
    EXPECT_EQ(memos.LinhasComando, QStringLiteral("echo um\n\necho \"dois\"\n"));
    EXPECT_EQ(memos.Exclusoes, QStringLiteral("*.tmp\n*.bak\n\n"));
    EXPECT_EQ(memos.Mascara, QStringLiteral("YY\r\nMM"));

    // Sem a seção: os padrões com uma base; a seção vazia: sem bases e sem verificação.
    TzJobBackup padrao;
    padrao.Bases = {TzBaseJob()};
    EXPECT_EQ(Exemplo("sem-secao"), padrao);
    EXPECT_EQ(LerJob(TzIniArquivo()), padrao);
    const TzJobBackup vazia = Exemplo("secao-vazia");
    EXPECT_TRUE(vazia.Bases.isEmpty());
    EXPECT_FALSE(vazia.Verificar);
    EXPECT_EQ(vazia.Mascara, QStringLiteral("YYMMDDHHNN"));

    const TzJobBackup ruins = Exemplo("valores-ruins");
    EXPECT_TRUE(ruins.Usar7Zip);
    EXPECT_FALSE(ruins.ApagarPrimeiroDestino);
    EXPECT_TRUE(ruins.Hibernar); // 0x1
    EXPECT_EQ(ruins.PaginaEnvio, 1);
    EXPECT_EQ(ruins.Protocolo, TzProtocoloEnvio::FTP);
    EXPECT_EQ(ruins.Bases.value(0).Porta, QStringLiteral("3051"));
}

TEST_F(JobBackup, BasesDasSecoesNaOrdemDoArquivoEDepoisAsDoFormatoAntigo)
{
    const TzJobBackup v = Exemplo("varias-bases");
    ASSERT_EQ(v.Bases.size(), 3);
    EXPECT_EQ(v.Bases[0].Base, QStringLiteral("/primeira.fdb"));
    EXPECT_EQ(v.Bases[0].Servidor, QStringLiteral("Servidor"));
    EXPECT_EQ(v.Bases[0].Senha, QStringLiteral("quietbird"));
    EXPECT_EQ(v.Bases[1], (TzBaseJob{QString(), QStringLiteral("3051"), QStringLiteral("/segunda.fdb"),
                                     QStringLiteral("SYSDBA"), zConfiguracoes::SenhaAdministradorPadrao()}));
    EXPECT_EQ(v.Bases[2].Usuario, QStringLiteral("malvero"));
    EXPECT_EQ(v.Mascara, QStringLiteral("YYYY")); // a chave sem diferença de caixa

    const TzLeituraJob a = LerJobDetalhado(TzIniArquivo(Pasta + QStringLiteral("antigo.zbk")));
    EXPECT_TRUE(a.Convertido);
    const QString padrao = zConfiguracoes::SenhaAdministradorPadrao();
    ASSERT_EQ(a.Job.Bases.size(), 4);
    EXPECT_EQ(a.Job.Bases[0].Base, QStringLiteral("/secao.fdb"));
    EXPECT_EQ(a.Job.Bases[0].Senha, QString());
    EXPECT_EQ(a.Job.Bases[1], (TzBaseJob{QStringLiteral("srv"), QStringLiteral("3050"),
                                         QStringLiteral("C:\\Dados\\malvero.fdb"), QStringLiteral("SYSDBA"), padrao}));
    EXPECT_EQ(a.Job.Bases[2], (TzBaseJob{QString(), QString(), QString(), QStringLiteral("SYSDBA"), padrao}));
    EXPECT_EQ(a.Job.Bases[3], (TzBaseJob{QString(), QString(), QStringLiteral("C:\\Dados\\outra.fdb"),
                                         QStringLiteral("joao"), QStringLiteral("segredo")}));
    EXPECT_FALSE(LerJobDetalhado(TzIniArquivo(Pasta + QStringLiteral("varias-bases.zbk"))).Convertido);
}

// Uma seção de base com nome que não serve para a leitura com o nome dela; as de antes valem.
TEST_F(JobBackup, SecaoDeBaseComNomeQueNaoServe)
{
    TzIniArquivo ini;
    ini.CarregarBytes("[zfrmBackup]\r\nEditMascara=YYYY\r\nMemoFirebird=a.fdb\r\n[fb_0]\r\nEditBase=/boa.fdb\r\n"
                      "[fb_ 1]\r\nEditBase=/ruim.fdb\r\n[fb_2]\r\nEditBase=/depois.fdb\r\n");
    const TzLeituraJob l = LerJobDetalhado(ini);
    EXPECT_EQ(l.SecaoInvalida, QStringLiteral("fb_ 1"));
    EXPECT_EQ(l.Job.Mascara, QStringLiteral("YYYY"));
    ASSERT_EQ(l.Job.Bases.size(), 1);
    EXPECT_EQ(l.Job.Bases[0].Base, QStringLiteral("/boa.fdb"));
    try {
        LerJob(ini);
        ADD_FAILURE() << "a leitura devia parar";
    } catch (const EzErro &e) {
        EXPECT_TRUE(e.Mensagem().contains(QStringLiteral("\"fb_ 1\""))) << e.what();
    }
}

// Os campos que o arquivo guarda voltam todos, também os que a janela não tem como padrão.
TEST_F(JobBackup, IdaEVoltaDeTodosOsCampos)
{
    TzJobBackup j = JobCompleto();
    const QString arquivo = FTemp.filePath(QStringLiteral("todos.zbk"));
    GravarJob(j, arquivo);
    EXPECT_EQ(LerJob(TzIniArquivo(arquivo)), j);
    EXPECT_FALSE(Ler(arquivo).contains("zíp"));
    for (const auto p : {TzProtocoloEnvio::FTP, TzProtocoloEnvio::SFTP}) {
        j.Protocolo = p;
        GravarJob(j, arquivo);
        EXPECT_EQ(LerJob(TzIniArquivo(arquivo)), j);
    }
}

unsigned Modo(const QString &_AArquivo)
{
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(_AArquivo).constData(), &st) == 0 ? st.st_mode & 07777 : ~0u;
}

// Com senhas dentro, um job novo não se lê por outro usuário; um que já existia fica com as
// permissões que tinha.
TEST_F(JobBackup, JobNovoSoDoDono)
{
    ::chmod(QFile::encodeName(FTemp.path()).constData(), 0755);
    const QString novo = FTemp.filePath(QStringLiteral("novo.zbk"));
    TzJobBackup j;
    j.SenhaZip = QStringLiteral("segredo");
    GravarJob(j, novo);
    EXPECT_EQ(Modo(novo), 0600u);
    if (::geteuid() == 0) {
        const auto s =
            zTesteUtil::RodarPrograma(QStringLiteral("runuser"), {QStringLiteral("-u"), QStringLiteral("nobody"),
                                                                  QStringLiteral("--"), QStringLiteral("cat"), novo});
        EXPECT_NE(s.Codigo, 0) << s.Texto.toStdString();
    }
    const QString velho = FTemp.filePath(QStringLiteral("velho.zbk"));
    Gravar(velho, "[zfrmBackup]\r\n");
    ::chmod(QFile::encodeName(velho).constData(), 0640);
    GravarJob(j, velho);
    EXPECT_EQ(Modo(velho), 0640u);
    EXPECT_EQ(LerJob(TzIniArquivo(velho)).SenhaZip, QStringLiteral("segredo"));
}

} // namespace
