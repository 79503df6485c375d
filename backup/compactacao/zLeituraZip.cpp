/*
 * Reads a zip, possibly split into pieces, through libzip. The TzZipLido constructor opens the
 * pieces, wraps them in a callback source and lists the entries; libzip then asks Comando for
 * bytes, which TzFontePecas::Ler gathers across piece boundaries. TzZipLido::Ler later
 * decompresses one entry by the index stored in the listing. Listing and reading share one zip
 * handle and one Posicao, and the descriptors must stay open as long as the handle lives.
 */
#include "backup/compactacao/zLeituraZip.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace {

// As peças lidas como um arquivo só, pela fonte de dados da libzip.
struct TzFontePecas
{
    QList<int> Descritores;
    QList<qint64> Tamanhos;
    qint64 Total = 0;
    qint64 Posicao = 0;
    zip_error_t Erro;

    zip_int64_t Ler(char *_ADados, zip_uint64_t _ATamanho)
    {
        // inicio is where piece i begins in the joined file. With pieces of 100 and 50 bytes,
        // Posicao 90 and a request for 30, the first piece gives 10 bytes from its offset 90 and
        // the second gives 20 from its offset 0.
        qint64 lidos = 0, inicio = 0;
        for (int i = 0; i < Descritores.size() && lidos < qint64(_ATamanho); ++i) {
            const qint64 fim = inicio + Tamanhos[i];
            if (Posicao < fim) {
                const qint64 quer = std::min<qint64>(qint64(_ATamanho) - lidos, fim - Posicao);
                // pread leaves the descriptor's own offset alone, so Posicao is the sole cursor
                // and a seek needs no system call.
                const ssize_t n = pread(Descritores[i], _ADados + lidos, size_t(quer), Posicao - inicio);
                if (n < 0) {
                    zip_error_set(&Erro, ZIP_ER_READ, errno);
                    return -1;
                }
                if (n == 0)
                    break;
                lidos += n;
                Posicao += n;
            }
            inicio = fim;
        }
        return lidos;
    }
};

zip_int64_t Comando(void *_AEstado, void *_ADados, zip_uint64_t _ATamanho, zip_source_cmd_t _AComando)
{
    auto *f = static_cast<TzFontePecas *>(_AEstado);
    switch (_AComando) {
    case ZIP_SOURCE_OPEN:
        f->Posicao = 0;
        return 0;
    case ZIP_SOURCE_READ:
        return f->Ler(static_cast<char *>(_ADados), _ATamanho);
    // The descriptors stay open, so a later OPEN just rewinds; closing them is left to ~TzDados.
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto *st = static_cast<zip_stat_t *>(_ADados);
        zip_stat_init(st);
        st->size = zip_uint64_t(f->Total);
        st->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&f->Erro, _ADados, _ATamanho);
    case ZIP_SOURCE_SEEK: {
        // The helper works out the target from the current position and the total, and rejects one
        // outside the data; Posicao is left as it was in that case.
        const zip_int64_t nova = zip_source_seek_compute_offset(zip_uint64_t(f->Posicao), zip_uint64_t(f->Total),
                                                                _ADados, _ATamanho, &f->Erro);
        if (nova < 0)
            return -1;
        f->Posicao = nova;
        return 0;
    }
    case ZIP_SOURCE_TELL:
        return f->Posicao;
    // Nothing to release: the state belongs to TzDados, not to libzip.
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                              ZIP_SOURCE_SUPPORTS, -1);
    default:
        zip_error_set(&f->Erro, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// A hora do campo estendido (UTC); sem ele, a hora do DOS que a libzip converte.
qint64 HoraEntrada(zip_t *_AZip, zip_uint64_t _AIndice, const zip_stat_t &_AStat)
{
    zip_uint16_t n = 0;
    const zip_uint8_t *d = zip_file_extra_field_get_by_id(_AZip, _AIndice, 0x5455, 0, &n, ZIP_FL_CENTRAL);
    if (!d)
        d = zip_file_extra_field_get_by_id(_AZip, _AIndice, 0x5455, 0, &n, ZIP_FL_LOCAL);
    // The flags byte comes first, and its bit 0 announces a modification time in the next four
    // bytes, low byte first; hence at least 5 bytes. The bytes 03 80 51 01 00 give 0x15180, that
    // is 86400.
    if (d && n >= 5 && (d[0] & 1))
        return qint64(uint32_t(d[1]) | uint32_t(d[2]) << 8 | uint32_t(d[3]) << 16 | uint32_t(d[4]) << 24);
    return (_AStat.valid & ZIP_STAT_MTIME) ? qint64(_AStat.mtime) : -1;
}

TzEntradaArquivo LerEntrada(zip_t *_AZip, zip_uint64_t _AIndice)
{
    TzEntradaArquivo e;
    zip_stat_t st;
    zip_stat_init(&st);
    // The raw flag returns the name's bytes as stored, with no character set conversion.
    zip_stat_index(_AZip, _AIndice, ZIP_FL_ENC_RAW, &st);
    e.Nome = QByteArray(st.name ? st.name : "");
    e.Indice = qint64(_AIndice);
    e.Tamanho = (st.valid & ZIP_STAT_SIZE) ? qint64(st.size) : 0;
    e.Cifrada = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
    e.HoraUnix = HoraEntrada(_AZip, _AIndice, st);
    zip_uint8_t sistema = 0;
    zip_uint32_t atributos = 0;
    zip_file_get_external_attributes(_AZip, _AIndice, 0, &sistema, &atributos);
    // Unix keeps st_mode in the high 16 bits: 0x81A40000 gives 0100644, whose type bits serve the
    // tests below while Modo keeps 0644. For other systems modo is 0, and a trailing slash is what
    // marks a folder.
    const unsigned modo = sistema == ZIP_OPSYS_UNIX ? atributos >> 16 : 0;
    e.Modo = modo & 07777;
    if (S_ISLNK(modo))
        e.Tipo = TzTipoEntrada::Atalho;
    else if (S_ISDIR(modo) || e.Nome.endsWith('/'))
        e.Tipo = TzTipoEntrada::Pasta;
    return e;
}

} // namespace

