#include "backup/compactacao/zFormatoZip.h"
#include "tests/backup/apoio/zZipCentral.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <zlib.h>

namespace {

std::string S(const QString &_ATexto) { return _ATexto.toStdString(); }

// 2023-11-14 22:13:20 na forma do DOS.
constexpr uint32_t Data2023 = uint32_t((43u << 9 | 11u << 5 | 14u) << 16 | (22u << 11 | 13u << 5 | 10u));

// Uma entrada guardada, gravada inteira pelos registros do formato.
void Guardar(TzDestinoZip &_ADestino, zFormatoZip::TzEntrada &_AEntrada, const QByteArray &_ANome,
             const QByteArray &_ADados, uint64_t _APrevisto)
{
    _AEntrada.Guardada = true;
    _AEntrada.DataDos = Data2023;
    _AEntrada.Modo = 0100640;
    ASSERT_TRUE(zFormatoZip::Comecar(_ADestino, _AEntrada, _ANome, _APrevisto));
    ASSERT_TRUE(_ADestino.Escrever(_ADados.constData(), std::size_t(_ADados.size())));
    _AEntrada.Tamanho = _AEntrada.Comprimido = uint64_t(_ADados.size());
    _AEntrada.Crc = uint32_t(crc32(0, reinterpret_cast<const Bytef *>(_ADados.constData()), uInt(_ADados.size())));
}

QString Testar(const QString &_AZip)
{
    QString r;
    const TzSaida unzip = Rodar("unzip", {"-tq", _AZip});
    if (unzip.Codigo != 0)
        r += "unzip: " + unzip.Texto;
    const TzSaida seteZip = Rodar("7z", {"t", _AZip});
    if (seteZip.Codigo != 0)
        r += "7z: " + seteZip.Texto;
    const TzSaida python = Rodar("/usr/bin/python3", {"-c",
                                                      "import sys, zipfile\n"
                                                      "z = zipfile.ZipFile(sys.argv[1])\n"
                                                      "print(z.testzip(), [z.read(n).decode() for n in z.namelist()])",
                                                      _AZip});
    return r + python.Texto.trimmed();
}

} // namespace

// Uma entrada que não terminou sai do zip (o arquivo volta ao começo dela), e uma entrada com
// espaço reservado para o Zip64 mas pequena é lida igual pelos três leitores.
TEST(FormatoZip, EntradaDescartadaEZip64ReservadoSaoLidosPelosLeitores)
{
    QTemporaryDir t;
    const QString zip = t.path() + "/z.zip";
    TzDestinoZip d(zip);
    ASSERT_TRUE(d.Criar());
    std::vector<zFormatoZip::TzEntrada> e(3);
    Guardar(d, e[0], "primeira.txt", "um", 10);
    ASSERT_TRUE(zFormatoZip::Terminar(d, e[0], 12));
    Guardar(d, e[1], "reservada-zip64.txt", "dois", 0xFF000000u);
    EXPECT_TRUE(e[1].Zip64Local);
    ASSERT_TRUE(zFormatoZip::Terminar(d, e[1], 19));
    // A terceira começa e passa do buffer (parte vai ao disco), e então é descartada.
    const QByteArray meia(3 << 20, 'z');
    Guardar(d, e[2], "descartada.bin", meia, uint64_t(meia.size()) * 2);
    d.Voltar(int64_t(e[2].Cabecalho));
    const QStringList nomes{"primeira.txt", "reservada-zip64.txt"};
    ASSERT_TRUE(zFormatoZip::Fechar(d, e, 2, [&](std::size_t i) { return nomes.at(qsizetype(i)).toUtf8(); }));
    ASSERT_TRUE(d.Confirmar()) << S(d.Erro);

    EXPECT_EQ(S(Testar(zip)), "None ['um', 'dois']");
    const auto central = LerCentral(zTesteUtil::Ler(zip));
    ASSERT_EQ(central.size(), 2);
    EXPECT_FALSE(central[0].Zip64);
    EXPECT_TRUE(central[1].Zip64) << "o central diz o mesmo que o cabeçalho local";
    EXPECT_EQ(central[1].Tamanho, 4u);
    EXPECT_EQ(central[0].Externos >> 16, 0100640u);
    EXPECT_LT(QFileInfo(zip).size(), 400) << "nada da entrada descartada";
    EXPECT_TRUE(Rodar("unzip", {"-Z", "-T", zip}).Texto.contains("20231114.221320")) << "a data como foi gravada";
}

TEST(FormatoZip, DataDosNosLimitesDoFormato)
{
    qputenv("TZ", "UTC");
    tzset();
    struct Caso
    {
        int64_t segundos;
        uint32_t esperado;
    } casos[] = {
        {0, (1u << 5 | 1u) << 16},         // antes de 1980
        {315532800, (1u << 5 | 1u) << 16}, // 1980-01-01 00:00:00
        {1700000000, Data2023},
        {4354819199LL + 86400LL * 365, uint32_t((127u << 9 | 12u << 5 | 31u) << 16 | (23u << 11 | 59u << 5 | 29u))},
    };
    for (const Caso &k : casos)
        EXPECT_EQ(zFormatoZip::DataDos(k.segundos), k.esperado) << k.segundos;
    qunsetenv("TZ");
    tzset();
}

// Num zip de mais de 4 GiB, o diretório central leva no Zip64 só o que não cabe em 32 bits, na
// ordem do formato (tamanho, comprimido, posição): o que o zipfile do Python lê dele.
TEST(FormatoZip, CentralComTamanhosEPosicoesAlemDe4GiB)
{
    QTemporaryDir t;
    const QString zip = t.path() + "/z.zip";
    TzDestinoZip d(zip);
    ASSERT_TRUE(d.Criar());
    constexpr uint64_t GiB = uint64_t(1) << 30;
    std::vector<zFormatoZip::TzEntrada> e(3);
    e[0].Tamanho = e[0].Comprimido = 10;
    e[1].Tamanho = 6 * GiB;
    e[1].Comprimido = 3 * GiB; // só o tamanho passa de 32 bits, mas os dois vão juntos
    e[1].Cabecalho = 100;
    e[2].Tamanho = e[2].Comprimido = 7;
    e[2].Cabecalho = 5 * GiB + 3; // só a posição
    const QStringList nomes{"a", "b", "c"};
    ASSERT_TRUE(zFormatoZip::Fechar(d, e, 3, [&](std::size_t i) { return nomes.at(qsizetype(i)).toUtf8(); }));
    ASSERT_TRUE(d.Confirmar());
    const TzSaida python =
        Rodar("/usr/bin/python3",
              {"-c",
               "import sys, zipfile\n"
               "z = zipfile.ZipFile(sys.argv[1])\n"
               "print(' '.join('%s:%d:%d:%d' % (i.filename, i.file_size, i.compress_size, i.header_offset) "
               "for i in z.infolist()))",
               zip});
    EXPECT_EQ(S(python.Texto.trimmed()), "a:10:10:0 b:6442450944:3221225472:100 c:7:7:5368709123");
}
