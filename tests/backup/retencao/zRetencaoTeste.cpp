#include "backup/retencao/zRetencao.h"

#include "backup/execucao/zRegistroExecucao.h"
#include "backup/janela/zBackup_U.h"
#include "shared/zExcecao.h"
#include "shared/zIniArquivo.h"
#include "tests/comum/DialogosRoteiro.h"
#include "tests/comum/zTesteUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

using zDialogos::Botao;
using zTesteUtil::Gravar;
using zTesteUtil::Ler;

TEST(Retencao, DiasDaCaixa)
{
    const struct
    {
        const char *texto;
        std::optional<int> dias;
    } casos[] = {
        {"", 0},    {"   ", 0}, {"0", 0},    {"7", 7},       {" 30 ", 30}, {"007", 7},          {"abc", {}},
        {"-1", {}}, {"+3", {}}, {"1.5", {}}, {"7 dias", {}}, {"7d", {}},   {"99999999999", {}}, {"١٢", {}},
    };
    for (const auto &c : casos) {
        const QString t = QString::fromUtf8(c.texto);
        EXPECT_EQ(DiasManter(t), c.dias) << c.texto;
        EXPECT_EQ(ProblemaManterDias(t).has_value(), !c.dias.has_value()) << c.texto;
    }
    const QString m = ProblemaManterDias(QStringLiteral("uma semana")).value();
    EXPECT_TRUE(m.contains(QStringLiteral("Manter backups por (dias)"))) << m.toStdString();
    EXPECT_TRUE(m.contains(QStringLiteral("EditManterDias"))) << m.toStdString();
    EXPECT_TRUE(m.contains(QStringLiteral("\"uma semana\""))) << m.toStdString();
}

TEST(Retencao, NomesQueSaemDoRegistro)
{
    for (const char *bom : {"2412010200.7z", "bk_docs.zip", "a b.7z", "..x.zip", "fixo"})
        EXPECT_TRUE(NomeRetencaoSeguro(QString::fromUtf8(bom))) << bom;
    for (const char *ruim : {"", ".", "..", "../fora.zip", "sub/a.zip", "/etc/passwd", "a\\b", "a\tb", "a\rb"})
        EXPECT_FALSE(NomeRetencaoSeguro(QString::fromUtf8(ruim))) << ruim;
}

TEST(Retencao, LugarNoFTP)
{
    const struct
    {
        const char *servidor, *pasta, *local;
    } casos[] = {
        {"Ftp.Exemplo:2121", "bk/diario", "ftp://ftp.exemplo:2121/bk/diario/"},
        {"h", "", "ftp://h/"},
        {"h", "bk/", "ftp://h/bk/"},
        {"h", "/abs", "ftp://h//abs/"},
    };
    for (const auto &c : casos) {
        const QString local = LocalFTP(QString::fromUtf8(c.servidor), QString::fromUtf8(c.pasta));
        EXPECT_EQ(local, QString::fromUtf8(c.local));
        EXPECT_TRUE(EhLocalFTP(local));
        // O servidor do job, sem diferença de caixa; a pasta volta com os mesmos níveis.
        const auto pasta = PastaDoLocalFTP(local, QString::fromUtf8(c.servidor).toUpper());
        ASSERT_TRUE(pasta.has_value()) << c.local;
        EXPECT_EQ(LocalFTP(QString::fromUtf8(c.servidor), *pasta), local);
        EXPECT_FALSE(PastaDoLocalFTP(local, QStringLiteral("outro")).has_value());
    }
    EXPECT_FALSE(EhLocalFTP(QStringLiteral("/bk/")));
}

const QString JobA = QStringLiteral("/srv/jobs/diario.zbk");
const QDateTime Hoje(QDate(2026, 12, 21), QTime(2, 0, 0));

// Um bloco do registro pelo próprio gravador: os arquivos na primeira pasta e nas cópias.
QString Bloco(const QString &_AJob, const QDateTime &_AInicio, const QStringList &_ANomes,
              const QStringList &_ACopias = {}, const QString &_AErros = {})
{
    TzRegistroExecucao r;
    r.Inicio = _AInicio;
    r.Fim = _AInicio.addSecs(60);
    r.Job = _AJob;
    for (const QString &n : _ANomes)
        r.Arquivos.append({n, 100, 1, {}});
    r.Destinos = {{0, QStringLiteral("/bk/"), 0, int(_ANomes.size())},
                  {1, QStringLiteral("/copia/"), int(_ACopias.size()), int(_ANomes.size())}};
    for (const QString &n : _ACopias)
        r.Guardados.append({1, n});
    r.Erros = _AErros;
    return TextoRegistroExecucao(r);
}

