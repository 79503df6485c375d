#include "backup/stages/zZipEscritor.h"

#include "shared/zUtilArquivos.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace {

const QString FalhaAbrir = QStringLiteral("Não foi possível abrir o arquivo \"%1\". %2");
const QString FalhaLer = QStringLiteral("Não foi possível ler o arquivo \"%1\". %2");
const QString FalhaCriar = QStringLiteral("Não foi possível criar o arquivo \"%1\". %2");
const QString FalhaGravar = QStringLiteral("Não foi possível gravar o arquivo \"%1\". %2");
const QString NaoComum = QStringLiteral("Não é um arquivo comum.");
constexpr zip_uint32_t NivelDeflate = 6;

// O que as fontes de uma tentativa dividem: o evento e a primeira falha de leitura.
struct TzTentativa
{
    const TzZipEscritor::TzAoArquivo *AoArquivo = nullptr;
    qsizetype Falhou = -1;
    QString Mensagem;
};

// Um arquivo de origem, aberto só quando a libzip vai lê-lo (no zip_close).
struct TzFonte
{
    TzTentativa *Tentativa = nullptr;
    qsizetype Indice = 0;
    QString Caminho;
    QByteArray Nome;
    int Fd = -1;
    bool ComInfo = false;
    struct stat Info
    {
    };
    zip_error_t Erro{};

    ~TzFonte()
    {
        Fechar();
        zip_error_fini(&Erro);
    }

    void Fechar()
    {
        if (Fd >= 0)
            ::close(Fd);
        Fd = -1;
    }

    zip_int64_t Falhar(const QString &_AModelo, const QString &_ADetalhe, int _AErroZip, int _AErrno)
    {
        if (Tentativa->Falhou < 0) {
            Tentativa->Falhou = Indice;
            Tentativa->Mensagem = _AModelo.arg(Caminho, _ADetalhe);
        }
        zip_error_set(&Erro, _AErroZip, _AErrno);
        return -1;
    }

    zip_int64_t FalharSistema(const QString &_AModelo, int _AErroZip)
    {
        const int e = errno;
        return Falhar(_AModelo, TextoErroWindows(e), _AErroZip, e);
    }

    bool LerInfo()
    {
        if (!ComInfo && ::stat(Nome.constData(), &Info) != 0)
            return false;
        ComInfo = true;
        return true;
    }

    zip_int64_t Stat(void *_ADados, zip_uint64_t _ATamanho)
    {
        auto *st = ZIP_SOURCE_GET_ARGS(zip_stat_t, _ADados, _ATamanho, &Erro);
        if (!st)
            return -1;
        if (!LerInfo())
            return FalharSistema(FalhaAbrir, ZIP_ER_OPEN);
        if (!S_ISREG(Info.st_mode))
            return Falhar(FalhaLer, NaoComum, ZIP_ER_OPEN, 0);
        zip_stat_init(st);
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        st->size = static_cast<zip_uint64_t>(Info.st_size);
        st->mtime = Info.st_mtime;
        return sizeof(zip_stat_t);
    }

    // Permissões Unix na entrada, para que a extração as devolva.
    zip_int64_t Atributos(void *_ADados, zip_uint64_t _ATamanho)
    {
        auto *a = ZIP_SOURCE_GET_ARGS(zip_file_attributes_t, _ADados, _ATamanho, &Erro);
        if (!a)
            return -1;
        if (!LerInfo())
            return FalharSistema(FalhaAbrir, ZIP_ER_OPEN);
        a->valid |= ZIP_FILE_ATTRIBUTES_HOST_SYSTEM | ZIP_FILE_ATTRIBUTES_EXTERNAL_FILE_ATTRIBUTES;
        a->host_system = ZIP_OPSYS_UNIX;
        a->external_file_attributes = (static_cast<zip_uint32_t>(Info.st_mode) & 0xFFFFu) << 16;
        return 0;
    }

