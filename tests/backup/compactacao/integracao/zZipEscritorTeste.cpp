/*
 * Checks the zip writer from the outside: a test writes source files in a temporary folder, passes
 * their paths to Gravar and then looks at both the returned result and the bytes on disk. The
 * finished zip is parsed through its central directory, handed to independent programs and, for
 * the large entries, read back through the restore code. Source contents come from seeded
 * generators, so a failure repeats with the same bytes. The callbacks and the thread count are set
 * on the writer before Gravar, because the events they collect are compared with the order of the
 * list.
 */
#include "backup/compactacao/zZipEscritor.h"
#include "backup/compactacao/zLeituraZip.h"
#include "backup/compactacao/zVerificarArquivo.h"
#include "tests/backup/apoio/zZipCentral.h"

#include "tests/comum/zTesteUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Converts for the assertions: gtest prints std::string as readable text when a comparison fails.
std::string S(const QString &_ATexto) { return _ATexto.toStdString(); }

// Texto de registros com trechos aleatórios, como um backup de banco: comprime pela metade.
QByteArray Texto(qsizetype _ATamanho, unsigned _ASemente)
{
    // The sequence of mt19937 is fixed by the C++ standard, so size and seed alone determine the
    // content, and different seeds keep the files from being copies of one another.
    std::mt19937 r(_ASemente);
    const QByteArray palavras = "cliente pedido produto estoque nota fiscal valor total data\n";
    QByteArray b;
    // The last append may pass the requested size by up to 59 bytes, since the longest piece has
    // 60; the extra 100 avoids a reallocation for it.
    b.reserve(_ATamanho + 100);
    while (b.size() < _ATamanho) {
        // About one round in four adds 24 random letters; the others add the phrase from a random
        // start between 0 and 29, so 31 to 60 bytes of it. The repeated words give Deflate its
        // matches, and the letters keep the text from shrinking to almost nothing.
        if (r() % 4 == 0)
            for (int i = 0; i < 24; ++i)
                b.append(char('a' + r() % 26));
        else
            b.append(palavras.mid(r() % 30));
    }
    // Cuts the excess of the last piece: callers rely on the exact size for their totals and
    // boundaries.
    b.truncate(_ATamanho);
    return b;
}

// Bytes without repetition, which Deflate cannot shrink: this is how the tests force stored data.
QByteArray Aleatorio(qsizetype _ATamanho, unsigned _ASemente)
{
    std::mt19937 r(_ASemente);
    // The buffer may start uninitialized because the loop writes each byte, keeping the low 8 bits
    // of each number drawn.
    QByteArray b(_ATamanho, Qt::Uninitialized);
    for (char &c : b)
        c = char(r());
    return b;
}

// Keeps the order of the central directory, so comparing the result with a list checks the order
// of the entries as well as their names.
QStringList Nomes(const QList<TzEntradaCentral> &_AEntradas)
{
    QStringList r;
    for (const TzEntradaCentral &e : _AEntradas)
        r.append(QString::fromUtf8(e.Nome));
    return r;
}

// Os nomes que os caminhos têm no zip: sem a "/" do começo.
QStringList SemBarra(const QStringList &_ACaminhos)
{
    QStringList r;
    // Drops the first character without looking at it, so the paths must be absolute:
    // "/tmp/x/a.txt" becomes "tmp/x/a.txt".
    for (const QString &c : _ACaminhos)
        r.append(c.mid(1));
    return r;
}

// O hash do arquivo pronto, pelo sha256sum.
std::string Sha256sum(const QString &_AArquivo) { return S(Rodar("sha256sum", {_AArquivo}).Texto.section(' ', 0, 0)); }

// O que a restauração lê de uma entrada, pelo nome.
QByteArray LidoPelaRestauracao(const QString &_AZip, const QString &_ANome)
{
    const TzZipLido z(LocalizarPecas(_AZip));
    // The content arrives in pieces and is joined here. A name that is not in the zip gives an
    // empty result, and a name present twice would give both contents in a row, so comparing with
    // a non-empty original catches both.
    QByteArray r;
    for (const TzEntradaArquivo &e : z.Conteudo().Entradas)
        if (e.Nome == _ANome.toUtf8())
            z.Ler(e, [&](const char *_ADados, qint64 _ATamanho) {
                r.append(_ADados, _ATamanho);
                return true;
            });
    return r;
}

