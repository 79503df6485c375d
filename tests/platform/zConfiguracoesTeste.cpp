/*
 * Checks how each setting is resolved: an environment variable wins over the configuration file,
 * which wins over the built-in default, and a malformed value throws std::invalid_argument. The
 * fixture points the program at a file in a temporary folder, and the tests write that file or set
 * variables before calling the getters. Variables take effect at once, while a newly written file
 * is followed by Recarregar, called directly or through limpar. The environment and the loaded
 * file belong to the whole process, so they are cleared before and after each test.
 */
#include "platform/zConfiguracoes.h"
#include "platform/zRecursosMaquina.h"
#include "tests/comum/zTesteUtil.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sched.h>

#include <functional>
#include <stdexcept>

namespace {

class Configuracoes : public ::testing::Test
{
protected:
    QTemporaryDir pasta;
    // Must be declared after pasta, because members are initialised in declaration order and this
    // path is built from it. The file itself does not exist until a test writes it.
    QString arquivo = pasta.filePath(QLatin1String(zConfiguracoes::NomeArquivo));
    void SetUp() override
    {
        limpar();
        qputenv(zConfiguracoes::AmbienteArquivo, arquivo.toUtf8());
    }
    void TearDown() override
    {
        limpar();
        qunsetenv(zConfiguracoes::AmbienteArquivo);
    }
    // Returns to a state with no overrides, and is also called between table rows. It leaves
    // AmbienteArquivo alone, so a file written just before the call is the one reloaded. A setting
    // tested here needs its variable in this list, or its value leaks into the next case.
    void limpar()
    {
        qunsetenv(zConfiguracoes::AmbienteSenhaPadrao);
        qunsetenv(zConfiguracoes::AmbienteCifra);
        qunsetenv(zConfiguracoes::AmbienteGruposInternos);
        qunsetenv(zConfiguracoes::AmbienteThreadsZip);
        qunsetenv(zConfiguracoes::AmbienteMemoria7Zip);
        qunsetenv(zConfiguracoes::AmbientePrioridadeBaixa);
        qunsetenv(zConfiguracoes::AmbienteAutoridadesTLS);
        qunsetenv(zConfiguracoes::AmbienteHostSemVerificacaoTLS);
        for (const char *a : {zConfiguracoes::AmbienteHostsSemTLS, zConfiguracoes::AmbienteTempoLimiteRede,
                              zConfiguracoes::AmbienteTentativasEnvio, zConfiguracoes::AmbienteEsperaTentativas,
                              zConfiguracoes::AmbienteLimiteEnvio})
            qunsetenv(a);
        zConfiguracoes::Recarregar();
    }
};

TEST_F(Configuracoes, PadroesSemArquivoNemAmbiente)
{
    EXPECT_EQ(zConfiguracoes::SenhaAdministradorPadrao(), QStringLiteral("quietbird"));
    EXPECT_EQ(zConfiguracoes::ChaveCifraCampos(), QByteArray::fromHex("370E52194408"));
    EXPECT_EQ(zConfiguracoes::GruposTrabalhoInternos().size(), 4);
}

TEST_F(Configuracoes, ArquivoDaPastaDoProgramaEAmbienteTemPrecedencia)
{
    // The text mixes what the reader has to accept: a comment, a section header, spaces around the
    // equals sign, a CRLF ending and a key in lower case.
    zTesteUtil::Gravar(arquivo, "# comentario\n[geral]\nSenhaAdministradorPadrao = outra\r\nchavecifra=0102\n");
    zConfiguracoes::Recarregar();
    EXPECT_EQ(zConfiguracoes::SenhaAdministradorPadrao(), QStringLiteral("outra"));
    EXPECT_EQ(zConfiguracoes::ChaveCifraCampos(), QByteArray::fromHex("0102"));

    // No reload follows: the variable must win over the file's "outra" on the very next read.
    qputenv(zConfiguracoes::AmbienteSenhaPadrao, "doambiente");
    // Pieces are trimmed and empty ones dropped, so "A; B ;;" gives just A and B.
    qputenv(zConfiguracoes::AmbienteGruposInternos, "A; B ;;");
    EXPECT_EQ(zConfiguracoes::SenhaAdministradorPadrao(), QStringLiteral("doambiente"));
    EXPECT_EQ(zConfiguracoes::GruposTrabalhoInternos(), (QStringList{"A", "B"}));
}

// Sem configuração, só as autoridades do sistema e todo certificado conferido.
TEST_F(Configuracoes, TLSPadraoVazioArquivoEAmbiente)
{
    EXPECT_TRUE(zConfiguracoes::ArquivoAutoridadesTLS().isEmpty());
    EXPECT_TRUE(zConfiguracoes::HostSemVerificacaoTLS().isEmpty());
    zTesteUtil::Gravar(arquivo, "ArquivoAutoridadesTLS = /etc/empresa/ca.pem\nHostSemVerificacaoTLS=ftp.interno\n");
    zConfiguracoes::Recarregar();
    EXPECT_EQ(zConfiguracoes::ArquivoAutoridadesTLS(), QStringLiteral("/etc/empresa/ca.pem"));
    EXPECT_EQ(zConfiguracoes::HostSemVerificacaoTLS(), QStringLiteral("ftp.interno"));
    qputenv(zConfiguracoes::AmbienteHostSemVerificacaoTLS, "smtp.interno");
    EXPECT_EQ(zConfiguracoes::HostSemVerificacaoTLS(), QStringLiteral("smtp.interno"));
    // Valor ignores the case of the key and follows the same precedence, so it returns the
    // variable's host and not the one in the file.
    EXPECT_EQ(zConfiguracoes::Valor(QStringLiteral("hostsemverificacaotls")), QStringLiteral("smtp.interno"));
}

// Uma chave mal digitada não vira outra chave em silêncio.
TEST_F(Configuracoes, ChaveHexadecimalSoComParesDeDigitos)
{
    struct Caso
    {
        const char *valor;
        const char *bytes; // nullptr: inválida
    };
    // Empty or blank text falls back to the default, and blanks between or inside the digits
    // groups are skipped. Refused are non-hexadecimal characters, a hyphen, a 0x prefix and an odd
    // count: the eleven-digit row leaves one digit without a pair.
    const Caso casos[] = {
        {"", "370E52194408"}, {"  ", "370E52194408"}, {"0102", "0102"},         {"37 0e 52\t19 44 08", "370E52194408"},
        {"zz", nullptr},      {"0g", nullptr},        {"370E5219440", nullptr}, {"37-0E", nullptr},
        {"0x0102", nullptr},
    };
    for (const Caso &c : casos) {
        qputenv(zConfiguracoes::AmbienteCifra, c.valor);
        if (c.bytes) {
            // toHex writes lower-case letters, hence toUpper before comparing with the table.
            EXPECT_EQ(zConfiguracoes::ChaveCifraCampos().toHex().toUpper(), QByteArray(c.bytes)) << c.valor;
            continue;
        }
        // A try block instead of EXPECT_THROW, because the message is checked too: it has to name
        // the key.
        try {
            zConfiguracoes::ChaveCifraCampos();
            ADD_FAILURE() << "aceitou " << c.valor;
        } catch (const std::invalid_argument &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QLatin1String("ChaveCifra"))) << e.what();
        }
    }
}

} // namespace

