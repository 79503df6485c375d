/*
 * Computes SHA-256 digests of files named relative to a folder descriptor and compares a copy with
 * the digest expected. Sha256NaPasta feeds the file in pieces to TzSha256, and ConferirSha256
 * turns the outcome into an error text, empty when the copy matches.
 */
#include "backup/execucao/zSha256Arquivo.h"

#include "platform/zErroSistema.h"
#include "platform/zExcecao.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <openssl/evp.h>
#include <unistd.h>

namespace {

struct TzFechar
{
    int fd;
    ~TzFechar() { ::close(fd); }
};

} // namespace

struct TzSha256::TzEstado
{
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> Ctx{EVP_MD_CTX_new(), EVP_MD_CTX_free};
};

// Sem o SHA-256 na libcrypto nada desta execução se confere: é falha de instalação, não de um arquivo.
TzSha256::TzSha256() : FEstado(std::make_unique<TzEstado>())
{
    if (!FEstado->Ctx || EVP_DigestInit_ex(FEstado->Ctx.get(), EVP_sha256(), nullptr) != 1)
        throw EzErro(QStringLiteral("SHA-256 indisponível na libcrypto"));
}

TzSha256::~TzSha256() = default;

void TzSha256::Somar(const void *_ADados, std::size_t _ATamanho)
{
    EVP_DigestUpdate(FEstado->Ctx.get(), _ADados, _ATamanho);
}

QString TzSha256::Concluir()
{
    unsigned char h[EVP_MAX_MD_SIZE];
    unsigned int t = 0;
    // After this the context takes no more data, so Concluir comes once, after the last Somar. t
    // becomes 32, which gives 64 lowercase hex digits.
    EVP_DigestFinal_ex(FEstado->Ctx.get(), h, &t);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(h), int(t)).toHex());
}

QString NomeSha256(const QString &_ANome) { return _ANome + ExtensaoSha256; }

bool EhArquivoSha256(const QString &_ANome) { return _ANome.endsWith(ExtensaoSha256); }

QString Sha256NaPasta(int _APasta, const QString &_ANome, QString *_AErro)
{
    // With O_NOFOLLOW, a link standing at the last name fails to open instead of having the file
    // it points to hashed.
    const int fd = ::openat(_APasta, QFile::encodeName(_ANome).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        *_AErro = TextoErroSistema(errno);
        return {};
    }
    const TzFechar fechar{fd};
    TzSha256 sha;
    // Lido em sequência: o arquivo acabou de ser gravado e ainda está no cache do sistema.
    std::unique_ptr<char[]> b(new char[1 << 20]);
    for (;;) {
        const ssize_t n = ::read(fd, b.get(), 1 << 20);
        if (n == 0)
            break;
        if (n < 0) {
            // A signal can interrupt the read before any data arrives; the same piece is then
            // asked for again and the digest so far stays valid.
            if (errno == EINTR)
                continue;
            *_AErro = TextoErroSistema(errno);
            return {};
        }
        sha.Somar(b.get(), std::size_t(n));
    }
    return sha.Concluir();
}

QByteArray LinhaSha256(const QString &_AHash, const QString &_ANome)
{
    // Only the bare name is kept: "a/b.zip" gives the digest, two spaces and "b.zip", the layout
    // that sha256sum -c reads.
    return _AHash.toLatin1() + "  " + QFile::encodeName(_ANome.section(QLatin1Char('/'), -1)) + '\n';
}

QString ConferirSha256(int _APasta, const QString &_ANome, const QString &_AEsperado)
{
    QString erro;
    const QString h = Sha256NaPasta(_APasta, _ANome, &erro);
    // A finished digest is not empty even for an empty file, so an empty string here means that
    // the file was not read.
    if (h.isEmpty())
        return QStringLiteral("a cópia não pôde ser lida de volta: ") + erro;
    // A plain text comparison: _AEsperado must be in lowercase hex, as Concluir writes it.
    if (h != _AEsperado)
        return QStringLiteral("a cópia lida de volta difere do original (SHA-256 ") + h + QStringLiteral(", esperado ")
               + _AEsperado + QLatin1Char(')');
    return {};
}