// gtest builds a new fixture for each test, so the tests share neither sources nor zips and can
// run in any order.
class ZipEscritor : public ::testing::Test
{
protected:
    // Holds the sources and the destination; the folder is deleted with the fixture, which also
    // clears the thousands of files some tests create.
    QTemporaryDir t;
    // Writes the source and returns its absolute path, ready for the list given to Gravar. The
    // name may contain subfolders.
    QString Origem(const QString &_ANome, const QByteArray &_AConteudo)
    {
        const QString c = t.path() + "/origem/" + _ANome;
        zTesteUtil::Gravar(c, _AConteudo);
        return c;
    }
    QString Zip(const QString &_ANome = "bk.zip") const { return t.path() + "/destino/" + _ANome; }
    // Only the destination folder is created up front. The failure test depends on this: it needs
    // "destino" to exist as a folder and "nao-existe" to be absent.
    void SetUp() override { QDir().mkpath(t.path() + "/destino"); }
    // Só o zip final: nenhum temporário da gravação fica para trás.
    QStringList Destino() const { return QDir(t.path() + "/destino").entryList(QDir::Files | QDir::Hidden); }
};

} // namespace

TEST_F(ZipEscritor, ZipQueOUnzipAceita)
{
    // 22 bytes repeated 2000 times, 44,000 in all: repetitive enough that Deflate has to win,
    // which the method 8 check below relies on.
    const QByteArray texto = QByteArray("linha de dados do ERP\n").repeated(2000);
    const QString a = Origem("clientes.txt", texto);
    const QString c = Origem("sub/configuração.ini", "[x]\nvalor=ç\n");
    const QString v = Origem("vazio.dat", "");
    ::chmod(QFile::encodeName(a).constData(), 0640);

    QStringList eventos;
    TzZipEscritor zip;
    zip.AoArquivo([&](const QString &_ACaminho) { eventos.append(_ACaminho); });
    // The first path is repeated at the end: four paths in the list, three entries in the zip and
    // three events.
    const auto r = zip.Gravar(Zip(), {a, c, v, a});

    EXPECT_EQ(S(r.Erro()), "");
    EXPECT_EQ(r.Entradas, 3) << "o caminho repetido entra uma vez";
    EXPECT_EQ(eventos, QStringList({a, c, v}));
    EXPECT_EQ(Destino(), QStringList{"bk.zip"});

    // With -t, unzip decompresses the entries and compares their CRCs without writing files.
    const TzSaida teste = Rodar("unzip", {"-t", Zip()});
    EXPECT_EQ(teste.Codigo, 0) << S(teste.Texto);

    const auto entradas = LerCentral(zTesteUtil::Ler(Zip()));
    ASSERT_EQ(entradas.size(), 3);
    EXPECT_EQ(Nomes(entradas), SemBarra({a, c, v})) << "o caminho completo, sem a \"/\" do começo";
    EXPECT_EQ(entradas[0].Metodo, 8) << "Deflate";
    EXPECT_EQ(entradas[1].Metodo, 0) << "13 bytes que o Deflate não diminui vão guardados";
    EXPECT_FALSE(entradas[0].Utf8()) << "nome ASCII não precisa do bit";
    EXPECT_TRUE(entradas[1].Utf8()) << "nome com ç marcado como UTF-8";
    EXPECT_EQ(entradas[0].Tamanho, quint64(texto.size()));
    // The upper 16 bits of the external attributes carry the Unix mode, file type included:
    // 0100000 for a regular file plus 0640 gives 0100640. The explicit chmod makes the value
    // independent of the umask.
    EXPECT_EQ(entradas[0].Externos >> 16, quint32(S_IFREG | 0640)) << "permissões Unix guardadas";

    // O conteúdo volta igual pelo unzip.
    const TzSaida conteudo = Rodar("unzip", {"-p", Zip(), c.mid(1)});
    // The name goes without the initial "/", exactly as the zip stores it; otherwise unzip would
    // not match it.
    EXPECT_EQ(conteudo.Texto, "[x]\nvalor=ç\n");
}