// Um valor mal digitado é um erro claro, não o padrão em silêncio.
TEST_F(Configuracoes, ThreadsDoZipEPrioridadeDaExecucaoAutomatica)
{
    // Asked at run time, since the expected default depends on where the test runs.
    const int processadores = zRecursosMaquina::ProcessadoresDisponiveis();
    // Each row tests two independent settings together. A nullptr leaves the variable unset, which
    // differs from an empty string: for the priority, unset gives 1 but "" is refused. For the
    // threads, 0 means the available processors, 1024 is accepted and 1025 is not.
    struct Caso
    {
        const char *threads;
        int esperado; // -1: recusado
        const char *prioridade;
        int baixa; // -1: recusado
    } casos[] = {
        {nullptr, processadores, nullptr, 1},
        {"0", processadores, "1", 1},
        {" 3 ", 3, "0", 0},
        {"1024", 1024, " 0 ", 0},
        {"1025", -1, "sim", -1},
        {"-1", -1, "", -1},
        {"dois", -1, "2", -1},
    };
    for (const Caso &k : casos) {
        limpar();
        if (k.threads)
            qputenv(zConfiguracoes::AmbienteThreadsZip, k.threads);
        if (k.prioridade)
            qputenv(zConfiguracoes::AmbientePrioridadeBaixa, k.prioridade);
        // A std::string cannot be built from nullptr, so absent values get a printable name.
        const std::string nome =
            std::string(k.threads ? k.threads : "(ausente)") + " / " + (k.prioridade ? k.prioridade : "(ausente)");
        if (k.esperado < 0)
            EXPECT_THROW(zConfiguracoes::ThreadsZip(), std::invalid_argument) << nome;
        else
            EXPECT_EQ(zConfiguracoes::ThreadsZip(), k.esperado) << nome;
        if (k.baixa < 0)
            EXPECT_THROW(zConfiguracoes::PrioridadeBaixaAutomatico(), std::invalid_argument) << nome;
        else
            EXPECT_EQ(zConfiguracoes::PrioridadeBaixaAutomatico(), k.baixa == 1) << nome;
    }
    // The file is written before limpar so that its reload picks it up. limpar also removes the
    // "dois" and "2" left by the last row, which would otherwise win over the file and throw.
    zTesteUtil::Gravar(arquivo, "ThreadsZip=2\nPrioridadeBaixaAutomatico=0\n");
    limpar();
    EXPECT_EQ(zConfiguracoes::ThreadsZip(), 2);
    EXPECT_FALSE(zConfiguracoes::PrioridadeBaixaAutomatico());
    EXPECT_EQ(zConfiguracoes::Valor("threadszip"), "2");
}

