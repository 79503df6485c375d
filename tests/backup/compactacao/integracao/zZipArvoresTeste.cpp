// Árvores como as das instalações de verdade (nomes em Latin-1, atalhos de todo tipo, pastas
// vazias, datas exatas), compactadas pelo estágio do zip e lidas de volta por leitores que
// ninguém daqui escreveu: unzip, zipinfo, bsdtar, 7z, o zipfile do Python e o zipdetails.
#include "backup/compactacao/zEtapa7Zip.h"
#include "backup/compactacao/zZipEscritor.h"
#include "backup/execucao/zSelecaoZip.h"
#include "tests/backup/apoio/zZipCentral.h"
#include "tests/comum/zTesteUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string S(const QString &_ATexto) { return _ATexto.toStdString(); }
QByteArray N(const QString &_ACaminho) { return QFile::encodeName(_ACaminho); }

// 2023-11-14 22:13:21 UTC: um segundo ímpar, que a data do DOS (de dois em dois) não guarda.
constexpr time_t Hora = 1700000001;

class ZipArvores : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(t.isValid());
        Origem = t.path() + "/origem";
        zTesteUtil::Gravar(Origem + "/ação.txt", "com acento");
        zTesteUtil::Gravar(Origem + "/sub/b.txt", "dentro");
        QDir().mkpath(Origem + "/vazia");
        zTesteUtil::Gravar(t.path() + "/fora/segredo.txt", "SEGREDO-DE-FORA");
        // Um nome copiado de um compartilhamento antigo do Windows: bytes Latin-1, não UTF-8.
        Latin1 = N(Origem) + "/relat\xf3rio.txt";
        const int fd = ::open(Latin1.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "latin1", 6), 6);
        ::close(fd);
        ASSERT_EQ(::symlink("../fora/segredo.txt", N(Origem + "/segredo").constData()), 0);
        ASSERT_EQ(::symlink("../fora", N(Origem + "/pastafora").constData()), 0);
        ASSERT_EQ(::symlink("nada", N(Origem + "/quebrado").constData()), 0);
        const struct timespec horas[2] = {{Hora, 0}, {Hora, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, N(Origem + "/sub/b.txt").constData(), horas, 0), 0);
        Zip = t.path() + "/bk.zip";
    }

    // O estágio sobre uma linha: a seleção e o zip.
    TzZipEscritor::TzResultado Compactar(const QString &_ADir, const QString &_ALinha)
    {
        const TzSelecaoZip s = SelecaoDoItem(_ADir, _ALinha, {});
        EXPECT_TRUE(s.Falhas.isEmpty()) << S(s.Falhas.join('\n'));
        return TzZipEscritor().Gravar(Zip, s.Origens);
    }

    // Extrai com a ferramenta numa pasta nova; o código de saída dela.
    int Extrair(const QString &_APasta, const QString &_APrograma, QStringList _AArgumentos,
                const QProcessEnvironment &_AAmbiente = QProcessEnvironment::systemEnvironment())
    {
        QDir().mkpath(_APasta);
        zTesteUtil::TzOpcoesPrograma o;
        o.Ambiente = _AAmbiente;
        const TzSaida r = zTesteUtil::RodarPrograma(_APrograma, _AArgumentos, o);
        EXPECT_EQ(r.Codigo, 0) << S(_APrograma) << ": " << S(r.Texto);
        return r.Codigo;
    }

    // O que um leitor extraiu: a árvore de volta, com os atalhos como atalhos.
    void ConferirExtraido(const QString &_APasta, const char *_ALeitor) const
    {
        const QString base = _APasta + Origem;
        EXPECT_EQ(zTesteUtil::Ler(base + "/ação.txt"), "com acento") << _ALeitor;
        EXPECT_EQ(zTesteUtil::Ler(base + "/sub/b.txt"), "dentro") << _ALeitor;
        EXPECT_TRUE(QFileInfo(base + "/vazia").isDir()) << _ALeitor << ": a pasta vazia volta";
        char alvo[64] = {};
        EXPECT_GT(::readlink(N(base + "/segredo").constData(), alvo, sizeof alvo - 1), 0) << _ALeitor;
        EXPECT_EQ(QByteArray(alvo), "../fora/segredo.txt") << _ALeitor << ": o atalho volta como atalho";
        EXPECT_TRUE(QFileInfo(base + "/pastafora").isSymLink()) << _ALeitor;
        EXPECT_TRUE(QFileInfo(base + "/quebrado").isSymLink()) << _ALeitor << ": o atalho quebrado não some";
        EXPECT_FALSE(QFileInfo::exists(base + "/pastafora/segredo.txt") && !QFileInfo(base + "/pastafora").isSymLink())
            << _ALeitor;
        char dados[16] = {};
        const int fd = ::open((N(_APasta) + Latin1).constData(), O_RDONLY);
        EXPECT_GE(fd, 0) << _ALeitor << ": o nome volta com os mesmos bytes";
        if (fd >= 0) {
            EXPECT_EQ(::read(fd, dados, sizeof dados), 6) << _ALeitor;
            ::close(fd);
        }
        EXPECT_EQ(QByteArray(dados), "latin1") << _ALeitor;
    }

    QTemporaryDir t;
    QString Origem, Zip;
    QByteArray Latin1;
};

} // namespace