TEST_F(ZipEscritor, OrigemIlegivelFicaDeForaEAsSeguintesEntram)
{
    const QString a = Origem("a.txt", "primeiro");
    const QString b = Origem("b.txt", "segundo");
    const QString depois = Origem("z.txt", "depois do ruim");
    const QString pasta = t.path() + "/origem/virou-pasta";
    QDir().mkpath(pasta);
    const QString memoria = t.path() + "/origem/memoria";
    // The link opens and its target reports itself as a regular file, but reading it from offset 0
    // touches an unmapped address of the process and returns error 5 (EIO). That reaches the read
    // failure without needing a damaged disk.
    ASSERT_TRUE(QFile::link("/proc/self/mem", memoria)) << "um arquivo comum que falha na leitura";

    // Each case fails at a different stage: opening (error 2, ENOENT), the check of the file type,
    // and reading. The expected message stops before the system's own description, which depends
    // on the locale.
    struct Caso
    {
        const char *nome;
        QString ruim;
        QString mensagem;
    } casos[] = {
        {"sumiu depois de listado", t.path() + "/origem/sumiu.txt",
         "Não foi possível abrir o arquivo \"" + t.path() + "/origem/sumiu.txt\". Erro do sistema 2 - "},
        {"trocado por uma pasta", pasta, "Não foi possível ler o arquivo \"" + pasta + "\". Não é um arquivo comum."},
        {"erro na leitura", memoria, "Não foi possível ler o arquivo \"" + memoria + "\". Erro do sistema 5 - "},
    };
    // Um arquivo de vários blocos antes do ruim: as entradas anteriores são copiadas do zip que
    // não foi concluído, e não comprimidas de novo.
    const QByteArray grande = Texto(3 << 20, 7);
    const QString g = Origem("grande.fbk", grande);
    for (const Caso &k : casos) {
        // Without this, a zip left by the previous case could satisfy the checks of the current
        // one.
        QFile::remove(Zip());
        QStringList eventos;
        TzZipEscritor zip;
        zip.Threads(3);
        zip.AoArquivo([&](const QString &_ACaminho) { eventos.append(_ACaminho); });
        // Six paths: the second "g" is a repetition and the bad one fails, so 4 entries remain.
        // The events are 5, because the bad file is announced before its failure is known. A file
        // placed after the bad one shows that the writing goes on.
        const auto r = zip.Gravar(Zip(), {a, g, b, k.ruim, depois, g});
        // Has to stop the test here: the next line reads the first failure, which would not exist
        // in an empty list.
        ASSERT_EQ(r.Falhas.size(), 1) << k.nome << ": " << S(r.Erro());
        EXPECT_TRUE(r.Falhas[0].startsWith(k.mensagem)) << k.nome << ": " << S(r.Erro());
        // Failures of a source and failures of the destination are kept apart: an unreadable
        // source must not make the zip itself count as failed.
        EXPECT_EQ(S(r.ErroDestino), "") << k.nome;
        EXPECT_EQ(r.Entradas, 4) << k.nome;
        EXPECT_EQ(eventos, QStringList({a, g, b, k.ruim, depois})) << k.nome << ": cada arquivo empacotado uma vez só";
        const TzSaida teste = Rodar("unzip", {"-t", Zip()});
        EXPECT_EQ(teste.Codigo, 0) << k.nome << ": " << S(teste.Texto);
        EXPECT_EQ(Nomes(LerCentral(zTesteUtil::Ler(Zip()))), SemBarra({a, g, b, depois}))
            << k.nome << ": o ilegível fica de fora, e o resto entra";
        EXPECT_EQ(Rodar("unzip", {"-p", Zip(), b.mid(1)}).Texto, "segundo") << k.nome;
        EXPECT_EQ(Rodar("unzip", {"-p", Zip(), depois.mid(1)}).Texto, "depois do ruim") << k.nome;
        // The generated text is pure ASCII, so passing through QString and back to UTF-8 loses
        // nothing and the bytes can be compared.
        EXPECT_EQ(Rodar("unzip", {"-p", Zip(), g.mid(1)}).Texto.toUtf8(), grande) << k.nome;
        EXPECT_EQ(Destino(), QStringList{"bk.zip"}) << k.nome << ": nenhum temporário fica";
    }
}