// Os números da rede: o padrão, o valor na faixa, e fora dela um erro que nomeia a chave.
TEST_F(Configuracoes, NumerosDaRedeComPadraoEFaixa)
{
    // Ler wraps each getter so that one loop can call them all and compare the results as qint64.
    // Chave is the name the error message must contain.
    struct Caso
    {
        const char *Ambiente;
        std::function<qint64()> Ler;
        qint64 Padrao;
        const char *Bom;
        qint64 Lido;
        QList<const char *> Ruins;
        const char *Chave;
    };
    // The refused numbers mark the limits: the time limit rejects 0 and 86401, the attempts 0 and
    // 101, the wait -1 and 3601. Zero is valid for the wait, and is the default of LimiteEnvioKBs.
    // An empty variable is an error for the time limit, not a request for the default.
    const Caso casos[] = {
        {zConfiguracoes::AmbienteTempoLimiteRede,
         [] { return zConfiguracoes::TempoLimiteRede(); },
         120,
         " 5 ",
         5,
         {"0", "86401", "dois", ""},
         "TempoLimiteRede"},
        {zConfiguracoes::AmbienteTentativasEnvio,
         [] { return zConfiguracoes::TentativasEnvio(); },
         3,
         "1",
         1,
         {"0", "101", "-1"},
         "TentativasEnvio"},
        {zConfiguracoes::AmbienteEsperaTentativas,
         [] { return zConfiguracoes::EsperaTentativasEnvio(); },
         15,
         "0",
         0,
         {"-1", "3601"},
         "EsperaTentativasEnvio"},
        {zConfiguracoes::AmbienteLimiteEnvio,
         [] { return zConfiguracoes::LimiteEnvioKBs(); },
         0,
         "512",
         512,
         {"-5", "1,5"},
         "LimiteEnvioKBs"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.Chave);
        limpar();
        // Read right after limpar, while no variable is set, so this is the default. The good
        // value and then each bad one overwrite the same variable.
        EXPECT_EQ(c.Padrao, c.Ler());
        qputenv(c.Ambiente, c.Bom);
        EXPECT_EQ(c.Lido, c.Ler());
        for (const char *ruim : c.Ruins) {
            qputenv(c.Ambiente, ruim);
            try {
                c.Ler();
                ADD_FAILURE() << "aceitou \"" << ruim << "\"";
            } catch (const std::invalid_argument &e) {
                EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QLatin1String(c.Chave))) << e.what();
            }
        }
    }
}

