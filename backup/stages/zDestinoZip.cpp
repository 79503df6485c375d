/*
 * Receives what libzip writes and puts it in a temporary file that takes the destination's name
 * only on commit. Criar must succeed before Fonte or GravarVazio is used, since it supplies the
 * descriptor. libzip then drives everything through Comando: writes and seeks move FPosicao over a
 * memory buffer, Descarregar sends the buffer to disk, and Confirmar finishes the file. Failures
 * keep a ready message in Erro and a code in FErroZip for libzip to collect.
 */
#include "backup/stages/zDestinoZip.h"

#include "platform/zCopiaTrecho.h"
#include "platform/zErroSistema.h"
#include "shared/zUtilArquivos.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

const QString FalhaCriar = QStringLiteral("Não foi possível criar o arquivo \"%1\". %2");
const QString FalhaGravar = QStringLiteral("Não foi possível gravar o arquivo \"%1\". %2");
// A libzip grava em pedaços de 8 KiB: junta-se em escritas maiores.
constexpr std::size_t TamanhoBuffer = 1 << 20;

} // namespace

TzDestinoZip::TzDestinoZip(const QString &_AArquivo) : FArquivo(_AArquivo) { zip_error_init(&FErroZip); }

TzDestinoZip::~TzDestinoZip() { zip_error_fini(&FErroZip); }

bool TzDestinoZip::Criar()
{
    try {
        FNovo = std::make_unique<zArquivoSeguro::TzArquivoNovo>(FArquivo, zArquivoSeguro::TzAcesso::Compactado);
    } catch (const EzFalhaArquivo &e) {
        // Para quem lê o erro, é o zip que não pôde ser criado, também quando falta a pasta.
        Erro = FalhaCriar.arg(FArquivo, TextoErroWindows(e.Erro()));
        return false;
    }
    FFd = FNovo->Descritor();
    return true;
}

zip_int64_t TzDestinoZip::Falhar(int _AErroZip)
{
    // errno is read first because building the message could change it.
    const int e = errno;
    // The first message wins, so the text Confirmar took from an exception is not replaced by a
    // general one.
    if (Erro.isEmpty())
        Erro = FalhaGravar.arg(FArquivo, TextoErroWindows(e));
    zip_error_set(&FErroZip, _AErroZip, e);
    return -1;
}

bool TzDestinoZip::Descarregar()
{
    // FBase and the buffer change only after the write succeeds, so on failure they still describe
    // the pending bytes.
    if (!EscreverTudo(FFd, reinterpret_cast<const char *>(FBuffer.data()), int64_t(FBuffer.size()), FBase))
        return false;
    FBase += int64_t(FBuffer.size());
    FBuffer.clear();
    return true;
}

// A libzip volta a cada entrada para reescrever o cabeçalho local: dentro do que ainda está no
// buffer, isso não custa uma escrita no disco.
bool TzDestinoZip::Escrever(const void *_ADados, std::size_t _ATamanho)
{
    // The extra 64 KiB leaves room for the write that crosses the 1 MiB limit, so the vector need
    // not grow just before it is flushed.
    if (FBuffer.capacity() < TamanhoBuffer)
        FBuffer.reserve(TamanhoBuffer + 64 * 1024);
    // The buffer holds one contiguous stretch of the file starting at FBase. With FBase 1000 and
    // 500 bytes buffered, positions 1000 to 1500 stay in memory: 1200 overwrites and 1500 appends.
    // Position 900 or 1600 flushes first and starts a new stretch there.
    if (FBuffer.empty())
        FBase = FPosicao;
    else if (FPosicao < FBase || FPosicao > FBase + int64_t(FBuffer.size())) {
        if (!Descarregar())
            return false;
        FBase = FPosicao;
    }
    const std::size_t deslocamento = std::size_t(FPosicao - FBase);
    if (deslocamento + _ATamanho > FBuffer.size())
        FBuffer.resize(deslocamento + _ATamanho);
    std::memcpy(FBuffer.data() + deslocamento, _ADados, _ATamanho);
    FPosicao += int64_t(_ATamanho);
    // Going back to rewrite a header lowers FPosicao, so the zip's length is the highest position
    // reached, not the current one.
    FTamanho = std::max(FTamanho, FPosicao);
    return FBuffer.size() < TamanhoBuffer || Descarregar();
}

