/*
 * Exercises TzIniArquivo first in memory, from bytes to lookups and back to text, and then on
 * disk, where encoding, permissions, links and the old content have to survive a save. Edits stay
 * in the object until Salvar() writes them, so the memory tests compare Texto() while the disk
 * tests reread the file. Names are matched without regard to case, and the first of two equal keys
 * wins. The last tests cover files refused on load and section lookup after deletions.
 */
#include "shared/zIniArquivo.h"
#include "shared/zExcecao.h"
#include "tests/comum/zTesteUtil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Bits de modo (sem os "User", que repetem o dono para quem roda).
QFileDevice::Permissions Modo(const QString &_AArquivo)
{
    return QFile::permissions(_AArquivo)
           & ~QFileDevice::Permissions(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

TzIniArquivo DoTexto(const QByteArray &_ATexto)
{
    TzIniArquivo ini;
    ini.CarregarBytes(_ATexto);
    return ini;
}

TEST(IniLeitura, LinhasDoArquivo)
{
    // The input mixes CR LF, LF and a lone CR: the CR after "a=b=c" ends that line, so "=sem
    // chave" is an entry of its own with an empty key. Names and values lose the blanks around
    // them, and a line starting with ";" is a comment even when indented.
    const TzIniArquivo ini = DoTexto("solta=antes do primeiro cabecalho\r\n"
                                     "[ Geral ]\r\n"
                                     "  Nome  =  valor com espaços  \r\n"
                                     "\tTab\t=\tx\t\r\n"
                                     "; comentario=1\r\n"
                                     "  ;recuado=2\n"
                                     "SemIgual\n"
                                     "Conta=a=b=c\r"
                                     "=sem chave\r\n"
                                     "Vazio=\r\n"
                                     "[Outra]\n"
                                     "nome=da outra\n"
                                     "[GERAL]\n"
                                     "Depois=continua a primeira\n"
                                     "nome=repetida\n");
    EXPECT_EQ(ini.Secoes(), (QStringList{"Geral", "Outra"}));
    // The second [GERAL] header adds to the first section instead of opening a new one. Both
    // "Nome" and "nome" are listed, although a lookup can reach just the first.
    EXPECT_EQ(ini.Chaves("geral"), (QStringList{"Nome", "Tab", "SemIgual", "Conta", "", "Vazio", "Depois", "nome"}));
    struct Caso
    {
        const char *secao, *chave, *valor;
    };
    const Caso casos[] = {
        {"Geral", "Nome", "valor com espaços"},
        {"geral", "NOME", "valor com espaços"}, // a primeira de duas iguais
        {"Geral", "Tab", "x"},
        {"Geral", "SemIgual", ""},
        {"Geral", "Conta", "a=b=c"},
        {"Geral", "", "sem chave"},
        {"Geral", "Depois", "continua a primeira"},
        {"OUTRA", "Nome", "da outra"},
    };
    for (const Caso &c : casos) {
        EXPECT_TRUE(ini.ExisteChave(c.secao, c.chave)) << c.secao << "/" << c.chave;
        // The default must not show up here: "SemIgual" exists without a value and reads as empty,
        // not as "padrão". "Conta=a=b=c" splits at the first equals sign, which leaves a=b=c as
        // the value.
        EXPECT_EQ(ini.Ler(c.secao, c.chave, "padrão"), QString::fromUtf8(c.valor)) << c.secao << "/" << c.chave;
    }
    // Entries before the first header belong to no section and are dropped.
    EXPECT_FALSE(ini.ExisteChave("Geral", "solta"));
    EXPECT_FALSE(ini.ExisteChave("Geral", "comentario"));
    EXPECT_FALSE(ini.ExisteChave("Geral", ";recuado"));
    EXPECT_EQ(ini.Ler("Geral", "falta", "padrão"), QStringLiteral("padrão"));
    EXPECT_EQ(ini.Ler("Nenhuma", "Nome", "padrão"), QStringLiteral("padrão"));
}

TEST(IniGravacao, OrdemLugarELinhaVaziaPorSecao)
{
    // The output shows the normal form: "lixo" is lost, "y = 2" is rewritten without blanks, and a
    // blank line closes each section.
    TzIniArquivo ini = DoTexto("lixo\n[A]\nx=1\nSemIgual\ny = 2\n[B]\nz=3\n");
    ini.Gravar("a", "Y", "novo"); // no lugar, com a grafia que já estava
    ini.Gravar("A", "w", "fim");  // nova: fim da seção
    ini.Gravar("C", "k", "v");    // seção nova: fim do arquivo
    EXPECT_EQ(ini.Texto(), QStringLiteral("[A]\r\nx=1\r\nSemIgual\r\ny=novo\r\nw=fim\r\n\r\n"
                                          "[B]\r\nz=3\r\n\r\n"
                                          "[C]\r\nk=v\r\n\r\n"));
    // A line without an equals sign is written back as it was until it is given a value, even an
    // empty one; then it gains the "=".
    ini.Gravar("A", "semigual", "");
    EXPECT_TRUE(ini.Texto().contains(QLatin1String("\r\nSemIgual=\r\n")));
    // Reading its own output must give the same text again, otherwise each save would change the
    // file a little more.
    EXPECT_EQ(DoTexto(ini.Bytes()).Texto(), ini.Texto());
    EXPECT_EQ(TzIniArquivo().Texto(), QString());
}

TEST(IniGravacao, ApagarChaveESecao)
{
    TzIniArquivo ini = DoTexto("[A]\nm=1\nx=2\nM=3\n[fb_0]\n[B]\nk=1\n[FB_0]\ne=1\n");
    // Both "m" and "M" go. Removing just the first would uncover the second, and the key would
    // seem to come back with the value 3.
    ini.ApagarChave("a", "m");
    EXPECT_EQ(ini.Chaves("A"), QStringList{"x"});
    // The two headers [fb_0] and [FB_0] are one section here, so one call removes both.
    ini.ApagarSecao("Fb_0");
    EXPECT_EQ(ini.Secoes(), (QStringList{"A", "B"}));
    // Names that do not exist are ignored without an error.
    ini.ApagarChave("Nenhuma", "x");
    ini.ApagarSecao("Nenhuma");
    EXPECT_EQ(ini.Texto(), QStringLiteral("[A]\r\nx=2\r\n\r\n[B]\r\nk=1\r\n\r\n"));
}

TEST(IniGravacao, QuebraDeLinhaNaoEntraNoArquivo)
{
    TzIniArquivo ini;
    // Written out, the third text would open a section [X] of its own, so a line break is refused
    // in the value, the key and the section name alike.
    for (const QString &ruim : {QStringLiteral("a\nb"), QStringLiteral("a\rb"), QStringLiteral("a\r\n[X]")}) {
        EXPECT_THROW(ini.Gravar("S", "k", ruim), EzErro);
        EXPECT_THROW(ini.Gravar("S", ruim, "v"), EzErro);
        EXPECT_THROW(ini.Gravar(ruim, "k", "v"), EzErro);
    }
    // The refusal comes before any change: not even an empty section "S" is left behind.
    EXPECT_EQ(ini.Texto(), QString());
}

class IniArquivo : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString Caminho(const QString &_ANome) const { return dir.filePath(_ANome); }
};

TEST_F(IniArquivo, CodificacaoDeOrigemMantida)
{
    struct Caso
    {
        const char *nome;
        QByteArray bytes;
        QByteArray gravado; // vazio: igual ao lido
    };
    const QString u = QString::fromUtf8("[Seção]\r\nDescrição=Ação €\r\n\r\n");
    // An empty third field means that the file must come back byte for byte, including its byte
    // order mark.
    const Caso casos[] = {
        {"utf8.ini", u.toUtf8(), {}},
        {"utf8bom.ini", QByteArray("\xEF\xBB\xBF") + u.toUtf8(), {}},
        {"utf16le.ini", zCodificacao::CodificarComBom(u, zCodificacao::Bom::Utf16LE), {}},
        {"utf16be.ini", zCodificacao::CodificarComBom(u, zCodificacao::Bom::Utf16BE), {}},
        // Arquivo do Windows sem BOM: lido em Windows-1252, gravado em UTF-8.
        {"cp1252.ini", "[Se\xE7\xE3o]\r\nDescri\xE7\xE3o=A\xE7\xE3o \x80\r\n\r\n", u.toUtf8()},
    };
    for (const Caso &c : casos) {
        const QString arq = Caminho(c.nome);
        zTesteUtil::Gravar(arq, c.bytes);
        TzIniArquivo ini(arq);
        // The different case in "SEÇÃO" and "descrição" shows that matching folds accented letters
        // too, not just ASCII.
        EXPECT_EQ(ini.Ler(QString::fromUtf8("SEÇÃO"), QString::fromUtf8("descrição")), QString::fromUtf8("Ação €"))
            << c.nome;
        ini.Salvar();
        EXPECT_EQ(zTesteUtil::Ler(arq), c.gravado.isEmpty() ? c.bytes : c.gravado) << c.nome;
    }
}

TEST_F(IniArquivo, InexistenteCarregaVazioESalvarCria)
{
    const QString arq = Caminho("novo.ini");
    TzIniArquivo ini(arq);
    EXPECT_TRUE(ini.Secoes().isEmpty());
    ini.Gravar("S", "k", "v");
    ini.Salvar();
    EXPECT_EQ(zTesteUtil::Ler(arq), QByteArray("[S]\r\nk=v\r\n\r\n"));
}

TEST_F(IniArquivo, FalhasDeGravacaoTrazemOErroDoSistema)
{
    // Pasta que não existe.
    TzIniArquivo semPasta(Caminho("falta/x.ini"));
    // Opening gave no error because a file that does not exist loads as empty; the missing folder
    // comes to light in Salvar().
    semPasta.Gravar("S", "k", "v");
    try {
        semPasta.Salvar();
        FAIL() << "gravou numa pasta que não existe";
    } catch (const EzErro &e) {
        EXPECT_TRUE(e.Mensagem().contains(Caminho("falta/x.ini"))) << e.what();
    }
    // Saving must not create the missing folder on its own.
    EXPECT_FALSE(QFile::exists(Caminho("falta")));

    // Uma pasta no lugar do arquivo: nem lê nem grava.
    QDir().mkpath(Caminho("pasta.ini"));
    EXPECT_THROW(TzIniArquivo(Caminho("pasta.ini")), EzErro);
    // An object built without a file name has nowhere to save to and must say so.
    EXPECT_THROW(TzIniArquivo().Salvar(), EzErro);
}

TEST_F(IniArquivo, SomenteLeituraNaoESubstituido)
{
    const QString arq = Caminho("job.zbk");
    const QByteArray original("[S]\r\nk=antigo\r\n\r\n");
    zTesteUtil::Gravar(arq, original);
    // The folder itself stays writable, so a save that wrote a new file and renamed it over the
    // old one would succeed in spite of this mode. The test demands that the read-only mark be
    // respected.
    ASSERT_TRUE(QFile::setPermissions(arq, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    TzIniArquivo ini(arq);
    ini.Gravar("S", "k", "novo");
    try {
        ini.Salvar();
        FAIL() << "substituiu um arquivo somente leitura";
    } catch (const EzErro &e) {
        EXPECT_TRUE(e.Mensagem().contains(QLatin1String("Permission denied"))) << e.what();
    }
    EXPECT_EQ(zTesteUtil::Ler(arq), original);
    EXPECT_EQ(Modo(arq), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    // A refused save must also clean up after itself, leaving the job as the one file in the
    // folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"job.zbk"}) << "sobrou arquivo temporário";
}

TEST_F(IniArquivo, PermissoesEVinculoMantidos)
{
    const QString arq = Caminho("real.ini");
    zTesteUtil::Gravar(arq, "[S]\r\nk=1\r\n");
    const auto perm = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(arq, perm));
    // The save goes through the link: the target must receive the new content and keep its mode,
    // and the link must remain a link instead of being replaced by a regular file.
    ASSERT_TRUE(QFile::link(arq, Caminho("vinculo.ini")));
    TzIniArquivo ini(Caminho("vinculo.ini"));
    ini.Gravar("S", "k", "2");
    ini.Salvar();
    EXPECT_TRUE(QFileInfo(Caminho("vinculo.ini")).isSymLink());
    // The file was written without a blank line after the section; the save adds it.
    EXPECT_EQ(zTesteUtil::Ler(arq), QByteArray("[S]\r\nk=2\r\n\r\n"));
    EXPECT_EQ(Modo(arq), perm);
}

// Um disco que enche no meio da gravação (limite de tamanho de arquivo do processo filho):
// o arquivo antigo fica inteiro.
TEST_F(IniArquivo, GravacaoInterrompidaDeixaOAntigoInteiro)
{
    // In this style the child starts the test binary afresh instead of continuing from a bare
    // fork, which matters when the process may already have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Runs in the child process, so the ignored signal and the size limit do not reach the other
    // tests.
    const auto cenario = [this] {
        const QString arq = Caminho("grande.ini");
        const QByteArray original("[S]\r\nk=antigo\r\n\r\n");
        zTesteUtil::Gravar(arq, original);
        TzIniArquivo ini(arq);
        // Each line takes 69 to 72 bytes ("chave0" to "chave1999", the equals sign, 60 letters and
        // CR LF), so the text exceeds 138,000 bytes and cannot fit under the limit of 4096.
        for (int i = 0; i < 2000; ++i)
            ini.Gravar("S", QStringLiteral("chave%1").arg(i), QString(60, QLatin1Char('x')));
        // By default this signal ends the process; ignored, it lets the write fail with an error
        // that Salvar() can report.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limite{4096, 4096};
        // Set after the original file has been written, and with equal soft and hard limits.
        setrlimit(RLIMIT_FSIZE, &limite);
        bool falhou = false;
        try {
            ini.Salvar();
        } catch (const EzErro &) {
            falhou = true;
        }
        // Reading is not affected by the limit, so the old content can be compared in the same
        // process.
        const bool inteiro = zTesteUtil::Ler(arq) == original;
        const bool semSobras = QDir(dir.path()).entryList(QDir::Files).size() == 1;
        // The exit code carries the verdict to the parent: 0 requires the exception, the intact
        // old file and a folder without leftovers.
        _exit(falhou && inteiro && semSobras ? 0 : 1);
    };
    EXPECT_EXIT(cenario(), ::testing::ExitedWithCode(0), "");
}

} // namespace

TEST(IniArquivoRecusa, SoArquivoComumDeAte16MiBComONomeNoErro)
{
    QTemporaryDir d;
    const QString fifo = d.filePath(QStringLiteral("fifo.zbk"));
    // Opening a FIFO for reading normally blocks until a writer appears, so the kind of file has
    // to be checked before it is read.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString grande = d.filePath(QStringLiteral("grande.zbk"));
    // The header takes 5 bytes, which puts the file 5 bytes over the limit.
    zTesteUtil::Gravar(grande, "[a]\r\n" + QByteArray(TamanhoMaximoIni, ';'));
    const QString limite = d.filePath(QStringLiteral("limite.zbk"));
    // The two lines take 10 bytes, so the file has exactly TamanhoMaximoIni bytes, and the limit
    // itself is still accepted.
    zTesteUtil::Gravar(limite, "[a]\r\nb=c\r\n" + QByteArray(TamanhoMaximoIni - 10, ';'));
    // /dev/zero reports a size of 0 but never ends, so a check of the size alone would let it
    // through.
    for (const QString &arquivo : {fifo, grande, d.path(), QStringLiteral("/dev/zero")}) {
        SCOPED_TRACE(arquivo.toStdString());
        try {
            TzIniArquivo ini(arquivo);
            FAIL();
        } catch (const EzErro &e) {
            EXPECT_TRUE(e.Mensagem().contains(arquivo)) << e.what();
        }
        // The check without loading must refuse the same files as the constructor.
        EXPECT_THROW(ConferirArquivoIni(arquivo), EzErro);
    }
    EXPECT_EQ(TzIniArquivo(limite).Ler(QStringLiteral("A"), QStringLiteral("b")), QStringLiteral("c"));
    // A missing file passes, in line with the constructor, which loads it as empty.
    EXPECT_NO_THROW(ConferirArquivoIni(d.filePath(QStringLiteral("nao-existe.zbk"))));
}

TEST(IniArquivoRecusa, IndiceDasSecoesSegueApagarEGravar)
{
    TzIniArquivo ini;
    // The fourth header differs from the second just in case, so "y" joins FB_1 and three sections
    // remain.
    ini.CarregarBytes("[fb_0]\r\nx=0\r\n[FB_1]\r\nx=1\r\n[fb_2]\r\nx=2\r\n[Fb_1]\r\ny=1\r\n");
    EXPECT_EQ(ini.Secoes(), QStringList({"fb_0", "FB_1", "fb_2"}));
    EXPECT_EQ(ini.Ler("fb_1", "y"), "1");
    // Removing the first section moves the others up one place; a stale index would now find the
    // wrong section for fb_2, or none.
    ini.ApagarSecao("FB_0");
    EXPECT_FALSE(ini.ExisteSecao("fb_0"));
    EXPECT_EQ(ini.Ler("fb_2", "x"), "2");
    // The name is free again after the deletion, so this makes a new section at the end instead of
    // reviving the old place.
    ini.Gravar("fb_0", "x", "novo");
    EXPECT_EQ(ini.Secoes(), QStringList({"FB_1", "fb_2", "fb_0"}));
    EXPECT_EQ(ini.Ler("FB_0", "x"), "novo");
    EXPECT_EQ(ini.Ler("fb_1", "x"), "1");
}
