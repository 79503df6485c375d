#include "backup/stages/zSessaoCurl.h"

#include <cctype>
#include <mutex>

namespace {

void IniciarCurl()
{
    static std::once_flag uma;
    std::call_once(uma, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

TzSessaoCurl::TzSessaoCurl()
{
    IniciarCurl();
    FCurl = curl_easy_init();
    if (!FCurl)
        throw EzErro(QStringLiteral("Não foi possível iniciar o libcurl."));
    curl_easy_setopt(FCurl, CURLOPT_ERRORBUFFER, FErro);
    // As respostas do servidor chegam pelo retorno de depuração (o SMTP não as passa ao de
    // cabeçalho); só as que entram são lidas: as que saem levam a senha.
    curl_easy_setopt(FCurl, CURLOPT_DEBUGFUNCTION, &TzSessaoCurl::AoDepurar);
    curl_easy_setopt(FCurl, CURLOPT_DEBUGDATA, this);
    curl_easy_setopt(FCurl, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(FCurl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(FCurl, CURLOPT_IPRESOLVE, long(CURL_IPRESOLVE_V4));
    // Nenhum proxy, nem o das variáveis de ambiente.
    curl_easy_setopt(FCurl, CURLOPT_PROXY, "");
    // Sem prazo próprio; o keep-alive só faz o sistema notar um par que sumiu da rede.
    curl_easy_setopt(FCurl, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(FCurl, CURLOPT_TCP_KEEPIDLE, 60L);
    curl_easy_setopt(FCurl, CURLOPT_TCP_KEEPINTVL, 30L);
}

TzSessaoCurl::~TzSessaoCurl() { curl_easy_cleanup(FCurl); }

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

QString TzSessaoCurl::LinhaResposta() const { return QString::fromUtf8(FLinha); }

void TzSessaoCurl::Falhar(CURLcode _AResultado) const
{
    // A resposta é só desta execução: 4xx/5xx foi o servidor que negou.
    if (FCodigo >= 400)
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

int TzSessaoCurl::AoDepurar(CURL *, curl_infotype _ATipo, char *_ADados, size_t _ATamanho, void *_AEu)
{
    if (_ATipo != CURLINFO_HEADER_IN)
        return 0;
    auto *eu = static_cast<TzSessaoCurl *>(_AEu);
    QByteArray linha(_ADados, qsizetype(_ATamanho));
    while (linha.endsWith('\n') || linha.endsWith('\r'))
        linha.chop(1);
    // "NNN texto" encerra uma resposta; "NNN-texto" é linha do meio de uma resposta longa.
    // O 221 responde ao QUIT que o libcurl manda ao desistir: não apaga o motivo.
    if (linha.size() >= 3 && std::isdigit(uchar(linha[0])) && std::isdigit(uchar(linha[1]))
        && std::isdigit(uchar(linha[2])) && (linha.size() == 3 || linha[3] == ' ') && !linha.startsWith("221")) {
        eu->FCodigo = linha.left(3).toLong();
        eu->FLinha = linha;
    }
    return 0;
}

bool TextoDeUmaLinha(const QString &_ATexto)
{
    for (const QChar c : _ATexto)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}

QByteArray UrlServidor(const char *_AEsquema, const QString &_AHost, int _APorta, const QString &_ACaminho)
{
    CURLU *u = curl_url();
    const QByteArray host = _AHost.toUtf8();
    const QByteArray porta = QByteArray::number(_APorta);
    const QByteArray caminho = _ACaminho.toUtf8();
    QByteArray r;
    if (u && curl_url_set(u, CURLUPART_SCHEME, _AEsquema, 0) == CURLUE_OK
        && curl_url_set(u, CURLUPART_HOST, host.constData(), 0) == CURLUE_OK
        && curl_url_set(u, CURLUPART_PORT, porta.constData(), 0) == CURLUE_OK
        && curl_url_set(u, CURLUPART_PATH, caminho.isEmpty() ? "/" : caminho.constData(), CURLU_URLENCODE)
               == CURLUE_OK) {
        char *texto = nullptr;
        if (curl_url_get(u, CURLUPART_URL, &texto, 0) == CURLUE_OK)
            r = texto;
        curl_free(texto);
    }
    curl_url_cleanup(u);
    if (r.isEmpty())
        throw EzErro(QStringLiteral("Servidor inválido: \"%1\".").arg(_AHost));
    return r;
}