bool TzDestinoZip::Confirmar()
{
    // The remaining buffer must be on disk before the length is fixed and the file takes its final
    // name.
    if (!Descarregar() || ::ftruncate(FFd, off_t(FTamanho)) != 0)
        return false;
    try {
        FNovo->Concluir();
    } catch (const EzFalhaArquivo &e) {
        Erro = e.Mensagem();
        // Passes the code on through errno, where Falhar reads it.
        errno = e.Erro();
        return false;
    }
    return true;
}

bool TzDestinoZip::GravarVazio()
{
    // Four signature bytes plus 18 zeros make the 22-byte end record, with zero entries and no
    // comment.
    const QByteArray fim = QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0');
    if (!Escrever(fim.constData(), std::size_t(fim.size())) || !Confirmar()) {
        Falhar(ZIP_ER_WRITE);
        return false;
    }
    return true;
}

QString TzDestinoZip::MensagemLibzip(zip_error_t *_AErro) const
{
    // A message recorded here is closer to the cause than the libzip error, which is used only
    // when Erro is empty.
    if (!Erro.isEmpty())
        return Erro;
    const int sistema = zip_error_code_system(_AErro);
    return FalhaGravar.arg(FArquivo, zip_error_system_type(_AErro) == ZIP_ET_SYS && sistema != 0
                                         ? TextoErroWindows(sistema)
                                         : QString::fromUtf8(zip_error_strerror(_AErro)));
}

// libzip keeps this pointer for its callbacks, so the object must outlive the zip opened over the
// source.
zip_source_t *TzDestinoZip::Fonte(zip_error_t *_AErro) { return zip_source_function_create(Comando, this, _AErro); }

zip_int64_t TzDestinoZip::Comando(void *_AEste, void *_ADados, zip_uint64_t _ATamanho, zip_source_cmd_t _AComando)
{
    auto *d = static_cast<TzDestinoZip *>(_AEste);
    switch (_AComando) {
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                              ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_COMMIT_WRITE,
                                              ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_WRITE, ZIP_SOURCE_SEEK_WRITE,
                                              ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_REMOVE, -1);
    case ZIP_SOURCE_STAT:
        // Sempre um zip novo (é assim que a libzip reconhece "não existe"): o que houver com o
        // nome do destino é substituído no fim.
        zip_error_set(&d->FErroZip, ZIP_ER_READ, ENOENT);
        return -1;
    case ZIP_SOURCE_OPEN:
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_READ:
    case ZIP_SOURCE_SEEK:
    case ZIP_SOURCE_TELL:
    case ZIP_SOURCE_REMOVE:
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&d->FErroZip, _ADados, _ATamanho);
    case ZIP_SOURCE_BEGIN_WRITE:
        d->FBuffer.clear();
        d->FPosicao = d->FTamanho = 0;
        return 0;
    case ZIP_SOURCE_WRITE:
        if (!d->Escrever(_ADados, std::size_t(_ATamanho)))
            return d->Falhar(ZIP_ER_WRITE);
        return zip_int64_t(_ATamanho);
    case ZIP_SOURCE_SEEK_WRITE: {
        // The helper rejects offsets outside 0 to FTamanho and records the error in FErroZip, so a
        // seek cannot leave a gap past the end.
        const zip_int64_t nova = zip_source_seek_compute_offset(zip_uint64_t(d->FPosicao), zip_uint64_t(d->FTamanho),
                                                                _ADados, _ATamanho, &d->FErroZip);
        if (nova < 0)
            return -1;
        d->FPosicao = nova;
        return 0;
    }
    case ZIP_SOURCE_TELL_WRITE:
        return d->FPosicao;
    case ZIP_SOURCE_COMMIT_WRITE:
        if (!d->Confirmar())
            return d->Falhar(ZIP_ER_WRITE);
        return 0;
    case ZIP_SOURCE_ROLLBACK_WRITE:
        // O que já foi gravado fica no temporário, para ser aproveitado.
        d->Descarregar();
        return 0;
    default:
        zip_error_set(&d->FErroZip, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}
