/*
 * Encrypts text to Base64 and back with Triple DES in CFB-8 mode. On the way out, text becomes
 * Windows-1252 bytes, then cipher bytes, then Base64; the way in runs the same steps backwards.
 * Both directions meet in one routine, which builds the key and initial vector afresh for each
 * non-empty input and frees its OpenSSL context on return. The algorithm handles are the only
 * state kept between calls. OpenSSL failures and an invalid configured key surface as EzErro.
 */
#include "shared/zUtilCripto.h"

#include "platform/zCodificacao.h"
#include "platform/zConfiguracoes.h"
#include "shared/zExcecao.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <array>
#include <memory>
#include <stdexcept>

namespace {

constexpr int TamanhoChave = 24;
constexpr int TamanhoBloco = 8;

[[noreturn]] void FalhaCifra() { throw EzErro(QStringLiteral("Falha na biblioteca de criptografia (OpenSSL).")); }

// Chave configurada; configuração inválida é erro para o usuário, como os outros.
QByteArray ChaveDaConfiguracao()
{
    // Only std::invalid_argument is translated, with its message read as UTF-8; other exceptions
    // pass through unchanged.
    try {
        return zConfiguracoes::ChaveCifraCampos();
    } catch (const std::invalid_argument &e) {
        throw EzErro(QString::fromUtf8(e.what()));
    }
}

// Chave e vetor inicial de uma chamada; apagados ao sair de escopo.
struct EstadoCifra
{
    // The zero initialisation matters: SHA-1 fills 20 of the 24 bytes, and the last four must stay
    // zero for the key to be reproducible.
    std::array<unsigned char, TamanhoChave> chave{};
    std::array<unsigned char, TamanhoBloco> iv{};