TEST_F(Configuracoes, HostsSemTLSSeparadosPorPontoEVirgulaSemCaixa)
{
    EXPECT_FALSE(zConfiguracoes::HostSemTLSPermitido(QStringLiteral("ftp.exemplo.com")));
    qputenv(zConfiguracoes::AmbienteHostsSemTLS, " ftp.Exemplo.com ; 10.0.0.5;;");
    // The list keeps the case as written; only the comparison in HostSemTLSPermitido ignores it.
    EXPECT_EQ(zConfiguracoes::HostsSemTLS(), QStringList({"ftp.Exemplo.com", "10.0.0.5"}));
    EXPECT_TRUE(zConfiguracoes::HostSemTLSPermitido(QStringLiteral("FTP.exemplo.com")));
    EXPECT_TRUE(zConfiguracoes::HostSemTLSPermitido(QStringLiteral("10.0.0.5")));
    // This host begins with the text of a permitted one, so it shows that the whole name is
    // compared and not a prefix.
    EXPECT_FALSE(zConfiguracoes::HostSemTLSPermitido(QStringLiteral("10.0.0.50")));
    EXPECT_FALSE(zConfiguracoes::HostSemTLSPermitido(QString()));
}

// O 7-Zip cabe na memória da máquina: sem valor, um quarto dela.
TEST_F(Configuracoes, MemoriaDo7ZipPadraoUmQuartoDaMaquina)
{
    // Bytes divided by 4 and then by 1048576 give a quarter of the memory in MiB, never below 64.
    // With 8 GiB that is 2048; with 128 MiB the quarter is 32 and becomes 64.
    const int64_t quarto = std::max<int64_t>(64, zRecursosMaquina::MemoriaFisica() / 4 / (1024 * 1024));
    // A reading of zero would still give 64 above and hide the failure.
    ASSERT_GT(zRecursosMaquina::MemoriaFisica(), 0);
    // Absent and "0" both select the quarter, but an empty variable is refused. 1048576 is
    // accepted and one more is not.
    struct Caso
    {
        const char *valor;
        int64_t esperado; // -1: recusado
    } casos[] = {
        {nullptr, quarto}, {"0", quarto}, {" 512 ", 512}, {"1048576", 1048576},
        {"1048577", -1},   {"-1", -1},    {"1g", -1},     {"", -1},
    };
    for (const Caso &k : casos) {
        limpar();
        if (k.valor)
            qputenv(zConfiguracoes::AmbienteMemoria7Zip, k.valor);
        const std::string nome = k.valor ? k.valor : "(ausente)";
        if (k.esperado < 0)
            EXPECT_THROW(zConfiguracoes::Memoria7Zip(), std::invalid_argument) << nome;
        else
            EXPECT_EQ(zConfiguracoes::Memoria7Zip(), k.esperado) << nome;
    }
    zTesteUtil::Gravar(arquivo, "Memoria7Zip=300\n");
    limpar();
    EXPECT_EQ(zConfiguracoes::Valor("memoria7zip"), "300");
}

// O padrão conta os processadores em que o programa pode rodar (taskset), não os da máquina:
// threads demais num núcleo só disputam a trava da fila.
TEST_F(Configuracoes, ThreadsDoZipSeguemOsProcessadoresPermitidos)
{
    cpu_set_t antes;
    ASSERT_EQ(sched_getaffinity(0, sizeof(antes), &antes), 0);
    int primeiro = 0;
    // Processor 0 may be outside the allowed set, so the first permitted one is looked for. A
    // running thread has at least one, so the loop ends.
    while (!CPU_ISSET(primeiro, &antes))
        ++primeiro;
    cpu_set_t um;
    CPU_ZERO(&um);
    CPU_SET(primeiro, &um);
    // Pid 0 means the calling thread, which from here may run on a single processor.
    ASSERT_EQ(sched_setaffinity(0, sizeof(um), &um), 0);
    limpar();
    const int threads = zConfiguracoes::ThreadsZip();
    // The original mask is restored before the result is checked, so a wrong count does not leave
    // later tests on one processor.
    ASSERT_EQ(sched_setaffinity(0, sizeof(antes), &antes), 0);
    EXPECT_EQ(threads, 1);
    // The count has to follow the restored mask, so a value remembered from the single-processor
    // stage would fail here on a machine with more.
    EXPECT_EQ(zRecursosMaquina::ProcessadoresDisponiveis(), CPU_COUNT(&antes));
}
