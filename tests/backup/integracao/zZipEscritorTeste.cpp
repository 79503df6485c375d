/*
 * Writes zips with TzZipEscritor in a temporary directory and checks them with two separate
 * readers: the unzip program and LerCentral, which exposes the central directory fields. Sources
 * and results live in different folders, so listing the destination, hidden files included,
 * reveals any leftover from the writing. The cases cover a normal zip, a source that fails midway,
 * a zip without entries, a destination that cannot be created and a file above 4 GiB.
 */
#include "backup/stages/zZipEscritor.h"
#include "tests/backup/integracao/zZipCentral.h"

#include "tests/comum/zTesteUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Converted so that a failed check prints readable text.
std::string S(const QString &_ATexto) { return _ATexto.toStdString(); }

QStringList Nomes(const QList<TzEntradaCentral> &_AEntradas)
{
    QStringList r;
    for (const TzEntradaCentral &e : _AEntradas)
        r.append(QString::fromUtf8(e.Nome));
    return r;
}

class ZipEscritor : public ::testing::Test
{
protected:
    QTemporaryDir t;
    QString Origem(const QString &_ANome, const QByteArray &_AConteudo)
    {
        const QString c = t.path() + "/origem/" + _ANome;
        zTesteUtil::Gravar(c, _AConteudo);
        return c;
    }
    QString Zip(const QString &_ANome = "bk.zip") const { return t.path() + "/destino/" + _ANome; }
    // The destination folder has to exist beforehand: the writer reports an error for a missing
    // one instead of creating it.
    void SetUp() override { QDir().mkpath(t.path() + "/destino"); }
    // Só o zip final: nenhum temporário da gravação fica para trás.
    QStringList Destino() const { return QDir(t.path() + "/destino").entryList(QDir::Files | QDir::Hidden); }
};

} // namespace

TEST_F(ZipEscritor, ZipQueOUnzipAceita)
{
    // 22 bytes repeated 2000 times: the central directory must show 44000 as the original size.
    const QByteArray texto = QByteArray("linha de dados do ERP\n").repeated(2000);
    const QString a = Origem("clientes.txt", texto);
    const QString c = Origem("sub/configuração.ini", "[x]\nvalor=ç\n");
    const QString v = Origem("vazio.dat", "");
    ::chmod(QFile::encodeName(a).constData(), 0640);

    QStringList eventos;
    TzZipEscritor zip;
    zip.AoArquivo([&](const QString &_ACaminho) { eventos.append(_ACaminho); });
    // Four paths go in and three entries come out: the second a is dropped, and the order of first
    // appearance is kept in both the callbacks and the zip.
    const auto r = zip.Gravar(Zip(), {a, c, v, a});

    EXPECT_EQ(S(r.Erro), "");
    EXPECT_EQ(r.Entradas, 3) << "o caminho repetido entra uma vez";
    EXPECT_EQ(eventos, QStringList({a, c, v}));
    EXPECT_EQ(Destino(), QStringList{"bk.zip"});

    const TzSaida teste = Rodar("unzip", {"-t", Zip()});
    EXPECT_EQ(teste.Codigo, 0) << S(teste.Texto);

    const auto entradas = LerCentral(zTesteUtil::Ler(Zip()));
    ASSERT_EQ(entradas.size(), 3);
    EXPECT_EQ(Nomes(entradas), QStringList({a, c, v})) << "o caminho completo como veio";
    EXPECT_EQ(entradas[0].Metodo, 8) << "Deflate";
    EXPECT_EQ(entradas[1].Metodo, 8);
    EXPECT_FALSE(entradas[0].Utf8()) << "nome ASCII não precisa do bit";
    EXPECT_TRUE(entradas[1].Utf8()) << "nome com ç marcado como UTF-8";
    EXPECT_EQ(entradas[0].Tamanho, quint64(texto.size()));
    // The upper 16 bits of the external attributes hold the Unix mode. A regular file with 0640
    // gives 0x81A0 there; the lower half is not compared.
    EXPECT_EQ(entradas[0].Externos >> 16, quint32(S_IFREG | 0640)) << "permissões Unix guardadas";

    // O conteúdo volta igual pelo unzip.
    const TzSaida conteudo = Rodar("unzip", {"-p", Zip(), c});
    EXPECT_EQ(conteudo.Texto, "[x]\nvalor=ç\n");
}

