/*
 * Prepares a libcurl handle for one upload or one listing, runs it through the caller's function
 * and then detaches the local file or buffer. The handle keeps its options between calls, so each
 * function sets the ones it depends on, and the cleanup runs whether the transfer returns or
 * throws. The C callbacks report trouble by return value; an exception from the progress function
 * waits in the session until the transfer has ended.
 */
#include "backup/envio/zTransferenciaCurl.h"

#include "backup/envio/zSessaoCurl.h"
#include "backup/execucao/zFalhaArquivo.h"
#include "shared/zExcecao.h"
#include "shared/zUtilArquivos.h"

#include <QFile>
#include <cstdio>

namespace {

// Closes the file on each way out, exceptions included. In EnviarArquivoCurl it is declared first,
// so it closes after the cleanup has removed the pointer from the handle.
struct TzArquivoC
{
    FILE *F = nullptr;
    ~TzArquivoC()
    {
        if (F)
            std::fclose(F);
    }
};

size_t LerArquivo(char *_ABuffer, size_t _ATamanho, size_t _AQuantidade, void *_AArquivo)
{
    FILE *f = static_cast<FILE *>(_AArquivo);
    const size_t n = std::fread(_ABuffer, 1, _ATamanho * _AQuantidade, f);
    // fread gives 0 both at the end of the file and on an error. To libcurl a 0 means the data
    // ended, so a read error has to abort instead.
    if (n == 0 && std::ferror(f))
        return CURL_READFUNC_ABORT;
    return n;
}

int PosicionarArquivo(void *_AArquivo, curl_off_t _APosicao, int _AOrigem)
{
    return fseeko(static_cast<FILE *>(_AArquivo), off_t(_APosicao), _AOrigem) == 0 ? CURL_SEEKFUNC_OK
                                                                                   : CURL_SEEKFUNC_FAIL;
}

size_t GuardarRecebido(char *_ABuffer, size_t _ATamanho, size_t _AQuantidade, void *_ADestino)
{
    // A count different from the one received would make libcurl stop with a write error.
    static_cast<QByteArray *>(_ADestino)->append(_ABuffer, qsizetype(_ATamanho * _AQuantidade));
    return _ATamanho * _AQuantidade;
}

// Roda _AExecutar e, dê certo ou não, _ALimpar.
void ExecutarELimpar(const std::function<void()> &_AExecutar, const std::function<void()> &_ALimpar)
{
    try {
        _AExecutar();
    } catch (...) {
        // The bare throw keeps the exception's type, so the caller can still tell a passing
        // failure from a refusal.
        _ALimpar();
        throw;
    }
    _ALimpar();
}

} // namespace

TzListaCurl::TzListaCurl(const QList<QByteArray> &_ALinhas)
{
    for (const QByteArray &l : _ALinhas) {
        curl_slist *n = curl_slist_append(Lista, l.constData());
        if (!n)
            throw EzErro(QStringLiteral("Sem memória para montar os comandos."));
        Lista = n;
    }
}

int ProgressoEnvioCurl(TzSessaoCurl &_ASessao, bool _AEnviando, const std::function<void(int64_t)> &_AAoProgredir,
                       int64_t _AEnviado)
{
    // Outside an upload, and without a listener, the transfer simply goes on; a nonzero return
    // makes libcurl abort it.
    if (!_AEnviando || !_AAoProgredir)
        return 0;
    try {
        _AAoProgredir(_AEnviado);
    } catch (...) {
        _ASessao.GuardarExcecao(std::current_exception());
        return 1;
    }
    return 0;
}

void ExigirNomeDeUmaLinha(const QString &_ATexto)
{
    // The message shows CR and LF as spaces, so the refused name does not break the error text
    // into lines.
    if (!TextoDeUmaLinha(_ATexto))
        throw EzErro(QStringLiteral("Nome com quebra de linha ou caractere de controle: \"%1\".")
                         .arg(QString(_ATexto)
                                  .replace(QLatin1Char('\r'), QLatin1Char(' '))
                                  .replace(QLatin1Char('\n'), QLatin1Char(' '))));
}