TEST_F(ZipEscritor, SemEntradasGravaZipVazio)
{
    struct Caso
    {
        const char *nome;
        QStringList arquivos;
        // Tells apart an empty zip that is a normal result from one left empty because its only
        // source failed; the file is written in both situations.
        bool comErro;
    } casos[] = {
        {"lista vazia", {}, false},
        {"só caminhos vazios", {"", ""}, false},
        {"o único já falha", {t.path() + "/origem/nao-existe"}, true},
    };
    for (const Caso &k : casos) {
        QFile::remove(Zip());
        const auto r = TzZipEscritor().Gravar(Zip(), k.arquivos);
        EXPECT_EQ(r.Entradas, 0) << k.nome;
        EXPECT_EQ(!r.Erro().isEmpty(), k.comErro) << k.nome << ": " << S(r.Erro());
        // An empty zip is just the end-of-central-directory record: a 4-byte signature and 18 zero
        // bytes for the counts, sizes, offset and comment length, 22 bytes in total.
        EXPECT_EQ(zTesteUtil::Ler(Zip()), QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0')) << k.nome;
        const TzSaida lista = Rodar("unzip", {"-l", Zip()});
        EXPECT_TRUE(lista.Texto.contains("zipfile is empty")) << k.nome << ": " << S(lista.Texto);
    }
}

TEST_F(ZipEscritor, DestinoQueNaoPodeSerCriado)
{
    const QString a = Origem("a.txt", "a");
    struct Caso
    {
        const char *nome;
        QString zip;
        QStringList arquivos;
    } casos[] = {
        {"pasta que não existe", t.path() + "/nao-existe/bk.zip", {a}},
        {"pasta que não existe, zip vazio", t.path() + "/nao-existe/bk.zip", {}},
        {"o nome é uma pasta", t.path() + "/destino", {a}},
    };
    // The second case has no sources and must still fail, since even an empty zip needs its file.
    // In the third, the requested name already belongs to a folder.
    for (const Caso &k : casos) {
        const auto r = TzZipEscritor().Gravar(k.zip, k.arquivos);
        EXPECT_TRUE(r.Erro().startsWith("Não foi possível criar o arquivo \"" + k.zip + "\"."))
            << k.nome << ": " << S(r.Erro());
        EXPECT_EQ(r.Entradas, 0) << k.nome;
    }
    // The writer must report the missing folder, not create it.
    EXPECT_FALSE(QFileInfo::exists(t.path() + "/nao-existe"));
    EXPECT_TRUE(Destino().isEmpty());
}

// Acima de 4 GiB o tamanho só cabe no Zip64; o arquivo esparso não ocupa o disco.
TEST_F(ZipEscritor, ArquivoGrandeVaiEmZip64)
{
    const QString grande = t.path() + "/origem/grande.fbk";
    QDir().mkpath(t.path() + "/origem");
    // 4,294,971,392 bytes, above the 4,294,967,295 that a 32-bit field holds. The conversion comes
    // before the shift because 4 << 30 does not fit in an int.
    const qint64 tamanho = (qint64(4) << 30) + 4096;
    {
        // Dados no começo, no meio e depois dos 4 GiB, entre buracos.
        QFile f(grande);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(tamanho));
        // The last piece starts at 4,294,967,396 and its 3000 bytes end at 4,294,970,396, still
        // inside the file, so the size set by resize does not change.
        for (const qint64 pos : {qint64(0), qint64(2) << 30, (qint64(4) << 30) + 100}) {
            ASSERT_TRUE(f.seek(pos));
            // The seed keeps the low 32 bits of the position: 0, 2,147,483,648 and 100, so the
            // three pieces differ, and a block written in the wrong place would change the CRC.
            f.write(Texto(3000, unsigned(pos)));
        }
    }
    const QString pequeno = Origem("pequeno.txt", "fim");

    TzZipEscritor zip;
    zip.Threads(4);
    const auto r = zip.Gravar(Zip(), {grande, pequeno});
    ASSERT_EQ(S(r.Erro()), "");
    const auto entradas = LerCentral(zTesteUtil::Ler(Zip()));
    ASSERT_EQ(entradas.size(), 2);
    EXPECT_TRUE(entradas[0].Zip64);
    EXPECT_EQ(entradas[0].Tamanho, quint64(tamanho));
    // The small file comes after the large one, yet the holes compress so well that its offset
    // still fits in 32 bits: Zip64 is for the entry that needs it, not for the whole zip.
    EXPECT_FALSE(entradas[1].Zip64);
    const TzSaida lista = Rodar("unzip", {"-l", Zip()});
    EXPECT_EQ(lista.Codigo, 0) << S(lista.Texto);
    EXPECT_TRUE(lista.Texto.contains(QString::number(tamanho) + "  ")) << S(lista.Texto);
    // O unzip descompacta tudo e confere o CRC: os blocos feitos em paralelo são um fluxo só.
    const TzSaida teste = Rodar("unzip", {"-tq", Zip()});
    EXPECT_EQ(teste.Codigo, 0) << S(teste.Texto);
    // O descritor do Zip64 tem tamanhos de 8 bytes: a libzip (a conferência da execução) o aceita.
    EXPECT_TRUE(entradas[0].Flags & 0x0008);
    EXPECT_EQ(S(VerificarZip(Zip()).Erro), "");
    EXPECT_EQ(r.Sha256.toStdString(), Sha256sum(Zip()));
}

