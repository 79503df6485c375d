/*
 * Exercises backup retention from the typed number of days down to the removal of a file. The day
 * count gives a cutoff date, AlvosRetencao picks the expired records, ApagarGuardado removes a
 * file only while it is still the recorded one, and JuntarGuardados builds the next record, kept
 * in one file per job. Selection and merging are tested against a fixed date, while the record
 * file and the deletions use real temporary folders. The last tests drive the same setting through
 * the backup window and its job file.
 */
#include "backup/retencao/zRetencao.h"

#include "backup/execucao/zRegistroExecucao.h"
#include "backup/janela/zBackup_U.h"
#include "shared/zExcecao.h"
#include "shared/zIniArquivo.h"
#include "tests/comum/DialogosRoteiro.h"
#include "tests/comum/zTesteUtil.h"
#include "tests/comum/zVariavelAmbiente.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

using zDialogos::Botao;
using zTesteUtil::Gravar;
using zTesteUtil::Ler;

TEST(Retencao, DiasDaCaixa)
{
    // An empty box and blanks count as 0 days, surrounding spaces and leading zeros are accepted
    // ("007" gives 7), and an empty optional means refusal. Signs, fractions, trailing text, a
    // number too large for int and digits outside ASCII are refused.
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
    // A legenda que o usuário vê, não a chave do job.
    EXPECT_FALSE(m.contains(QStringLiteral("EditManterDias"))) << m.toStdString();
    EXPECT_TRUE(m.contains(QStringLiteral("\"uma semana\""))) << m.toStdString();
}

TEST(Retencao, NomesQueSaemDoRegistro)
{
    // "..x.zip" passes because only the exact names "." and ".." are special; two leading dots
    // alone don't climb out of the folder.
    for (const char *bom : {"2412010200.7z", "bk_docs.zip", "a b.7z", "..x.zip", "fixo"})
        EXPECT_TRUE(NomeRetencaoSeguro(QString::fromUtf8(bom))) << bom;
    // A recorded name is later combined with its folder, so both kinds of slash, tab, carriage
    // return and the empty name are refused: "../fora.zip" would otherwise point outside it.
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
    }
    EXPECT_FALSE(EhLocalFTP(QStringLiteral("/bk/")));
}

const QDateTime Hoje(QDate(2026, 12, 21), QTime(2, 0, 0));

TzGuardado Em(const char *_ALocal, const char *_ANome, int _ADiasAtras)
{
    return {Hoje.addDays(-_ADiasAtras), QString::fromUtf8(_ALocal), QString::fromUtf8(_ANome), "1", "2", 3, {}, {}};
}

// Reduces the selected records to place plus name, in the order AlvosRetencao returns them. _ADias
// becomes the cutoff: with 7, a Hoje of 21 December gives 14 December. By default no file belongs
// to the current run.
QStringList Alvos(const QList<TzGuardado> &_AGuardados, int _ADias, const QSet<QString> &_AAtuais = {},
                  const QSet<QString> &_ALocais = {"/bk/", "/copia/", "ftp://h/bk/"})
{
    QStringList r;
    for (const TzGuardado &a : AlvosRetencao(_AGuardados, Hoje.addDays(-_ADias), _AAtuais, _ALocais))
        r << a.Local + a.Nome;
    return r;
}

TEST(Retencao, SaiOQuePassouDoPrazoNosLugaresQueOJobNomeiaHoje)
{
    const QList<TzGuardado> g = {Em("/bk/", "velho.7z", 10),  Em("/copia/", "velho.7z", 10),
                                 Em("/bk/", "recente.7z", 3), Em("ftp://h/bk/", "velho.7z", 10),
                                 Em("/antiga/", "x.7z", 90),  Em("ftp://outro/bk/", "y.7z", 90),
                                 Em("/bk/", "../fora.7z", 90)};
    EXPECT_EQ(Alvos(g, 7), (QStringList{"/bk/velho.7z", "/copia/velho.7z", "ftp://h/bk/velho.7z"}));
    // O prazo é estrito: 10 dias atrás é o limite de 10 dias, que ainda fica.
    EXPECT_EQ(Alvos(g, 10), QStringList());
    EXPECT_EQ(Alvos(g, 2), (QStringList{"/bk/velho.7z", "/copia/velho.7z", "/bk/recente.7z", "ftp://h/bk/velho.7z"}));
    // Um nome desta execução fica; uma pasta que o job deixou de nomear nunca é tocada.
    EXPECT_EQ(Alvos(g, 7, {"velho.7z"}), QStringList());
    EXPECT_EQ(Alvos(g, 7, {}, {"/copia/"}), QStringList{"/copia/velho.7z"});
}