TEST_F(ZipArvores, LeitoresDevolvemNomesAtalhosPastasEHoras)
{
    const auto r = Compactar(Origem, Origem + "/");
    ASSERT_EQ(S(r.Erro()), "");
    EXPECT_EQ(r.Entradas, 8);
    const QByteArray bytes = zTesteUtil::Ler(Zip);
    EXPECT_FALSE(bytes.contains("SEGREDO-DE-FORA")) << "o alvo de um atalho não entra no zip";

    // Os nomes: sem a "/" do começo, o Latin-1 com os bytes e sem o bit de UTF-8, as pastas com
    // "/" no fim e o atributo de pasta, os atalhos com o modo de atalho e o alvo como dado.
    const QByteArray base = N(Origem).mid(1);
    QMap<QByteArray, TzEntradaCentral> porNome;
    for (const TzEntradaCentral &e : LerCentral(bytes))
        porNome.insert(e.Nome, e);
    ASSERT_TRUE(porNome.contains(Latin1.mid(1))) << "o nome em Latin-1 com os bytes do sistema";
    EXPECT_FALSE(porNome[Latin1.mid(1)].Utf8());
    EXPECT_TRUE(porNome[N(Origem + "/ação.txt").mid(1)].Utf8());
    ASSERT_TRUE(porNome.contains(base + "/vazia/"));
    EXPECT_EQ(porNome[base + "/vazia/"].Externos >> 16 & S_IFMT, quint32(S_IFDIR));
    EXPECT_EQ(porNome[base + "/vazia/"].Externos & 0x10, 0x10u);
    for (const char *atalho : {"/segredo", "/pastafora", "/quebrado"}) {
        ASSERT_TRUE(porNome.contains(base + atalho)) << atalho;
        EXPECT_EQ(porNome[base + atalho].Externos >> 16 & S_IFMT, quint32(S_IFLNK)) << atalho;
        EXPECT_EQ(porNome[base + atalho].Metodo, 0) << atalho;
    }
    EXPECT_FALSE(porNome.contains(base + "/pastafora/segredo.txt")) << "a pasta de um atalho não é percorrida";

    // unzip: sem aviso de caminho absoluto (código 0), e a hora exata pela hora estendida, em
    // outro fuso.
    const TzSaida teste = Rodar("unzip", {"-t", Zip});
    EXPECT_EQ(teste.Codigo, 0) << S(teste.Texto);
    EXPECT_FALSE(teste.Texto.contains("stripped")) << S(teste.Texto);
    QProcessEnvironment fuso = QProcessEnvironment::systemEnvironment();
    fuso.insert("TZ", "America/Sao_Paulo");
    Extrair(t.path() + "/unzip", "unzip", {"-qq", Zip, "-d", t.path() + "/unzip"}, fuso);
    ConferirExtraido(t.path() + "/unzip", "unzip");
    EXPECT_EQ(QFileInfo(t.path() + "/unzip" + Origem + "/sub/b.txt").lastModified().toSecsSinceEpoch(), Hora)
        << "o segundo exato, em UTC";

    Extrair(t.path() + "/bsdtar", "bsdtar", {"-xf", Zip, "-C", t.path() + "/bsdtar"});
    ConferirExtraido(t.path() + "/bsdtar", "bsdtar");
    // O 7z só recria atalhos (e os que saem da pasta extraída) quando pedido.
    Extrair(t.path() + "/7z", "7z", {"x", "-snl", "-snld", "-o" + t.path() + "/7z", Zip});
    ConferirExtraido(t.path() + "/7z", "7z");

    const TzSaida zipinfo = Rodar("zipinfo", {Zip});
    EXPECT_EQ(zipinfo.Codigo, 0) << S(zipinfo.Texto);
    EXPECT_EQ(zipinfo.Texto.count("\nlrwxrwxrwx"), 3) << S(zipinfo.Texto);
    EXPECT_EQ(zipinfo.Texto.count("\ndrwx"), 2) << S(zipinfo.Texto);

    const TzSaida detalhes = Rodar("zipdetails", {Zip});
    EXPECT_EQ(detalhes.Codigo, 0) << S(detalhes.Texto.right(2000));
    EXPECT_EQ(detalhes.Texto.count("5455 'UT: Extended Timestamp'"), 16) << "um no cabeçalho local e um no central";
    EXPECT_EQ(detalhes.Texto.count("'03 mod access'"), 16) << "como o Info-ZIP: modificação e acesso";
    EXPECT_EQ(detalhes.Texto.count("6553F101 'Tue Nov 14 22:13:21 2023'"), 3)
        << "modificação no central e no local, e acesso no local: " << S(detalhes.Texto.left(3000));

    // O zipfile do Python: o bit de UTF-8 só onde é verdade, e cada conteúdo de volta.
    const TzSaida python = Rodar(
        "/usr/bin/python3", {"-c",
                             "import sys, zipfile, stat\n"
                             "z = zipfile.ZipFile(sys.argv[1])\n"
                             "for i in z.infolist():\n"
                             "    utf8 = bool(i.flag_bits & 0x800)\n"
                             "    nome = i.filename.encode('utf-8' if utf8 else 'cp437')\n"
                             "    tipo = 'L' if stat.S_ISLNK(i.external_attr >> 16) else 'D' if i.is_dir() else 'F'\n"
                             "    print(int(utf8), tipo, nome.hex(), z.read(i).hex())\n"
                             "print(z.testzip())",
                             Zip});
    const auto linha = [&](int _AUtf8, char _ATipo, const QByteArray &_ANome, const QByteArray &_ADados) {
        return QString("%1 %2 %3 %4").arg(_AUtf8).arg(_ATipo).arg(_ANome.toHex(), _ADados.toHex());
    };
    const QStringList linhas = python.Texto.trimmed().split('\n');
    EXPECT_EQ(linhas.last(), "None");
    EXPECT_TRUE(linhas.contains(linha(0, 'F', Latin1.mid(1), "latin1"))) << S(python.Texto);
    EXPECT_TRUE(linhas.contains(linha(0, 'L', base + "/segredo", "../fora/segredo.txt"))) << S(python.Texto);
    EXPECT_TRUE(linhas.contains(linha(0, 'D', base + "/vazia/", ""))) << S(python.Texto);
    EXPECT_TRUE(linhas.contains(linha(1, 'F', N(Origem + "/ação.txt").mid(1), "com acento"))) << S(python.Texto);
}