// Vários arquivos e um grande em blocos, em paralelo: o zip é o mesmo que os leitores aceitam,
// na ordem da lista; o que o Deflate não diminui vai guardado, como no Info-ZIP. Os blocos de
// um arquivo grande, cada um comprimido sozinho e juntos num fluxo só (alguns guardados, outros
// com códigos), são lidos inteiros por todos os leitores.
TEST_F(ZipEscritor, ParaleloEmBlocosQueOsLeitoresAceitam)
{
    // 5,255,225 bytes, and 1,048,583 for the large noise below: both are odd, so no even block
    // size divides them and the last block is a partial one.
    const QByteArray grande = Texto((5 << 20) + 12345, 1);
    const QByteArray ruido = Aleatorio(100000, 2);
    const QByteArray ruidoGrande = Aleatorio((1 << 20) + 7, 3);
    QStringList arquivos;
    arquivos << Origem("bancos/erp.fbk", grande) << Origem("anexos/foto.jpg", ruido)
             << Origem("anexos/video.bin", ruidoGrande);
    // 300 texts from 100 to 11,163 bytes, spread over 7 folders, so small files are mixed with
    // those large enough to be split.
    for (int i = 0; i < 300; ++i)
        arquivos << Origem(QString("usuario/p%1/arq%2.txt").arg(i % 7).arg(i), Texto(100 + i * 37, unsigned(i)));
    // Texto e ruído alternados dentro dos blocos: blocos guardados e com códigos no mesmo fluxo.
    QByteArray misto;
    // Twelve pairs of about 150 KB of text and 90 KB of noise, 2,946,000 bytes in all. The text
    // and noise seeds do not overlap, so no stretch repeats another.
    for (int i = 0; i < 12; ++i)
        misto += Texto(150000 + i * 999, unsigned(40 + i)) + Aleatorio(90000 + i, unsigned(60 + i));
    arquivos << Origem("bancos/misto.fbk", misto);
    arquivos << Origem("vazio.dat", "");
    QStringList eventos;
    QList<int64_t> progresso;
    TzZipEscritor zip;
    zip.Threads(4);
    zip.AoArquivo([&](const QString &_ACaminho) { eventos.append(_ACaminho); });
    zip.AoProgresso([&](int64_t _ABytes) { progresso.append(_ABytes); });

    const auto r = zip.Gravar(Zip(), arquivos);

    ASSERT_EQ(S(r.Erro()), "");
    // 305 in all: three named files, the 300 small ones, the mixed one and the empty one. The
    // indexes used further down depend on this order.
    EXPECT_EQ(r.Entradas, arquivos.size());
    EXPECT_EQ(eventos, arquivos) << "um evento por arquivo, na ordem";
    int64_t total = 0;
    for (const QString &a : arquivos)
        total += QFileInfo(a).size();
    ASSERT_FALSE(progresso.isEmpty());
    // Equal neighbours are accepted: the progress may stand still between two calls, but must not
    // go back.
    EXPECT_TRUE(std::is_sorted(progresso.begin(), progresso.end()));
    EXPECT_EQ(progresso.last(), total) << "o progresso conta os bytes das origens";

    const auto entradas = LerCentral(zTesteUtil::Ler(Zip()));
    ASSERT_EQ(Nomes(entradas), SemBarra(arquivos)) << "as entradas na ordem da lista";
    EXPECT_EQ(entradas[0].Metodo, 8);
    EXPECT_EQ(entradas[1].Metodo, 0) << "o que não diminui vai guardado";
    EXPECT_EQ(entradas.last().Metodo, 0) << "vazio";
    // Index 3 is the first of the small files, 100 bytes long: compressed, yet small enough not to
    // need the descriptor checked below.
    EXPECT_EQ(entradas[3].Metodo, 8);
    // Of about 11.04 MB, some 2.23 MB is noise that stays whole, so the text has to fall to
    // roughly 62% of its size, headers included, to stay under the limit.
    EXPECT_LT(QFileInfo(Zip()).size(), total * 7 / 10);
    // O grande leva o CRC e os tamanhos num descritor depois dos dados; o pequeno, no cabeçalho.
    EXPECT_TRUE(entradas[0].Flags & 0x0008);
    EXPECT_FALSE(entradas[3].Flags & 0x0008);
    EXPECT_EQ(r.Sha256.toStdString(), Sha256sum(Zip())) << "o hash somado ao gravar é o do arquivo pronto";
    const TzVerificacao v = VerificarZip(Zip());
    EXPECT_EQ(S(v.Erro), "");
    EXPECT_EQ(v.Entradas, arquivos.size());

    const TzSaida unzip = Rodar("unzip", {"-tq", Zip()});
    EXPECT_EQ(unzip.Codigo, 0) << S(unzip.Texto);
    const TzSaida seteZip = Rodar("7z", {"t", Zip()});
    EXPECT_EQ(seteZip.Codigo, 0) << S(seteZip.Texto);
    const TzSaida python = Rodar("/usr/bin/python3", {"-c",
                                                      "import sys, zipfile\n"
                                                      "z = zipfile.ZipFile(sys.argv[1])\n"
                                                      "print(z.testzip(), len(z.infolist()))",
                                                      Zip()});
    // testzip returns None when no entry has a wrong CRC, so the expected text is "None 305".
    EXPECT_EQ(S(python.Texto.trimmed()), "None " + std::to_string(arquivos.size()));
    const TzSaida zipinfo = Rodar("zipinfo", {"-v", Zip()});
    EXPECT_EQ(zipinfo.Codigo, 0) << S(zipinfo.Texto.left(2000));
    const TzSaida bsdtar = Rodar("bsdtar", {"-tf", Zip()});
    EXPECT_EQ(bsdtar.Codigo, 0) << S(bsdtar.Texto.left(2000));
    // Cada leitor extrai os dois grandes numa pasta sua; os bytes têm de ser os da origem.
    const QString grandeNome = arquivos[0].mid(1), mistoNome = arquivos[arquivos.size() - 2].mid(1);
    const QString ler = t.path() + "/ler/";
    const struct
    {
        const char *leitor;
        QString programa;
        QStringList argumentos;
    } leitores[] = {
        {"unzip", "unzip", {"-q", "-d", ler + "unzip", Zip(), grandeNome, mistoNome}},
        {"bsdtar", "bsdtar", {"-x", "-C", ler + "bsdtar", "-f", Zip(), grandeNome, mistoNome}},
        {"7z", "7z", {"x", "-o" + ler + "7z", Zip(), grandeNome, mistoNome}},
        {"python",
         "/usr/bin/python3",
         {"-c", "import sys, zipfile\nzipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2], sys.argv[3:])", Zip(),
          ler + "python", grandeNome, mistoNome}},
    };
    for (const auto &l : leitores) {
        // One folder per reader: in a shared one, a reader that extracted nothing could pass with
        // the files of the previous one.
        QDir().mkpath(ler + l.leitor);
        const TzSaida s = Rodar(l.programa, l.argumentos);
        EXPECT_EQ(s.Codigo, 0) << l.leitor << ": " << S(s.Texto.left(2000));
        // Compared inside EXPECT_TRUE, so that a failure prints the reader's name and not
        // megabytes of content.
        EXPECT_TRUE(zTesteUtil::Ler(ler + l.leitor + "/" + grandeNome) == grande) << l.leitor;
        EXPECT_TRUE(zTesteUtil::Ler(ler + l.leitor + "/" + mistoNome) == misto) << l.leitor;
    }
    EXPECT_TRUE(LidoPelaRestauracao(Zip(), grandeNome) == grande);
    EXPECT_TRUE(LidoPelaRestauracao(Zip(), mistoNome) == misto);
    // Lido em fluxo, sem o diretório central, o descritor diz onde cada entrada acaba.
    const TzSaida fluxo = Rodar("bsdtar", {"-xOf", "-", grandeNome}, zTesteUtil::Ler(Zip()));
    EXPECT_EQ(fluxo.Codigo, 0);
    EXPECT_TRUE(fluxo.Texto.toUtf8() == grande) << "bsdtar em fluxo";
    EXPECT_EQ(Destino(), QStringList{"bk.zip"});
}