TEST(Retencao, RegistroSeguinteTrocaORegravadoETiraOQueSaiu)
{
    // The merge meets three cases: "/bk/fixo.7z" is rewritten today, "/bk/a.7z" is listed as
    // removed, and "/copia/a.7z" stays although it shares its name with the removed one, since the
    // key is place, newline, name.
    const QList<TzGuardado> antes = {Em("/bk/", "fixo.7z", 30), Em("/bk/", "a.7z", 30), Em("/copia/", "a.7z", 30)};
    TzGuardado hoje = Em("/bk/", "fixo.7z", 0);
    hoje.Inode = QStringLiteral("99");
    TzGuardado repetida = Em("/copia/", "b.7z", 0);
    TzGuardado ultima = repetida;
    ultima.Inode = QStringLiteral("77");
    const QList<TzGuardado> r = JuntarGuardados(antes, {QStringLiteral("/bk/\na.7z")}, {hoje, repetida, ultima});
    QStringList chaves;
    for (const TzGuardado &g : r)
        chaves << g.Local + g.Nome + u'@' + g.Inode + u'@' + QString::number(Hoje.daysTo(g.Data));
    // Surviving old records come first, then the new ones. Of the two entries for "/copia/b.7z"
    // the later one, with inode 77, wins.
    EXPECT_EQ(chaves, (QStringList{"/copia/a.7z@2@-30", "/bk/fixo.7z@99@0", "/copia/b.7z@77@0"}));
    // O nome fixo regravado ontem não sai pela data de um mês atrás.
    EXPECT_EQ(Alvos(r, 7), QStringList{"/copia/a.7z"});
}

TEST(Retencao, JobEOCaminhoAbsolutoLimpoDoArquivoNestaMaquina)
{
    QTemporaryDir t;
    ASSERT_TRUE(t.isValid());
    const QString atual = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(t.path()));
    const TzIdentidadeJob relativo = IdentidadeDoJob(QStringLiteral("sub/../diario.zbk"));
    QDir::setCurrent(atual);
    const TzIdentidadeJob absoluto = IdentidadeDoJob(t.path() + QStringLiteral("/diario.zbk"));
    EXPECT_EQ(relativo, absoluto);
    EXPECT_EQ(ArquivoGuardados(relativo), ArquivoGuardados(absoluto));
    // The file name alone must not identify a job: two folders can each hold a diario.zbk, and a
    // shared record would let one job expire the other's files.
    EXPECT_FALSE(IdentidadeDoJob(QStringLiteral("/srv/clienteA/diario.zbk"))
                 == IdentidadeDoJob(QStringLiteral("/srv/clienteB/diario.zbk")));
    TzIdentidadeJob outraMaquina = absoluto;
    outraMaquina.Maquina += QStringLiteral("-2");
    EXPECT_NE(ArquivoGuardados(outraMaquina), ArquivoGuardados(absoluto));

    // O texto volta igual só para o mesmo job na mesma máquina.
    const QList<TzGuardado> g = {Em("/bk/", "a.7z", 3)};
    const QByteArray texto = TextoGuardados(absoluto, g);
    const TzLeituraGuardados lido = LerTextoGuardados(texto, absoluto);
    EXPECT_EQ(lido.Erro, QString());
    ASSERT_EQ(lido.Guardados.size(), 1);
    EXPECT_EQ(lido.Guardados[0].Chave(), g[0].Chave());
    EXPECT_EQ(lido.Guardados[0].Data, g[0].Data);
    EXPECT_EQ(lido.Guardados[0].Tamanho, 3);
    // A record written for another machine or path yields an error and an empty list, so nothing
    // foreign can be picked for deletion.
    for (const TzIdentidadeJob &outro : {outraMaquina, IdentidadeDoJob(QStringLiteral("/srv/clienteB/diario.zbk"))}) {
        const TzLeituraGuardados r = LerTextoGuardados(texto, outro);
        EXPECT_TRUE(r.Guardados.isEmpty());
        EXPECT_FALSE(r.Erro.isEmpty());
    }
    EXPECT_FALSE(LerTextoGuardados("{ não é json", absoluto).Erro.isEmpty());
}

