#include "zSessaoCurl.h"

#include <cctype>
#include <mutex>

namespace {

void IniciarCurl()
{
    static std::once_flag uma;
    std::call_once(uma, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Falhas em que a resposta guardada não explica nada: a conversa foi cortada.
bool FalhaDeRede(CURLcode _AResultado)
{
    switch (_AResultado) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_READ_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_ABORTED_BY_CALLBACK:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_ACCEPT_TIMEOUT:
        return true;
    default:
        return false;
    }
}

} // namespace

TzSessaoCurl::TzSessaoCurl()
{
    IniciarCurl();
    FCurl = curl_easy_init();
    if (!FCurl)
        throw EzErro(QStringLiteral("Não foi possível iniciar o libcurl."));
    curl_easy_setopt(FCurl, CURLOPT_ERRORBUFFER, FErro);
    curl_easy_setopt(FCurl, CURLOPT_HEADERFUNCTION, &TzSessaoCurl::AoReceberCabecalho);
    curl_easy_setopt(FCurl, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(FCurl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(FCurl, CURLOPT_IPRESOLVE, long(CURL_IPRESOLVE_V4));
    // Nenhum proxy, nem o das variáveis de ambiente.
    curl_easy_setopt(FCurl, CURLOPT_PROXY, "");
    // Sem prazo próprio; o keep-alive só faz o sistema notar um par que sumiu da rede.
    curl_easy_setopt(FCurl, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(FCurl, CURLOPT_TCP_KEEPIDLE, 60L);
    curl_easy_setopt(FCurl, CURLOPT_TCP_KEEPINTVL, 30L);
}

TzSessaoCurl::~TzSessaoCurl()
{
    curl_easy_cleanup(FCurl);
}

CURLcode TzSessaoCurl::Executar()
{
    FErro[0] = '\0';
    FLinha.clear();
    FCodigo = 0;
    FExcecao = nullptr;
    ++FExecucoes;
    const CURLcode r = curl_easy_perform(FCurl);
    if (FExcecao) {
        const std::exception_ptr e = FExcecao;
        FExcecao = nullptr;
        std::rethrow_exception(e);
    }
    return r;
}

void TzSessaoCurl::ExecutarOuFalhar()
{
    const CURLcode r = Executar();
    if (r != CURLE_OK)
        Falhar(r);
}

QString TzSessaoCurl::LinhaResposta() const
{
    return QString::fromUtf8(FLinha);
}

void TzSessaoCurl::Falhar(CURLcode _AResultado) const
{
    if (FCodigo >= 400 && !FalhaDeRede(_AResultado))
        throw EzRecusaServidor(LinhaResposta(), FCodigo);
    QString texto = FExecucoes == 1 ? QString::fromUtf8(FErro).trimmed() : QString();
    if (texto.isEmpty())
        texto = QString::fromUtf8(curl_easy_strerror(_AResultado));
    throw EzErro(texto);
}

void TzSessaoCurl::GuardarExcecao(std::exception_ptr _AErro)
{
    if (!FExcecao)
        FExcecao = _AErro;
}

size_t TzSessaoCurl::AoReceberCabecalho(char *_ADados, size_t _ATamanho, size_t _AQuantidade, void *_AEu)
{
    auto *eu = static_cast<TzSessaoCurl *>(_AEu);
    const size_t n = _ATamanho * _AQuantidade;
    QByteArray linha(_ADados, qsizetype(n));
    while (linha.endsWith('\n') || linha.endsWith('\r'))
        linha.chop(1);
    // "NNN texto" encerra uma resposta; "NNN-texto" é linha do meio de uma resposta longa.
    if (linha.size() >= 3 && std::isdigit(uchar(linha[0])) && std::isdigit(uchar(linha[1]))
        && std::isdigit(uchar(linha[2])) && (linha.size() == 3 || linha[3] == ' ')) {
        eu->FCodigo = linha.left(3).toLong();
        eu->FLinha = linha;
    }
    return n;
}

bool TextoDeUmaLinha(const QString &_ATexto)
{
    for (const QChar c : _ATexto)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}