    zip_int64_t Abrir()
    {
        if (Tentativa->AoArquivo && *Tentativa->AoArquivo)
            (*Tentativa->AoArquivo)(Caminho);
        // Sem bloquear: um pipe posto no lugar do arquivo travaria a abertura.
        Fd = ::open(Nome.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (Fd < 0)
            return FalharSistema(FalhaAbrir, ZIP_ER_OPEN);
        struct stat st
        {
        };
        if (::fstat(Fd, &st) != 0)
            return FalharSistema(FalhaAbrir, ZIP_ER_OPEN);
        if (!S_ISREG(st.st_mode))
            return Falhar(FalhaLer, NaoComum, ZIP_ER_OPEN, 0);
        ::fcntl(Fd, F_SETFL, ::fcntl(Fd, F_GETFL) & ~O_NONBLOCK);
        ::posix_fadvise(Fd, 0, 0, POSIX_FADV_SEQUENTIAL);
        return 0;
    }

    zip_int64_t Ler(void *_ADados, zip_uint64_t _ATamanho)
    {
        for (;;) {
            const ssize_t n = ::read(Fd, _ADados, _ATamanho);
            if (n >= 0)
                return n;
            if (errno != EINTR)
                return FalharSistema(FalhaLer, ZIP_ER_READ);
        }
    }
};

zip_int64_t ComandoFonte(void *_AFonte, void *_ADados, zip_uint64_t _ATamanho, zip_source_cmd_t _AComando)
{
    auto *f = static_cast<TzFonte *>(_AFonte);
    switch (_AComando) {
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_GET_FILE_ATTRIBUTES, -1);
    case ZIP_SOURCE_STAT:
        return f->Stat(_ADados, _ATamanho);
    case ZIP_SOURCE_GET_FILE_ATTRIBUTES:
        return f->Atributos(_ADados, _ATamanho);
    case ZIP_SOURCE_OPEN:
        return f->Abrir();
    case ZIP_SOURCE_READ:
        return f->Ler(_ADados, _ATamanho);
    case ZIP_SOURCE_CLOSE:
        f->Fechar();
        return 0;
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&f->Erro, _ADados, _ATamanho);
    case ZIP_SOURCE_FREE:
        delete f;
        return 0;
    default:
        zip_error_set(&f->Erro, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// Texto de um erro da libzip que não veio de uma fonte (criar ou gravar o zip).
QString MensagemZip(const QString &_AArquivo, zip_error_t *_AErro)
{
    const int sistema = zip_error_code_system(_AErro);
    const QString detalhe = zip_error_system_type(_AErro) == ZIP_ET_SYS && sistema != 0
                                ? TextoErroWindows(sistema)
                                : QString::fromUtf8(zip_error_strerror(_AErro));
    switch (zip_error_code_zip(_AErro)) {
    case ZIP_ER_OPEN:
    case ZIP_ER_TMPOPEN:
        return FalhaCriar.arg(_AArquivo, detalhe);
    default:
        return FalhaGravar.arg(_AArquivo, detalhe);
    }
}

// A libzip não grava zip sem entradas; este é só o registro de fim do diretório central.
QString GravarZipVazio(const QString &_AArquivo)
{
    QSaveFile f(_AArquivo);
    const QByteArray fim = QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0');
    if (!f.open(QIODevice::WriteOnly))
        return FalhaCriar.arg(_AArquivo, f.errorString());
    if (f.write(fim) != fim.size() || !f.commit())
        return FalhaGravar.arg(_AArquivo, f.errorString());
    return {};
}

struct TzFecharZip
{
    void operator()(zip_t *_AZip) const { zip_discard(_AZip); }
};
using TzZip = std::unique_ptr<zip_t, TzFecharZip>;

struct TzPassada
{
    qsizetype Entradas = 0;
    bool Ok = false;
    QString ErroZip; // falha que não é de um arquivo de origem
};

// Uma tentativa com os _ALimite primeiros arquivos; a falha de uma origem fica em _ATentativa.
TzPassada Passada(const QString &_AArquivo, const QStringList &_AArquivos, qsizetype _ALimite, TzTentativa &_ATentativa)
{
    TzPassada r;
    int codigo = 0;
    TzZip zip(zip_open(QFile::encodeName(_AArquivo).constData(), ZIP_CREATE | ZIP_TRUNCATE, &codigo));
    if (!zip) {
        zip_error_t e;
        zip_error_init_with_code(&e, codigo);
        r.ErroZip = MensagemZip(_AArquivo, &e);
        zip_error_fini(&e);
        return r;
    }
    for (qsizetype i = 0; i < _ALimite; ++i) {
        auto *f = new TzFonte;
        f->Tentativa = &_ATentativa;
        f->Indice = i;
        f->Caminho = _AArquivos[i];
        f->Nome = QFile::encodeName(f->Caminho);
        zip_error_init(&f->Erro);
        zip_source_t *fonte = zip_source_function(zip.get(), ComandoFonte, f);
        if (!fonte) {
            delete f;
            r.ErroZip = MensagemZip(_AArquivo, zip_get_error(zip.get()));
            return r;
        }
        const zip_int64_t indice = zip_file_add(zip.get(), _AArquivos[i].toUtf8().constData(), fonte, ZIP_FL_ENC_UTF_8);
        if (indice < 0) {
            zip_source_free(fonte);
            // Origem que já falhou: o zip fica com as entradas anteriores a ela.
            if (_ATentativa.Falhou >= 0)
                break;
            r.ErroZip = MensagemZip(_AArquivo, zip_get_error(zip.get()));
            return r;
        }
        // O nível da libzip sem escolha é o 9; o 6 é o normal do zlib e do Info-ZIP, com o dobro
        // da velocidade para quase o mesmo tamanho.
        zip_set_file_compression(zip.get(), static_cast<zip_uint64_t>(indice), ZIP_CM_DEFLATE, NivelDeflate);
        ++r.Entradas;
    }
    if (r.Entradas == 0) {
        r.ErroZip = GravarZipVazio(_AArquivo);
        r.Ok = r.ErroZip.isEmpty();
        return r;
    }
    if (zip_close(zip.get()) == 0) {
        zip.release();
        r.Ok = true;
        return r;
    }
    if (_ATentativa.Falhou < 0)
        r.ErroZip = MensagemZip(_AArquivo, zip_get_error(zip.get()));
    return r;
}

} // namespace

TzZipEscritor::TzResultado TzZipEscritor::Gravar(const QString &_AArquivo, const QStringList &_AArquivos) const
{
    // A libzip recusa dois nomes iguais num zip.
    QStringList arquivos;
    QSet<QString> vistos;
    for (const QString &a : _AArquivos)
        if (!a.isEmpty() && !vistos.contains(a)) {
            vistos.insert(a);
            arquivos.append(a);
        }

    // A libzip só lê as origens ao fechar, e uma que falhe descarta o zip inteiro: refaz-se
    // então o zip só com as entradas anteriores à que falhou.
    TzResultado r;
    if (QFileInfo(_AArquivo).isDir()) {
        r.Erro = FalhaCriar.arg(_AArquivo, TextoErroWindows(EISDIR));
        return r;
    }
    qsizetype limite = arquivos.size();
    for (;;) {
        TzTentativa t;
        t.AoArquivo = &FAoArquivo;
        const TzPassada p = Passada(_AArquivo, arquivos, limite, t);
        // A origem que falhou ainda está no zip (ou o derrubou): nova passada sem ela.
        const bool falhaNoZip = t.Falhou >= 0 && t.Falhou < (p.Ok ? p.Entradas : limite);
        if (r.Erro.isEmpty())
            r.Erro = t.Falhou >= 0 ? t.Mensagem : p.ErroZip;
        else if (!p.ErroZip.isEmpty())
            r.Erro += u' ' + p.ErroZip;
        if (!falhaNoZip) {
            r.Entradas = p.Ok ? p.Entradas : 0;
            return r;
        }
        limite = t.Falhou;
    }
}