// O registro na pasta de estado: só o do próprio usuário, sem acesso de outros, decide.
TEST(Retencao, RegistroNaPastaDeEstadoSoDoUsuario)
{
    QTemporaryDir t;
    ASSERT_TRUE(t.isValid());
    const TzVariavelAmbiente estado("XDG_STATE_HOME", t.path().toUtf8());
    const TzIdentidadeJob job = IdentidadeDoJob(t.path() + QStringLiteral("/diario.zbk"));
    // A record that doesn't exist yet is the normal first run and gives no error, unlike one that
    // exists and is refused.
    EXPECT_EQ(LerGuardados(job).Erro, QString());
    GravarGuardados(job, {Em("/bk/", "a.7z", 3)});
    const QString arquivo = ArquivoGuardados(job);
    EXPECT_TRUE(arquivo.startsWith(t.path() + QStringLiteral("/zmalvero/retencao-"))) << arquivo.toStdString();
    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(t.path() + QStringLiteral("/zmalvero")).constData(), &st), 0);
    // The mask 07777 drops the file type bits from st_mode and keeps the permission bits, so the
    // comparison is exact: 0700 for the folder, 0600 for the file.
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    ASSERT_EQ(::stat(QFile::encodeName(arquivo).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(LerGuardados(job).Guardados.size(), 1);

    // Aberto a outros, de outro dono ou um link: recusado inteiro.
    ASSERT_EQ(::chmod(QFile::encodeName(arquivo).constData(), 0644), 0);
    EXPECT_TRUE(LerGuardados(job).Guardados.isEmpty());
    EXPECT_FALSE(LerGuardados(job).Erro.isEmpty());
    ASSERT_EQ(::chmod(QFile::encodeName(arquivo).constData(), 0600), 0);
    // Giving a file to another user requires root, so this case runs only there; ownership then
    // returns to 0 before the link check.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(arquivo).constData(), 65534, 65534), 0);
        EXPECT_FALSE(LerGuardados(job).Erro.isEmpty());
        ASSERT_EQ(::chown(QFile::encodeName(arquivo).constData(), 0, 0), 0);
    }
    // The real file keeps its valid content, owner and mode under another name, so only the link
    // at the expected path can cause the error.
    ASSERT_TRUE(QFile::rename(arquivo, arquivo + QStringLiteral(".alvo")));
    ASSERT_TRUE(QFile::link(arquivo + QStringLiteral(".alvo"), arquivo));
    EXPECT_FALSE(LerGuardados(job).Erro.isEmpty());
}

// Gives each deletion test a real folder with an open descriptor, plus a file outside it that must
// survive. GuardadoNaPasta and ApagarGuardado receive that descriptor together with a name inside
// the folder.
class Apagar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(t.isValid());
        pasta = t.path() + QStringLiteral("/bk/");
        ASSERT_TRUE(QDir().mkpath(pasta));
        fd = ::open(QFile::encodeName(pasta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        fora = t.path() + QStringLiteral("/fora.7z");
        Gravar(fora, "de fora");
    }
    void TearDown() override { ::close(fd); }
    // O guardado do arquivo que está agora com o nome.
    TzGuardado Guardar(const QString &_ANome, const QByteArray &_AConteudo)
    {
        Gravar(pasta + _ANome, _AConteudo);
        return GuardadoNaPasta(fd, Hoje, pasta, _ANome).value();
    }
    QTemporaryDir t;
    QString pasta;
    QString fora;
    int fd = -1;
};

