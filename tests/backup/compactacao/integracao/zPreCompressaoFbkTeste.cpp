#include "backup/compactacao/zPreCompressaoFbk.h"
#include "backup/compactacao/zZipEscritor.h"
#include "backup/execucao/zFalhaExecucao.h"
#include "backup/firebird/zEtapaFirebird.h"
#include "platform/zNomeTemporario.h"
#include "tests/backup/apoio/zQuadroServidorTeste.h"
#include "tests/comum/zFirebirdTeste.h"
#include "tests/comum/zTesteUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zFirebirdTeste;

// O .FBK comprimido enquanto o gbak de verdade o grava, contra o servidor de teste: o zip que
// copia esses blocos tem de ser, byte a byte, o zip que os comprime de novo.
namespace {

std::string S(const QString &_ATexto) { return _ATexto.toStdString(); }

struct stat Estado(const QString &_AArquivo)
{
    struct stat st
    {
    };
    EXPECT_EQ(::stat(QFile::encodeName(_AArquivo).constData(), &st), 0) << S(_AArquivo);
    return st;
}

int64_t Blocos(const QString &_AArquivo)
{
    return (QFileInfo(_AArquivo).size() + TzFilaDeflate::TamanhoBloco - 1) / TzFilaDeflate::TamanhoBloco;
}

// Os spools que este processo ainda tem abertos (sem nome, só o descritor) e o disco que ocupam.
struct TzSpoolsAbertos
{
    int Quantos = 0;
    int64_t Disco = 0;
};

TzSpoolsAbertos SpoolsAbertos()
{
    TzSpoolsAbertos r;
    for (const QFileInfo &f : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files)) {
        const QString alvo = f.symLinkTarget();
        if (!alvo.contains(QLatin1String(zNomeTemporario::PrefixoTemporario))
            || !alvo.endsWith(QLatin1String(" (deleted)")))
            continue;
        ++r.Quantos;
        r.Disco += int64_t(Estado(f.filePath()).st_blocks) * 512;
    }
    return r;
}