QStringList Alvos(const QString &_ARegistro, int _ADias, const QSet<QString> &_AAtuais = {})
{
    QStringList r;
    for (const TzAlvoRetencao &a :
         AlvosRetencao(LerHistoricoRetencao(_ARegistro, JobA), Hoje.addDays(-_ADias), _AAtuais))
        r << a.Local + a.Nome;
    return r;
}

TEST(Retencao, AsDatasDoRegistroDecidemSoParaOMesmoJob)
{
    const QString registro =
        Bloco(JobA, Hoje.addDays(-10), {QStringLiteral("velho.7z")}, {QStringLiteral("velho.7z")})
        + Bloco(QStringLiteral("/srv/jobs/outro.zbk"), Hoje.addDays(-20), {QStringLiteral("do-outro.7z")})
        + Bloco(JobA, Hoje.addDays(-3), {QStringLiteral("recente.7z")})
        // Um arquivo que falhou (com defeito) não foi guardado em lugar nenhum.
        + Bloco(JobA, Hoje.addDays(-9), {}, {}, QStringLiteral("Arquivo não foi criado: /bk/quebrado.7z"));
    EXPECT_EQ(Alvos(registro, 7), (QStringList{"/bk/velho.7z", "/copia/velho.7z"}));
    // O prazo é estrito: 10 dias atrás é o limite de 10 dias, que ainda fica.
    EXPECT_EQ(Alvos(registro, 10), QStringList());
    EXPECT_EQ(Alvos(registro, 2), (QStringList{"/bk/velho.7z", "/copia/velho.7z", "/bk/recente.7z"}));
    // O caminho do job conta inteiro e absoluto.
    EXPECT_EQ(AlvosRetencao(LerHistoricoRetencao(registro, QStringLiteral("/srv/jobs/../jobs/diario.zbk")),
                            Hoje.addDays(-7), {})
                  .size(),
              2);
    EXPECT_TRUE(AlvosRetencao(LerHistoricoRetencao(registro, QStringLiteral("/srv/jobs/diario")), Hoje, {}).isEmpty());
}

TEST(Retencao, NomeFixoRegravadoEArquivoDestaExecucaoFicam)
{
    const QString registro = Bloco(JobA, Hoje.addDays(-30), {QStringLiteral("fixo.7z"), QStringLiteral("a.7z")})
                             + Bloco(JobA, Hoje.addDays(-1), {QStringLiteral("fixo.7z")});
    EXPECT_EQ(Alvos(registro, 7), QStringList{"/bk/a.7z"});
    EXPECT_EQ(Alvos(registro, 7, {QStringLiteral("a.7z")}), QStringList());
}

TEST(Retencao, JaApagadoNaoSaiDeNovo)
{
    TzRegistroExecucao r;
    r.Inicio = Hoje.addDays(-2);
    r.Job = JobA;
    r.Retencao = {QStringLiteral("Apagado: /bk/velho.7z")};
    const QString registro = Bloco(JobA, Hoje.addDays(-30), {QStringLiteral("velho.7z")}, {QStringLiteral("velho.7z")})
                             + TextoRegistroExecucao(r);
    EXPECT_EQ(Alvos(registro, 7), QStringList{"/copia/velho.7z"});
}