TEST_F(Apagar, SoOMesmoArquivoQueFoiGravado)
{
    const TzGuardado velho = Guardar(QStringLiteral("velho.7z"), "x");
    // Outro arquivo no lugar: outro inode (o mesmo tamanho), ou o mesmo inode com outro tamanho.
    const TzGuardado trocado = Guardar(QStringLiteral("trocado.7z"), "abc");
    // O outro nasce antes de o gravado sair: o inode não pode ser reaproveitado.
    Gravar(t.path() + QStringLiteral("/outro"), "xyz");
    // rename puts a different inode under the name, and "xyz" has the same 3 bytes as "abc", so
    // the size can't tell them apart.
    ASSERT_EQ(::rename(QFile::encodeName(t.path() + QStringLiteral("/outro")).constData(),
                       QFile::encodeName(pasta + "trocado.7z").constData()),
              0);
    const TzGuardado crescido = Guardar(QStringLiteral("crescido.7z"), "abc");
    {
        // Appending keeps the inode but grows the file from 3 to 7 bytes, so here the size gives
        // the change away.
        QFile f(pasta + "crescido.7z");
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("mais");
    }
    // The next records copy velho and change just the name, so its inode and size are checked
    // against something else: a link to fora, a folder, nothing at all and a path that climbs out.
    TzGuardado link = velho;
    link.Nome = QStringLiteral("link.7z");
    ASSERT_TRUE(QFile::link(fora, pasta + "link.7z"));
    TzGuardado sub = velho;
    sub.Nome = QStringLiteral("pasta.7z");
    ASSERT_TRUE(QDir().mkpath(pasta + "pasta.7z"));
    TzGuardado ausente = velho;
    ausente.Nome = QStringLiteral("nao-existe.7z");
    TzGuardado subir = velho;
    subir.Nome = QStringLiteral("../fora.7z");
    const struct
    {
        TzGuardado g;
        TzApagamento situacao;
    } casos[] = {
        {velho, TzApagamento::Apagado}, {trocado, TzApagamento::Trocado}, {crescido, TzApagamento::Trocado},
        {link, TzApagamento::Trocado},  {sub, TzApagamento::Trocado},     {ausente, TzApagamento::Ausente},
        {subir, TzApagamento::Falha},
    };
    for (const auto &c : casos) {
        const TzResultadoApagar r = ApagarGuardado(fd, c.g);
        EXPECT_EQ(r.Situacao, c.situacao) << c.g.Nome.toStdString() << ": " << r.Motivo.toStdString();
        EXPECT_EQ(r.Motivo.isEmpty(), c.situacao == TzApagamento::Apagado || c.situacao == TzApagamento::Ausente);
    }
    // The returned status isn't enough: the disk must show that velho.7z is gone, that the link
    // was neither removed nor followed, and that both changed files kept their bytes.
    EXPECT_FALSE(QFileInfo::exists(pasta + "velho.7z"));
    EXPECT_EQ(Ler(pasta + "trocado.7z"), "xyz");
    EXPECT_EQ(Ler(pasta + "crescido.7z"), "abcmais");
    EXPECT_TRUE(QFileInfo(pasta + "link.7z").isSymLink());
    EXPECT_TRUE(QFileInfo(pasta + "pasta.7z").isDir());
    EXPECT_EQ(Ler(fora), "de fora");
}

TEST_F(Apagar, SemPermissaoNaPastaEFalhaComOErroDoSistema)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root apaga mesmo sem permissão";
    const TzGuardado velho = Guardar(QStringLiteral("velho.7z"), "x");
    // Removing a name needs write permission on the folder, which 0500 takes away even though fd
    // was opened earlier. The mode goes back to 0700 right after the call so the temporary folder
    // can be cleaned up.
    ASSERT_EQ(::chmod(QFile::encodeName(pasta).constData(), 0500), 0);
    const TzResultadoApagar r = ApagarGuardado(fd, velho);
    ::chmod(QFile::encodeName(pasta).constData(), 0700);
    EXPECT_EQ(r.Situacao, TzApagamento::Falha);
    EXPECT_TRUE(r.Motivo.startsWith(QStringLiteral("Erro do sistema 13"))) << r.Motivo.toStdString();
    EXPECT_TRUE(QFileInfo::exists(pasta + "velho.7z"));
}