// Mais de 65.535 entradas só cabem no Zip64.
TEST_F(ZipEscritor, MaisDe65535EntradasVaoEmZip64)
{
    QStringList arquivos;
    // 65,636 entries, 101 more than the 65,535 that the 16-bit counter of a plain zip can hold.
    const qsizetype quantos = 65536 + 100;
    for (qsizetype i = 0; i < quantos; ++i) {
        // A thousand files per folder, from p0 to p65; the folder is created only when its first
        // file comes up.
        const QString pasta = t.path() + QString("/origem/p%1/").arg(i / 1000);
        if (i % 1000 == 0)
            QDir().mkpath(pasta);
        QFile f(pasta + QString::number(i));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The content is the file's own number, which ties name and data: the last entry must be
        // called 65635 and contain "65635".
        f.write(QByteArray::number(i));
        arquivos << f.fileName();
    }
    const auto r = TzZipEscritor().Gravar(Zip(), arquivos);
    ASSERT_EQ(S(r.Erro()), "");
    EXPECT_EQ(r.Entradas, quantos);
    const auto entradas = LerCentral(zTesteUtil::Ler(Zip()));
    ASSERT_EQ(entradas.size(), quantos);
    // Shows that the order, and not just the count, survives past the 16-bit limit.
    EXPECT_EQ(Nomes(entradas).last(), arquivos.last().mid(1));
    const TzSaida python = Rodar("/usr/bin/python3", {"-c",
                                                      "import sys, zipfile\n"
                                                      "z = zipfile.ZipFile(sys.argv[1])\n"
                                                      "n = z.namelist()\n"
                                                      "print(len(n), z.read(n[-1]).decode(), z.testzip())",
                                                      Zip()});
    // Expects "65636 65635 None": the count, the content of the last entry and no CRC error.
    EXPECT_EQ(S(python.Texto.trimmed()), std::to_string(quantos) + " " + std::to_string(quantos - 1) + " None");
    const TzSaida unzip = Rodar("unzip", {"-tq", Zip()});
    EXPECT_EQ(unzip.Codigo, 0) << S(unzip.Texto.right(500));
}