struct TzZipLido::TzDados
{
    TzFontePecas Fonte;
    zip_t *Zip = nullptr;

    ~TzDados()
    {
        // Discarding the handle can still call Comando, so it comes before the descriptors and the
        // error state go away.
        if (Zip)
            zip_discard(Zip);
        for (int d : Fonte.Descritores)
            ::close(d);
        zip_error_fini(&Fonte.Erro);
    }
};

TzZipLido::TzZipLido(const TzPecasArquivo &_APecas) : FDados(std::make_unique<TzDados>())
{
    FConteudo.Formato = TzFormatoArquivo::Zip;
    TzFontePecas &f = FDados->Fonte;
    // Initialized before anything can throw, because ~TzDados finishes this error even when the
    // constructor fails halfway.
    zip_error_init(&f.Erro);
    for (const QString &p : _APecas.Pecas) {
        const int d = ::open(QFile::encodeName(p).constData(), O_RDONLY | O_CLOEXEC);
        struct stat st;
        if (d < 0 || fstat(d, &st) != 0 || !S_ISREG(st.st_mode)) {
            // The reason is taken before close, which could change errno. Descriptors already in
            // the list are closed by ~TzDados, but this one is not there yet.
            const QString motivo = QString::fromLocal8Bit(std::strerror(d < 0 ? errno : EINVAL));
            if (d >= 0)
                ::close(d);
            throw EzArquivoIlegivel(QStringLiteral("Não foi possível abrir ") + p + QStringLiteral(": ") + motivo);
        }
        f.Descritores << d;
        f.Tamanhos << qint64(st.st_size);
        f.Total += st.st_size;
    }
    zip_error_t erro;
    zip_error_init(&erro);
    zip_source_t *fonte = zip_source_function_create(Comando, &f, &erro);
    zip_t *zip = fonte ? zip_open_from_source(fonte, ZIP_RDONLY | ZIP_CHECKCONS, &erro) : nullptr;
    if (!zip) {
        const QString motivo = QString::fromUtf8(zip_error_strerror(&erro));
        zip_error_fini(&erro);
        // A successful open hands the source over to the zip; after a failed one it still belongs
        // to this code.
        if (fonte)
            zip_source_free(fonte);
        throw EzArquivoIlegivel(QStringLiteral("Não é um zip que se leia: ") + _APecas.Arquivo + QStringLiteral(" (")
                                + motivo + QLatin1Char(')'));
    }
    zip_error_fini(&erro);
    FDados->Zip = zip;
    const zip_int64_t n = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < n; ++i)
        FConteudo.Entradas << LerEntrada(zip, zip_uint64_t(i));
}

TzZipLido::~TzZipLido() = default;

bool TzZipLido::Ler(const TzEntradaArquivo &_AEntrada, const std::function<bool(const char *, qint64)> &_AGravar) const
{
    zip_file_t *f = zip_fopen_index(FDados->Zip, zip_uint64_t(_AEntrada.Indice), 0);
    if (!f)
        throw EzArquivoIlegivel(_AEntrada.Exibicao() + QStringLiteral(": ")
                                + QString::fromUtf8(zip_strerror(FDados->Zip)));
    // Closes the entry on each way out, including a refusal by _AGravar, which returns false, and
    // an exception; the error text below is copied before that happens.
    std::unique_ptr<zip_file_t, int (*)(zip_file_t *)> fechar(f, zip_fclose);
    char buffer[256 * 1024];
    zip_int64_t n;
    while ((n = zip_fread(f, buffer, sizeof buffer)) > 0)
        if (!_AGravar(buffer, n))
            return false;
    if (n < 0)
        throw EzArquivoIlegivel(_AEntrada.Exibicao() + QStringLiteral(": ") + QString::fromUtf8(zip_file_strerror(f)));
    return true;
}