// A caixa na janela e no arquivo do job.
class CaixaManterDias : public ComDialogos
{
protected:
    void SetUp() override
    {
        // The base SetUp clears the dialog script; this override replaces it, so it has to be
        // called explicitly.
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
    EXPECT_TRUE(j.Alterado());
    j.GravarConfiguracao(job);
    const TzIniArquivo ini(job);
    // As chaves novas ficam no fim, na ordem em que chegaram: o prazo, a verificação, o protocolo.
    const QStringList ultimas{QStringLiteral("EditManterDias"), QStringLiteral("CheckBoxVerificar"),
                              QStringLiteral("ComboProtocolo.Items"), QStringLiteral("ComboProtocolo.ItemIndex"),
                              QStringLiteral("ComboProtocolo")};
    EXPECT_EQ(ini.Chaves(QStringLiteral("zfrmBackup")).mid(ini.Chaves(QStringLiteral("zfrmBackup")).size() - 5),
              ultimas);
    EXPECT_EQ(ini.Ler(QStringLiteral("zfrmBackup"), QStringLiteral("EditManterDias")), QStringLiteral("14"));

    TzfrmBackup k;
    k.CarregarConfiguracao(job);
    EXPECT_EQ(k.EditManterDias->text(), QStringLiteral("14"));

    // Um job de antes da caixa: vazio, que guarda tudo; gravado, a chave vai para o fim.
    Gravar(job, "[zfrmBackup]\r\nEditMascara=YYMMDD\r\nCheckBoxRestore=1\r\n");
    TzfrmBackup m;
    m.CarregarConfiguracao(job);
    EXPECT_EQ(m.EditManterDias->text(), QString());
    // Saving over the older file, which has none of these keys, must append them in the same order
    // as a fresh job.
    m.GravarConfiguracao(job);
    const QStringList chaves = TzIniArquivo(job).Chaves(QStringLiteral("zfrmBackup"));
    EXPECT_EQ(chaves.mid(chaves.size() - 5), ultimas);
}

TEST_F(CaixaManterDias, ValorQueNaoENumeroRecusadoAoGravar)
{
    Gravar(job, "[zfrmBackup]\r\nEditMascara=YYMMDD\r\n");
    const QByteArray antes = Ler(job);
    TzfrmBackup j;
    j.IniciarJob({job});
    j.show();
    j.EditManterDias->setText(QStringLiteral("sete"));
    // "Não" descarta o valor que não serve e fecha, sem nada gravado.
    Roteiro().Responder(Botao::Nao, QStringLiteral("Gravar Origem/Destino?"));
    EXPECT_TRUE(j.close());
    EXPECT_EQ(Ler(job), antes);
    // The log is emptied so that the count of 2 below covers just the second attempt: the
    // question, then the error at index 1.
    Roteiro().mensagens.clear();
    j.show();
    // Quem quer gravar ouve a recusa: nada gravado e a janela fica aberta com o valor.
    Roteiro()
        .Responder(Botao::Sim, QStringLiteral("Gravar Origem/Destino?"))
        .EsperarMensagem(QStringLiteral("\"Manter backups por (dias)\""));
    EXPECT_FALSE(j.close());
    ASSERT_EQ(Roteiro().mensagens.size(), 2);
    EXPECT_EQ(Roteiro().mensagens[1].tipo, zDialogos::Tipo::Erro);
    EXPECT_TRUE(Roteiro().mensagens[1].texto.contains(QStringLiteral("\"sete\"")));
    EXPECT_EQ(Ler(job), antes);
    EXPECT_TRUE(j.Alterado());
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