class PreCompressaoFbk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EXIGIR_FIREBIRD();
        ASSERT_TRUE(FPasta.Valida());
        ASSERT_TRUE(FDestino.isValid());
        // O servidor atravessa o destino: o backup vai pelo gerenciador de serviços.
        ASSERT_EQ(::chmod(QFile::encodeName(FDestino.path()).constData(), 0711), 0);
        c.Etapa.DirDestino = FDestino.path() + QStringLiteral("/");
        c.Etapa.ModoAutomatico = true;
        c.Etapa.Erros = &FFalhas;
        c.SenhaPadrao = Senha();
    }

    // Alguns MiB de backup: registros repetitivos e trechos que quase não comprimem.
    QString CriarBase(const QString &_ANome)
    {
        const QString b =
            CriarBancoComItens(FPasta, _ANome, 120000, QStringLiteral("create table DADOS (T varchar(8000));\n"));
        const QString saida =
            Isql(Conexao(b), QStringLiteral("set term ^;\nexecute block as declare i int = 0; declare t "
                                            "varchar(8000); begin while (i < 700) do begin t = ''; "
                                            "while (char_length(t) < 7000) do t = t || "
                                            "uuid_to_char(gen_uuid()); insert into DADOS values (:t); "
                                            "i = i + 1; end end^\nset term ;^\ncommit;\n"));
        EXPECT_TRUE(saida.trimmed().isEmpty()) << S(saida);
        return b;
    }

    void Base(const QString &_ABanco)
    {
        c.Bases.append({QStringLiteral("localhost"), QStringLiteral("3050"), _ABanco, Usuario(), Senha()});
    }

    QString PastaFirebird() const { return c.Etapa.DirDestino + QStringLiteral("Firebird/"); }

    // A etapa Firebird com o gbak acompanhado (ou não).
    QStringList Gbak(IzObservadorGbak *_AObservador)
    {
        c.Observador = _AObservador;
        return ExecutarEtapaFirebird(c);
    }

    // O zip dos arquivos, com os blocos de _APre quando dados; os bytes do arquivo gravado.
    QByteArray Zip(const QStringList &_AArquivos, const TzPreCompressaoFbk *_APre)
    {
        // A primeira leitura depois do gbak muda a hora de acesso (relatime), que o zip guarda:
        // lido antes, o arquivo dá a mesma hora aos dois zips.
        for (const QString &a : _AArquivos)
            zTesteUtil::Ler(a);
        TzZipEscritor z;
        z.Threads(3);
        if (_APre)
            z.ProcurarSpool([_APre](const struct stat &_AInfo) { return _APre->Spool(_AInfo); });
        const QString nome = FDestino.filePath(_APre ? QStringLiteral("com.zip") : QStringLiteral("sem.zip"));
        const TzZipEscritor::TzResultado r = z.Gravar(nome, _AArquivos);
        EXPECT_TRUE(r.Erro().isEmpty()) << S(r.Erro());
        EXPECT_EQ(r.Entradas, _AArquivos.size());
        return zTesteUtil::Ler(nome);
    }

    // Nada com nome temporário ficou na pasta dos backups.
    void SemSobras()
    {
        for (const QString &n : QDir(PastaFirebird()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            EXPECT_FALSE(zNomeTemporario::EhTemporario(n)) << S(n);
    }

    PastaBancos FPasta;
    QTemporaryDir FDestino;
    TzFalhasExecucao FFalhas;
    TzContextoFirebird c;
};

// Pelo serviço (o servidor grava) e pela forma remota (o gbak daqui grava): cada bloco vem do
// spool, e o zip é o mesmo, byte a byte, que o que comprime tudo de novo.
TEST_F(PreCompressaoFbk, ZipComOsBlocosDoGbakIgualAoQueComprime)
{
    Base(CriarBase(QStringLiteral("a.fdb")));
    for (const bool servico : {true, false}) {
        SCOPED_TRACE(servico ? "serviço" : "remoto");
        ASSERT_EQ(::chmod(QFile::encodeName(FDestino.path()).constData(), servico ? 0711 : 0700), 0);
        TzPreCompressaoFbk pre(PastaFirebird(), 3);
        const QStringList arquivos = Gbak(&pre);
        ASSERT_EQ(FFalhas.Quantidade(), 0);
        ASSERT_EQ(arquivos.size(), 1);
        ASSERT_GT(Blocos(arquivos[0]), 3);
        EXPECT_EQ(pre.Spools(), 1u);
        ASSERT_EQ(SpoolsAbertos().Quantos, 1);
        EXPECT_GT(SpoolsAbertos().Disco, TzFilaDeflate::TamanhoBloco);
        SemSobras();

        const QByteArray com = Zip(arquivos, &pre);
        EXPECT_EQ(pre.BlocosCopiados(), Blocos(arquivos[0]));
        const QByteArray sem = Zip(arquivos, nullptr);
        EXPECT_TRUE(com == sem) << "o zip com os blocos do spool não é o mesmo";
        // Cada bloco copiado deixou o disco; o mesmo zip de novo (outro nome do arquivo)
        // comprime outra vez.
        EXPECT_LT(SpoolsAbertos().Disco, 64 * 1024);
        EXPECT_TRUE(Zip(arquivos, &pre) == sem);
        EXPECT_EQ(pre.BlocosCopiados(), Blocos(arquivos[0]));
    }
    EXPECT_EQ(SpoolsAbertos().Quantos, 0);
}

// Uma base que não existe: o gbak falha, o spool dele sai na hora, e a outra base entra como
// sempre.
TEST_F(PreCompressaoFbk, GbakQueFalhaNaoDeixaSpool)
{
    Base(FPasta.Caminho(QStringLiteral("nao-existe.fdb")));
    Base(CriarBase(QStringLiteral("b.fdb")));
    TzPreCompressaoFbk pre(PastaFirebird(), 2);
    const QStringList arquivos = Gbak(&pre);
    ASSERT_EQ(FFalhas.Quantidade(), 1);
    ASSERT_EQ(arquivos.size(), 2);
    EXPECT_FALSE(QFileInfo::exists(arquivos[0]));
    EXPECT_EQ(pre.Spools(), 1u);
    EXPECT_EQ(SpoolsAbertos().Quantos, 1);
    SemSobras();

    const QStringList feitos{arquivos[1]};
    EXPECT_TRUE(Zip(feitos, &pre) == Zip(feitos, nullptr));
    EXPECT_EQ(pre.BlocosCopiados(), Blocos(arquivos[1]));
}

// O .FBK mudou depois do gbak: com outra hora (mesmo tamanho), nada vem do spool; com um byte
// trocado e a hora de volta, só o bloco trocado é comprimido de novo. O zip é sempre o de
// comprimir tudo.
TEST_F(PreCompressaoFbk, FbkMudadoDepoisDoGbakComprimeDeNovo)
{
    Base(CriarBase(QStringLiteral("c.fdb")));
    for (const bool mesmaHora : {false, true}) {
        SCOPED_TRACE(mesmaHora ? "byte trocado, mesma hora" : "outra hora");
        TzPreCompressaoFbk pre(PastaFirebird(), 2);
        const QStringList arquivos = Gbak(&pre);
        ASSERT_EQ(FFalhas.Quantidade(), 0);
        ASSERT_EQ(pre.Spools(), 1u);
        const QByteArray caminho = QFile::encodeName(arquivos[0]);
        const struct stat antes = Estado(arquivos[0]);
        if (mesmaHora) {
            const int fd = ::open(caminho.constData(), O_RDWR);
            ASSERT_GE(fd, 0);
            char b = 0;
            const off_t onde = off_t(TzFilaDeflate::TamanhoBloco + 12345);
            ASSERT_EQ(::pread(fd, &b, 1, onde), 1);
            b = char(b ^ 0x5A);
            ASSERT_EQ(::pwrite(fd, &b, 1, onde), 1);
            ::close(fd);
        }
        const struct timespec horas[2] = {antes.st_atim,
                                          mesmaHora ? antes.st_mtim : timespec{antes.st_mtim.tv_sec - 60, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, caminho.constData(), horas, 0), 0);
        ASSERT_EQ(Estado(arquivos[0]).st_size, antes.st_size);

        EXPECT_TRUE(Zip(arquivos, &pre) == Zip(arquivos, nullptr));
        EXPECT_EQ(pre.BlocosCopiados(), mesmaHora ? Blocos(arquivos[0]) - 1 : 0);
        FFalhas = {};
    }
}

// Sem onde gravar o spool (a pasta sumiu): nada acompanha, e o zip comprime como sempre.
TEST_F(PreCompressaoFbk, SpoolQueNaoSeGravaComprimeComoSempre)
{
    Base(CriarBase(QStringLiteral("d.fdb")));
    TzPreCompressaoFbk pre(FDestino.filePath(QStringLiteral("sumiu/")), 2);
    const QStringList arquivos = Gbak(&pre);
    ASSERT_EQ(FFalhas.Quantidade(), 0);
    EXPECT_EQ(pre.Spools(), 0u);
    EXPECT_TRUE(Zip(arquivos, &pre) == Zip(arquivos, nullptr));
    EXPECT_EQ(pre.BlocosCopiados(), 0);
}

} // namespace