void EnviarArquivoCurl(CURL *_ACurl, const QByteArray &_AUrl, const QString &_ALocal, bool _AContinuar,
                       const std::function<void(int64_t)> &_AAoIniciar, bool &_AEnviando,
                       const std::function<void()> &_AExecutar)
{
    TzArquivoC arquivo;
    // The "e" opens the file close-on-exec, so a program started meanwhile does not inherit it.
    arquivo.F = std::fopen(QFile::encodeName(_ALocal).constData(), "rbe");
    if (!arquivo.F)
        throw EzErro(TextoFalhaAbrirArquivo(_ALocal));
    const int64_t tamanho = TamanhoArquivo(_ALocal);
    CURL *c = _ACurl;
    curl_easy_setopt(c, CURLOPT_URL, _AUrl.constData());
    // ExecutarRecebendoCurl leaves NOBODY on in the handle, and an upload needs it off.
    curl_easy_setopt(c, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_APPEND, 0L);
    // -1: o libcurl pergunta ao servidor quanto ele tem (SIZE no FTP, stat no SFTP), pula esses
    // bytes do arquivo local e manda o resto (APPE, ou a escrita no fim); sem o arquivo lá, do começo.
    curl_easy_setopt(c, CURLOPT_RESUME_FROM_LARGE, curl_off_t(_AContinuar ? -1 : 0));
    curl_easy_setopt(c, CURLOPT_READFUNCTION, &LerArquivo);
    curl_easy_setopt(c, CURLOPT_READDATA, arquivo.F);
    curl_easy_setopt(c, CURLOPT_SEEKFUNCTION, &PosicionarArquivo);
    curl_easy_setopt(c, CURLOPT_SEEKDATA, arquivo.F);
    // This is the whole local size even when resuming: with 1000 bytes here and 400 on the server,
    // libcurl itself takes off the 400 and sends 600.
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(tamanho));
    if (_AAoIniciar)
        _AAoIniciar(tamanho);
    _AEnviando = true;
    ExecutarELimpar(_AExecutar, [&] {
        // A later command on the same handle must not count as an upload, resume from an offset or
        // read a file that is about to close.
        _AEnviando = false;
        curl_easy_setopt(c, CURLOPT_UPLOAD, 0L);
        curl_easy_setopt(c, CURLOPT_RESUME_FROM_LARGE, curl_off_t(0));
        curl_easy_setopt(c, CURLOPT_READDATA, nullptr);
        curl_easy_setopt(c, CURLOPT_SEEKDATA, nullptr);
    });
}

void ExecutarRecebendoCurl(CURL *_ACurl, QByteArray &_ARecebido, const std::function<void()> &_AExecutar)
{
    CURL *c = _ACurl;
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &GuardarRecebido);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &_ARecebido);
    // O handle não fica apontando para o buffer local, nem pedindo listas.
    ExecutarELimpar(_AExecutar, [c] {
        curl_easy_setopt(c, CURLOPT_DIRLISTONLY, 0L);
        // Leaves the handle ready for runs that only send commands; whoever wants a body turns
        // NOBODY off again, as ReceberListagemCurl does.
        curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, nullptr);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, nullptr);
    });
}

QList<QByteArray> ReceberListagemCurl(CURL *_ACurl, const QByteArray &_AUrl, bool _ASoNomes,
                                      const std::function<void()> &_AExecutar)
{
    CURL *c = _ACurl;
    QByteArray recebido;
    curl_easy_setopt(c, CURLOPT_URL, _AUrl.constData());
    curl_easy_setopt(c, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(c, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(c, CURLOPT_DIRLISTONLY, _ASoNomes ? 1L : 0L);
    ExecutarRecebendoCurl(c, recebido, _AExecutar);
    QList<QByteArray> linhas;
    // "a\r\n\r\nb\r\n" splits into "a\r", "\r", "b\r" and an empty tail; after the CR is cut, only
    // "a" and "b" remain.
    for (QByteArray l : recebido.split('\n')) {
        if (l.endsWith('\r'))
            l.chop(1);
        if (!l.isEmpty())
            linhas << l;
    }
    return linhas;
}