TEST(Retencao, LinhasQueNaoSaoDoRegistroNaoContam)
{
    // Uma saída de ferramenta nos erros imitando um bloco inteiro: o começo vem recuado, e o
    // resto fica no bloco de verdade, já fechado pelos erros.
    const QString falso = QStringLiteral("==== zMalveroBackup ====\r\nInício: 2000-01-01 00:00:00\r\nJob: ") + JobA
                          + QStringLiteral("\r\nDestino [0]: /bk/ | onde os arquivos são feitos\r\nGuardado [0]: "
                                           "vitima.7z\r\nResultado: SUCESSO");
    QString registro = Bloco(JobA, Hoje.addDays(-1), {QStringLiteral("hoje.7z")}, {}, falso);
    EXPECT_TRUE(registro.contains(QStringLiteral("\r\n  ==== zMalveroBackup ====\r\nInício: 2000-01-01")))
        << registro.toStdString();
    EXPECT_EQ(Alvos(registro, 7), QStringList());

    // Nomes e pastas que sairiam da pasta escrita.
    registro = QStringLiteral("==== zMalveroBackup ====\r\nInício: 2026-11-01 02:00:00\r\nJob: ") + JobA
               + QStringLiteral("\r\nDestino [0]: /bk/ | onde os arquivos são feitos\r\n"
                                "Destino [1]: /bk/../etc/ | copiados: 1 de 1\r\n"
                                "Destino [2]: relativo/ | copiados: 1 de 1\r\n"
                                "Guardado [0]: ../fora.7z\r\nGuardado [0]: sub/a.7z\r\nGuardado [0]: ok.7z\r\n"
                                "Guardado [1]: passwd\r\nGuardado [2]: ok.7z\r\nGuardado [5]: sem-destino.7z\r\n"
                                "Resultado: SUCESSO\r\n");
    EXPECT_EQ(Alvos(registro, 7), QStringList{"/bk/ok.7z"});
    // Sem data que se leia, o bloco não conta.
    registro.replace(QStringLiteral("2026-11-01 02:00:00"), QStringLiteral("ontem"));
    EXPECT_EQ(Alvos(registro, 7), QStringList());
}

TEST(Retencao, EnviadosAoFTPComServidorEPasta)
{
    TzRegistroExecucao r;
    r.Inicio = Hoje.addDays(-8);
    r.Job = JobA;
    r.FtpServidor = QStringLiteral("FTP.exemplo:21");
    r.FtpPasta = QStringLiteral("bk/diario");
    r.EnviadosFtp = {QStringLiteral("velho.7z"), QStringLiteral("../x.7z")};
    const QString texto = TextoRegistroExecucao(r);
    EXPECT_TRUE(texto.contains(QStringLiteral("FTP servidor: FTP.exemplo:21\r\nFTP pasta: bk/diario\r\n"
                                              "Enviado FTP: velho.7z\r\n")))
        << texto.toStdString();
    EXPECT_EQ(Alvos(texto, 7), QStringList{"ftp://ftp.exemplo:21/bk/diario/velho.7z"});
}

class Apagar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(t.isValid());
        pasta = t.path() + QStringLiteral("/bk/");
        ASSERT_TRUE(QDir().mkpath(pasta));
        fora = t.path() + QStringLiteral("/fora.7z");
        Gravar(fora, "de fora");
    }
    QTemporaryDir t;
    QString pasta;
    QString fora;
};

TEST_F(Apagar, SoArquivoComumPeloNomeDentroDaPasta)
{
    Gravar(pasta + "velho.7z", "x");
    ASSERT_TRUE(QFile::link(fora, pasta + "link.7z"));
    ASSERT_TRUE(QDir().mkpath(pasta + "pasta.7z"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pasta + "fifo.7z").constData(), 0600), 0);
    const struct
    {
        const char *nome;
        bool erro, apagou;
    } casos[] = {
        {"velho.7z", false, true}, {"nao-existe.7z", false, false}, {"link.7z", true, false},
        {"pasta.7z", true, false}, {"fifo.7z", true, false},        {"../fora.7z", true, false},
    };
    for (const auto &c : casos) {
        bool apagou = true;
        const QString erro = ApagarGuardado(pasta, QString::fromUtf8(c.nome), &apagou);
        EXPECT_EQ(!erro.isEmpty(), c.erro) << c.nome << ": " << erro.toStdString();
        EXPECT_EQ(apagou, c.apagou) << c.nome;
    }
    EXPECT_FALSE(QFileInfo::exists(pasta + "velho.7z"));
    EXPECT_TRUE(QFileInfo(pasta + "link.7z").isSymLink());
    EXPECT_TRUE(QFileInfo(pasta + "pasta.7z").isDir());
    EXPECT_EQ(Ler(fora), "de fora");
    // Pasta que sumiu (disco desmontado): nada a apagar, nada falhou.
    bool apagou = true;
    EXPECT_EQ(ApagarGuardado(t.path() + "/sumiu/", QStringLiteral("a.7z"), &apagou), QString());
    EXPECT_FALSE(apagou);
    // Pasta do registro que não é um caminho limpo.
    EXPECT_FALSE(ApagarGuardado(pasta + "../", QStringLiteral("fora.7z"), &apagou).isEmpty());
    EXPECT_EQ(Ler(fora), "de fora");
}