// Milhares de arquivos pequenos com o limite de descritores de um serviço comum: os arquivos
// abertos à frente e os blocos prontos e ainda não gravados (cada um com o seu arquivo aberto)
// cabem no limite, e nenhum arquivo falha ao abrir.
TEST_F(ZipEscritor, MilharesDePequenosNoLimiteDeDescritores)
{
    QStringList arquivos;
    for (int i = 0; i < 3000; ++i)
        arquivos << Origem(QString("p%1/a%2.txt").arg(i % 10).arg(i), Texto(200 + i % 700, unsigned(i)));
    // The limit belongs to the whole process, so the previous one is kept to be put back for the
    // tests that follow.
    struct rlimit antes;
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &antes), 0);
    struct rlimit limite = antes;
    // Only lowers the limit: if the environment already allows fewer than 700 descriptors, that
    // smaller value stays, since raising it above the hard limit would be refused.
    limite.rlim_cur = std::min<rlim_t>(antes.rlim_cur, 700);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limite), 0);
    TzZipEscritor zip;
    zip.Threads(8);
    // Quem grava vai mais devagar que as threads: os prontos se acumulam.
    qsizetype n = 0;
    // A 30 ms pause at every 100th file, 30 pauses for the 3000 files, about 0.9 s in total. The
    // counter is a plain variable, so this relies on the callback not running in two threads at
    // once.
    zip.AoArquivo([&](const QString &) {
        if (++n % 100 == 0)
            ::usleep(30000);
    });
    const auto r = zip.Gravar(Zip(), arquivos);
    // Restored before the checks and before unzip is started, because a child process inherits the
    // limits of its parent.
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &antes), 0);
    // A file that failed to open for lack of descriptors would show up here as an error and reduce
    // the number of entries.
    EXPECT_EQ(S(r.Erro()), "");
    EXPECT_EQ(r.Entradas, arquivos.size());
    const TzSaida unzip = Rodar("unzip", {"-tq", Zip()});
    EXPECT_EQ(unzip.Codigo, 0) << S(unzip.Texto.right(300));
}