    EstadoCifra()
    {
        QByteArray config = ChaveDaConfiguracao();
        std::array<unsigned char, SHA_DIGEST_LENGTH> d{};
        SHA1(reinterpret_cast<const unsigned char *>(config.constData()), static_cast<size_t>(config.size()), d.data());
        OPENSSL_cleanse(config.data(), static_cast<size_t>(config.size()));
        // K1 = D[0..7], K2 = D[8..15], K3 = D[16..19] + quatro zeros.
        std::copy(d.begin(), d.end(), chave.begin());
        OPENSSL_cleanse(d.data(), d.size());
        // Must come after the digest is copied, because the vector is computed with the finished
        // key.
        CifrarBlocoZero();
    }
    ~EstadoCifra()
    {
        OPENSSL_cleanse(chave.data(), chave.size());
        OPENSSL_cleanse(iv.data(), iv.size());
    }
    EstadoCifra(const EstadoCifra &) = delete;
    EstadoCifra &operator=(const EstadoCifra &) = delete;

private:
    // IV = cifra do bloco de oito zeros sob a mesma chave.
    void CifrarBlocoZero();
};

struct LiberaCtx
{
    void operator()(EVP_CIPHER_CTX *c) const { EVP_CIPHER_CTX_free(c); } // também zera o contexto
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, LiberaCtx>;

// Busca dos algoritmos uma vez só (a busca implícita a cada chamada custa mais que a cifra).
const EVP_CIPHER *Algoritmo(const char *_ANome)
{
    const EVP_CIPHER *c = EVP_CIPHER_fetch(nullptr, _ANome, nullptr);
    if (!c)
        FalhaCifra();
    return c;
}

const EVP_CIPHER *Ecb()
{
    // A static local is initialised once even with concurrent callers; if the fetch throws, the
    // next call tries again.
    static const EVP_CIPHER *const c = Algoritmo("DES-EDE3-ECB");
    return c;
}

const EVP_CIPHER *Cfb8Alg()
{
    static const EVP_CIPHER *const c = Algoritmo("DES-EDE3-CFB8");
    return c;
}

Ctx NovoCtx()
{
    Ctx c(EVP_CIPHER_CTX_new());
    if (!c)
        FalhaCifra();
    return c;
}

void EstadoCifra::CifrarBlocoZero()
{
    // With padding off, the eight input bytes are the whole message: one update yields one full
    // block, which n confirms, so no final call is needed. Padding is set after the init because
    // it applies to a context that already has its cipher.
    Ctx c = NovoCtx();
    const std::array<unsigned char, TamanhoBloco> zeros{};
    int n = 0;
    if (EVP_EncryptInit_ex2(c.get(), Ecb(), chave.data(), nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_set_padding(c.get(), 0) != 1
        || EVP_EncryptUpdate(c.get(), iv.data(), &n, zeros.data(), TamanhoBloco) != 1 || n != TamanhoBloco)
        FalhaCifra();
}

QByteArray Cfb8(const QByteArray &_ABytes, bool _ACifrar)
{
    // Returning before the key is built means empty input gives empty output without reading the
    // configuration.
    if (_ABytes.isEmpty())
        return {};
    const EstadoCifra e;
    Ctx c = NovoCtx();
    // CFB-8 works byte by byte, so the output is as long as the input, with no padding and no
    // final call. The last flag picks the direction; key and vector are the same for both.
    if (EVP_CipherInit_ex2(c.get(), Cfb8Alg(), e.chave.data(), e.iv.data(), _ACifrar ? 1 : 0, nullptr) != 1)
        FalhaCifra();
    QByteArray saida(_ABytes.size(), Qt::Uninitialized);
    int n = 0;
    if (EVP_CipherUpdate(c.get(), reinterpret_cast<unsigned char *>(saida.data()), &n,
                         reinterpret_cast<const unsigned char *>(_ABytes.constData()), static_cast<int>(_ABytes.size()))
            != 1
        || n != _ABytes.size())
        FalhaCifra();
    return saida;
}

int ValorBase64(char _AC)
{
    if (_AC >= 'A' && _AC <= 'Z')
        return _AC - 'A';
    if (_AC >= 'a' && _AC <= 'z')
        return _AC - 'a' + 26;
    if (_AC >= '0' && _AC <= '9')
        return _AC - '0' + 52;
    if (_AC == '+')
        return 62;
    if (_AC == '/')
        return 63;
    // The "=" sign also lands here, so callers must test for it separately.
    return -1;
}

void Apagar(QByteArray &_ABytes)
{
    if (!_ABytes.isEmpty())
        OPENSSL_cleanse(_ABytes.data(), static_cast<size_t>(_ABytes.size()));
}

} // namespace

QByteArray CifrarBytes(const QByteArray &_ABytes) { return Cfb8(_ABytes, true); }

QByteArray DecifrarBytes(const QByteArray &_ABytes) { return Cfb8(_ABytes, false); }

QByteArray DecodificarBase64(const QByteArray &_ATexto)
{
    QByteArray saida;
    saida.reserve(_ATexto.size() / 4 * 3);
    char grupo[4];
    int n = 0;
    for (const char ch : _ATexto) {
        // "=" is kept because it occupies a place in its group; dropping it would shift all later
        // groups.
        if (ch != '=' && ValorBase64(ch) < 0)
            continue;
        grupo[n++] = ch;
        if (n < 4)
            continue;
        n = 0;
        int validos = 0;
        while (validos < 4 && grupo[validos] != '=')
            ++validos;
        if (validos < 2)
            continue;
        // Caracteres depois do primeiro "=" do grupo não contam.
        unsigned int v = 0;
        for (int k = 0; k < 4; ++k)
            v = (v << 6) | static_cast<unsigned int>(k < validos ? ValorBase64(grupo[k]) : 0);
        // Each cast keeps the low eight bits. For "QUI=" the values 16, 20, 8 and 0 make v =
        // 0x414200; three valid characters give two bytes, 0x41 and 0x42.
        const char bytes[3] = {static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
        saida.append(bytes, validos - 1);
    }
    return saida;
}

QString Criptografar(const QString &_ATexto)
{
    QByteArray claro = zCodificacao::ParaWindows1252(_ATexto);
    const QByteArray cifrado = CifrarBytes(claro);
    Apagar(claro);
    if (cifrado.isEmpty())
        return {};
    // Base64 needs four characters per started group of three bytes, so 2 bytes take 4 and 4 bytes
    // take 8. EVP_EncodeBlock also writes a terminating zero, which falls in the extra byte
    // QByteArray reserves past its size.
    QByteArray b64(static_cast<qsizetype>(4 * ((cifrado.size() + 2) / 3)), Qt::Uninitialized);
    const int n =
        EVP_EncodeBlock(reinterpret_cast<unsigned char *>(b64.data()),
                        reinterpret_cast<const unsigned char *>(cifrado.constData()), static_cast<int>(cifrado.size()));
    b64.truncate(n);
    return QString::fromLatin1(b64);
}

QString Descriptografar(const QString &_ATexto)
{
    // Fora do ASCII não há alfabeto Base64: vira um byte que será pulado.
    QByteArray claro = DecifrarBytes(DecodificarBase64(_ATexto.toLatin1()));
    const QString texto = zCodificacao::DeWindows1252(claro);
    Apagar(claro);
    return texto;
}