TEST_F(Apagar, SemPermissaoNaPastaEFalhaComOErroDoSistema)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root apaga mesmo sem permissão";
    Gravar(pasta + "velho.7z", "x");
    ASSERT_EQ(::chmod(QFile::encodeName(pasta).constData(), 0500), 0);
    bool apagou = true;
    const QString erro = ApagarGuardado(pasta, QStringLiteral("velho.7z"), &apagou);
    ::chmod(QFile::encodeName(pasta).constData(), 0700);
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Erro do sistema 13"))) << erro.toStdString();
    EXPECT_FALSE(apagou);
    EXPECT_TRUE(QFileInfo::exists(pasta + "velho.7z"));
}

// A caixa na janela e no arquivo do job.
class CaixaManterDias : public ComDialogos
{
protected:
    void SetUp() override
    {
        ComDialogos::SetUp();
        ASSERT_TRUE(t.isValid());
        job = t.filePath(QStringLiteral("job.zbk"));
    }
    QTemporaryDir t;
    QString job;
};

TEST_F(CaixaManterDias, GravadaDepoisDasOutrasChavesELidaDeVolta)
{
    TzfrmBackup j;
    ASSERT_NE(j.findChild<QLineEdit *>(QStringLiteral("EditManterDias")), nullptr);
    j.EditManterDias->setText(QStringLiteral("14"));
    EXPECT_TRUE(j.FChanged);
    j.GravarConfiguracao(job);
    const TzIniArquivo ini(job);
    EXPECT_EQ(ini.Chaves(QStringLiteral("zfrmBackup")).constLast(), QStringLiteral("EditManterDias"));
    EXPECT_EQ(ini.Ler(QStringLiteral("zfrmBackup"), QStringLiteral("EditManterDias")), QStringLiteral("14"));

    TzfrmBackup k;
    k.CarregarConfiguracao(job);
    EXPECT_EQ(k.EditManterDias->text(), QStringLiteral("14"));

    // Um job de antes da caixa: vazio, que guarda tudo; gravado, a chave vai para o fim.
    Gravar(job, "[zfrmBackup]\r\nEditMascara=YYMMDD\r\nCheckBoxRestore=1\r\n");
    TzfrmBackup m;
    m.CarregarConfiguracao(job);
    EXPECT_EQ(m.EditManterDias->text(), QString());
    m.GravarConfiguracao(job);
    EXPECT_EQ(TzIniArquivo(job).Chaves(QStringLiteral("zfrmBackup")).constLast(), QStringLiteral("EditManterDias"));
}

TEST_F(CaixaManterDias, ValorQueNaoENumeroRecusadoAoGravar)
{
    Gravar(job, "[zfrmBackup]\r\nEditMascara=YYMMDD\r\n");
    const QByteArray antes = Ler(job);
    TzfrmBackup j;
    j.IniciarJob({job});
    j.show();
    j.EditManterDias->setText(QStringLiteral("sete"));
    // Recusado antes das perguntas: nada gravado e a janela fica aberta com o valor.
    Roteiro().EsperarMensagem(QStringLiteral("\"Manter backups por (dias)\""));
    EXPECT_FALSE(j.close());
    ASSERT_EQ(Roteiro().mensagens.size(), 1);
    EXPECT_EQ(Roteiro().mensagens[0].tipo, zDialogos::Tipo::Erro);
    EXPECT_TRUE(Roteiro().mensagens[0].texto.contains(QStringLiteral("\"sete\"")));
    EXPECT_EQ(Ler(job), antes);
    EXPECT_TRUE(j.FChanged);
    // Gravar sem perguntar (o agendamento) recusa do mesmo jeito.
    EXPECT_THROW(j.GravarConfiguracao(job), EzErro);
    EXPECT_EQ(Ler(job), antes);

    j.EditManterDias->setText(QStringLiteral("30"));
    Roteiro()
        .Responder(Botao::Sim, QStringLiteral("Gravar Origem/Destino?"))
        .Responder(Botao::Sim, QStringLiteral("Sobrescrever arquivo?"));
    EXPECT_TRUE(j.close());
    EXPECT_EQ(TzIniArquivo(job).Ler(QStringLiteral("zfrmBackup"), QStringLiteral("EditManterDias")),
              QStringLiteral("30"));
}

} // namespace