TEST_F(ZipEscritor, OrigemIlegivelEncerraOZipAli)
{
    const QString a = Origem("a.txt", "primeiro");
    const QString b = Origem("b.txt", "segundo");
    // Placed after the bad path in the list, it proves that writing stops at the failure instead
    // of skipping to the next file.
    const QString depois = Origem("z.txt", "depois do ruim");
    const QString pasta = t.path() + "/origem/virou-pasta";
    QDir().mkpath(pasta);
    const QString memoria = t.path() + "/origem/memoria";
    // Opening it works and it looks like a regular file, but reading at offset 0 fails because
    // that address is not mapped. This reaches the read error without needing a damaged disk.
    ASSERT_TRUE(QFile::link("/proc/self/mem", memoria)) << "um arquivo comum que falha na leitura";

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
    for (const Caso &k : casos) {
        // Removes the zip of the previous case, so the checks below cannot pass on an old file.
        QFile::remove(Zip());
        const auto r = TzZipEscritor().Gravar(Zip(), {a, b, k.ruim, depois});
        EXPECT_TRUE(r.Erro.startsWith(k.mensagem)) << k.nome << ": " << S(r.Erro);
        // Only a and b come before the bad path. The zip must still be closed properly with them,
        // even though the call returns an error.
        EXPECT_EQ(r.Entradas, 2) << k.nome;
        EXPECT_EQ(Rodar("unzip", {"-t", Zip()}).Codigo, 0) << k.nome;
        EXPECT_EQ(Nomes(LerCentral(zTesteUtil::Ler(Zip()))), QStringList({a, b})) << k.nome << ": ficam as anteriores";
        EXPECT_EQ(Destino(), QStringList{"bk.zip"}) << k.nome;
    }
}

TEST_F(ZipEscritor, SemEntradasGravaZipVazio)
{
    // Empty paths are ignored without an error, while a first file that fails does report one. All
    // three cases end in the same empty zip.
    struct Caso
    {
        const char *nome;
        QStringList arquivos;
        bool comErro;
    } casos[] = {
        {"lista vazia", {}, false},
        {"só caminhos vazios", {"", ""}, false},
        {"o primeiro já falha", {t.path() + "/origem/nao-existe", Origem("x.txt", "x")}, true},
    };
    for (const Caso &k : casos) {
        QFile::remove(Zip());
        const auto r = TzZipEscritor().Gravar(Zip(), k.arquivos);
        EXPECT_EQ(r.Entradas, 0) << k.nome;
        EXPECT_EQ(!r.Erro.isEmpty(), k.comErro) << k.nome << ": " << S(r.Erro);
        // With no entries the file is just the end of central directory record: a 4-byte signature
        // plus 18 zero bytes, 22 in total.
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
    for (const Caso &k : casos) {
        const auto r = TzZipEscritor().Gravar(k.zip, k.arquivos);
        EXPECT_TRUE(r.Erro.startsWith("Não foi possível criar o arquivo \"" + k.zip + "\"."))
            << k.nome << ": " << S(r.Erro);
        EXPECT_EQ(r.Entradas, 0) << k.nome;
    }
    EXPECT_FALSE(QFileInfo::exists(t.path() + "/nao-existe"));
    // Covers the third case as well: a failed creation leaves no temporary in the destination.
    EXPECT_TRUE(Destino().isEmpty());
}

// Acima de 4 GiB o tamanho só cabe no Zip64; o arquivo esparso não ocupa o disco.
TEST_F(ZipEscritor, ArquivoGrandeVaiEmZip64)
{
    const QString grande = t.path() + "/origem/grande.fbk";
    QDir().mkpath(t.path() + "/origem");
    // 4294967296 + 4096 = 4294971392, beyond the 4294967295 that a 32-bit size field can hold.
    const qint64 tamanho = (qint64(4) << 30) + 4096;
    {
        // The inner block closes the file before the writer opens it.
        QFile f(grande);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(tamanho));
    }
    const QString pequeno = Origem("pequeno.txt", "fim");

    const auto r = TzZipEscritor().Gravar(Zip(), {grande, pequeno});
    ASSERT_EQ(S(r.Erro), "");
    const auto entradas = LerCentral(zTesteUtil::Ler(Zip()));
    ASSERT_EQ(entradas.size(), 2);
    EXPECT_TRUE(entradas[0].Zip64);
    EXPECT_EQ(entradas[0].Tamanho, quint64(tamanho));
    // Being second does not force Zip64 on the small file: the zeros before it compress to a few
    // megabytes, so its offset still fits in 32 bits.
    EXPECT_FALSE(entradas[1].Zip64);
    // Ler o diretório central basta aqui: descompactar 4 GiB só repetiria o outro teste.
    const TzSaida lista = Rodar("unzip", {"-l", Zip()});
    EXPECT_EQ(lista.Codigo, 0) << S(lista.Texto);
    // The two spaces tie the number to the end of the size column in the listing.
    EXPECT_TRUE(lista.Texto.contains(QString::number(tamanho) + "  ")) << S(lista.Texto);
}
