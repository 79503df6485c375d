#include "shared/zUtilCripto.h"
#include "shared/zExcecao.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <cstdlib>

namespace {

// Vetores calculados fora do programa, com a linha de comando do OpenSSL:
//   D  = printf '\x37\x0e\x52\x19\x44\x08' | openssl dgst -sha1 -binary | xxd -p
//      = ddca51dc1f27863c0736c823326c91fddc1c2870
//   K  = D + 00000000 (K3 = D[16..19] + quatro zeros)
//   IV = head -c 8 /dev/zero | openssl enc -des-ede3 -K $K -nopad | xxd -p = 7cb638f8d9944740
//   printf '%s' "$texto" | iconv -f utf-8 -t cp1252 | openssl enc -des-ede3-cfb8 -K $K -iv $IV | base64 -w0
// Com a chave 0102030405060708: K = dd5783bcf1e9002bc00ad5b83a95ed6e4ebb4ad500000000, IV = 07576173c7174f25.
struct Vetor
{
    const char *chave; // hexadecimal, como na configuração
    const char *texto; // UTF-8
    const char *cifrado;
};

const Vetor Vetores[] = {
    {"370E52194408", "quietbird", "C3N5os1xYeOK"},
    {"370E52194408", "a", "Gw=="},
    {"370E52194408", "ab", "G1Q="},
    {"370E52194408", "abc", "G1Sm"},
    {"370E52194408", "a{#13#10}b", "G03vuETpi5R9FQ=="},
    {"370E52194408", "Senha com acentuação e € 2024!", "KbQGqFtm7NVyfjkYb8XsyDTn4lWcqJEoHLG5xLzA"},
    {"0102030405060708", "quietbird", "V0sdrTz0T2/r"},
};

// Troca a chave da cifra pelo ambiente enquanto vive.
class ChaveNoAmbiente
{
public:
    explicit ChaveNoAmbiente(const char *_AChave)
    {
        if (const char *v = std::getenv(Nome))
            FAnterior = v;
        qputenv(Nome, _AChave);
    }
    ~ChaveNoAmbiente()
    {
        if (FAnterior.isNull())
            qunsetenv(Nome);
        else
            qputenv(Nome, FAnterior);
    }

private:
    static constexpr const char *Nome = "ZMALVERO_CHAVE_CIFRA";
    QByteArray FAnterior;
};

TEST(Cifra, VetoresCalculadosPeloOpenssl)
{
    for (const Vetor &v : Vetores) {
        const ChaveNoAmbiente chave(v.chave);
        const QString texto = QString::fromUtf8(v.texto);
        EXPECT_EQ(Criptografar(texto), QLatin1String(v.cifrado)) << v.chave << " " << v.texto;
        EXPECT_EQ(Descriptografar(QLatin1String(v.cifrado)), texto) << v.cifrado;
    }
}

TEST(Cifra, TamanhoIdaEVoltaERepeticao)
{
    QString texto;
    for (int n = 0; n <= 40; ++n) {
        const QString c = Criptografar(texto);
        EXPECT_EQ(c.size(), 4 * ((n + 2) / 3)) << n;
        EXPECT_FALSE(c.contains(QLatin1Char('\n')));
        EXPECT_EQ(Descriptografar(c), texto) << n;
        EXPECT_EQ(Criptografar(texto), c) << "cada chamada parte do IV";
        // Caracteres da página 1252 inteira, inclusive os da faixa 0x80..0x9F.
        static const QString amostra = QString::fromUtf8("aZ9 çÃ€‰ÿ\t=;");
        texto += amostra.at(n % amostra.size());
    }
}

TEST(Cifra, CaractereForaDaPaginaViraInterrogacao)
{
    EXPECT_EQ(Criptografar(QString::fromUtf8("aΩb")), QStringLiteral("GwkF"));
    EXPECT_EQ(Descriptografar(QStringLiteral("GwkF")), QStringLiteral("a?b"));
    EXPECT_EQ(Descriptografar(Criptografar(QString::fromUtf8("x😀y"))), QStringLiteral("x?y"));
}

TEST(Cifra, ChaveDiferenteNaoDecifra)
{
    const QString c = Criptografar(QStringLiteral("segredo"));
    const ChaveNoAmbiente outra("0102030405060708");
    EXPECT_NE(Descriptografar(c), QStringLiteral("segredo"));
}

// Chave configurada errado: erro claro, e não uma cifra sob outra chave.
TEST(Cifra, ChaveConfiguradaInvalidaEhErro)
{
    const ChaveNoAmbiente ruim("370E5219440");
    for (const bool cifrar : {true, false}) {
        try {
            cifrar ? Criptografar(QStringLiteral("segredo")) : Descriptografar(QStringLiteral("C3N5os1xYeOK"));
            ADD_FAILURE() << "cifrou com a chave inválida";
        } catch (const EzErro &e) {
            EXPECT_TRUE(e.Mensagem().contains(QLatin1String("ChaveCifra"))) << e.Mensagem().toStdString();
        }
    }
}

TEST(Base64, GruposPulosEPreenchimento)
{
    struct Caso
    {
        const char *entrada;
        QByteArray esperado;
    };
    const Caso casos[] = {
        {"", {}},
        {"G1Sm", QByteArray::fromHex("1b54a6")},
        {"G1Q=", QByteArray::fromHex("1b54")},
        {"Gw==", QByteArray::fromHex("1b")},
        // Fora do alfabeto: pulados, antes de formar os grupos.
        {" G1\r\nS m\t", QByteArray::fromHex("1b54a6")},
        {"G1*S#m", QByteArray::fromHex("1b54a6")},
        {"G1\xC3\xA7Sm", QByteArray::fromHex("1b54a6")},
        // Sobra depois do último grupo completo: ignorada.
        {"G1SmG", QByteArray::fromHex("1b54a6")},
        {"G1SmG1S", QByteArray::fromHex("1b54a6")},
        {"G1", {}},
        // Um "=" encerra o grupo; o seguinte continua.
        {"Gw==G1Sm", QByteArray::fromHex("1b1b54a6")},
        {"G1Q=G1Sm", QByteArray::fromHex("1b541b54a6")},
        {"=G1S", {}},
        {"G===", {}},
        {"Gw=m", QByteArray::fromHex("1b")},
        {"====G1Sm", QByteArray::fromHex("1b54a6")},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(DecodificarBase64(QByteArray(c.entrada)).toHex(), c.esperado.toHex()) << c.entrada;
}

TEST(Cifra, EntradaQueNaoVeioDaCifraNaoFalha)
{
    const char *entradas[] = {"!!!!", "não é base64", "A", "=", "////////", "\xFF\xFE", "Gw==Gw==Gw=="};
    // Sem erro; os bytes decifrados são lidos em Windows-1252, um caractere por byte.
    for (const char *e : entradas)
        EXPECT_EQ(Descriptografar(QString::fromUtf8(e)).size(), DecodificarBase64(QByteArray(e)).size()) << e;
    EXPECT_EQ(Descriptografar(QStringLiteral("////////")).size(), 6);
}

} // namespace