// A linha que o usuário escreveu é seguida (uma pasta ou um arquivo que é um atalho): dentro,
// os atalhos continuam atalhos.
TEST_F(ZipArvores, LinhaQueEUmAtalhoESeguida)
{
    const QString linha = t.path() + "/linha";
    ASSERT_EQ(::symlink("origem", N(linha).constData()), 0);
    auto r = Compactar(linha, linha + "/");
    ASSERT_EQ(S(r.Erro()), "");
    QStringList nomes;
    for (const TzEntradaCentral &e : LerCentral(zTesteUtil::Ler(Zip)))
        nomes << QString::fromUtf8(e.Nome);
    EXPECT_TRUE(nomes.contains(linha.mid(1) + "/sub/b.txt")) << S(nomes.join(' '));
    EXPECT_EQ(Rodar("unzip", {"-p", Zip, linha.mid(1) + "/sub/b.txt"}).Texto, "dentro");
    EXPECT_FALSE(zTesteUtil::Ler(Zip).contains("SEGREDO-DE-FORA"));

    QFile::remove(Zip);
    r = Compactar(Origem, Origem + "/segredo");
    ASSERT_EQ(S(r.Erro()), "");
    EXPECT_EQ(r.Entradas, 1);
    EXPECT_EQ(Rodar("unzip", {"-p", Zip, Origem.mid(1) + "/segredo"}).Texto, "SEGREDO-DE-FORA")
        << "o arquivo que a linha nomeia vale pelo alvo";
}

// A mesma árvore pelo estágio do 7-Zip, com a linha de origem que é um atalho para a pasta: o
// 7-Zip não segue atalhos, e a linha vai pelo caminho real; dentro, os atalhos seguem atalhos e o
// nome em Latin-1 volta com os mesmos bytes.
TEST_F(ZipArvores, SeteZipSegueALinhaEGuardaOsAtalhosDeDentro)
{
    const QString linha = t.path() + "/linha";
    ASSERT_EQ(::symlink("origem", N(linha).constData()), 0);
    TzContexto7Zip c;
    TzFalhasExecucao erros;
    c.Etapa.DirDestino = t.path() + "/destino/";
    QDir().mkpath(c.Etapa.DirDestino);
    c.Etapa.Erros = &erros;
    c.Programa = "/usr/bin/7z";
    c.MemoriaMiB = 256;
    TBackupFileLista arquivos;
    auto a = std::make_unique<TBackupFile>();
    a->BackupItems.append(TBackupItem(linha + "/"));
    a->FileBackup.append("bk.7z");
    arquivos.push_back(std::move(a));

    ExecutarEtapa7Zip(c, arquivos);

    EXPECT_EQ(S(erros.Texto()), "");
    EXPECT_TRUE(zTesteUtil::Ler(c.Etapa.DirDestino + "7zcomand.sh").contains(" -mmemuse=256m"));
    const QString x = t.path() + "/x7z";
    Extrair(x, "7z", {"x", "-snl", "-snld", "-o" + x, c.Etapa.DirDestino + "bk.7z"});
    ConferirExtraido(x, "7z do estágio");
    EXPECT_FALSE(zTesteUtil::Ler(c.Etapa.DirDestino + "bk.7z").contains("SEGREDO-DE-FORA"));
}
