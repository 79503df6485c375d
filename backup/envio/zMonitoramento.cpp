/*
 * Validates a monitor address, derives its failure variant, and sends one GET whose outcome
 * becomes a short text. AvisarMonitoramento runs the check before it builds or contacts anything,
 * so an unusable address never reaches libcurl. Errors thrown while sending are turned into the
 * returned text as well.
 */
#include "backup/envio/zMonitoramento.h"

#include "backup/envio/zSessaoCurl.h"
#include "backup/execucao/zConferenciaCampos.h"
#include "shared/zExcecao.h"

#include <QUrl>

namespace {

// Returning the full byte count tells libcurl that the body was consumed; a smaller count would
// abort the transfer with a write error. With no callback, libcurl would print the body on
// standard output.
size_t DescartarResposta(char *, size_t _ATamanho, size_t _AQuantos, void *) { return _ATamanho * _AQuantos; }

// Whitespace is refused too, not only control characters.
bool SemControles(const QString &_ATexto)
{
    for (const QChar c : _ATexto)
        if (c.isSpace() || c.category() == QChar::Other_Control)
            return false;
    return true;
}

} // namespace

std::optional<QString> ProblemaUrlMonitoramento(const QString &_AUrl)
{
    if (_AUrl.isEmpty())
        return std::nullopt;
    const QUrl u(_AUrl, QUrl::StrictMode);
    const QString esquema = u.scheme().toLower();
    if (SemControles(_AUrl) && u.isValid() && (esquema == QLatin1String("http") || esquema == QLatin1String("https"))
        && !u.host().isEmpty() && u.userInfo().isEmpty())
        return std::nullopt;
    return TextoValorInvalido(LegendaUrlMonitoramento, _AUrl,
                              QStringLiteral("Informe um endereço http:// ou https:// com o servidor (sem usuário nem "
                                             "senha), ou deixe vazio."));
}

QString UrlAvisoMonitoramento(const QString &_AUrl, bool _ASucesso)
{
    if (_ASucesso)
        return _AUrl;
    QUrl u(_AUrl);
    QString caminho = u.path(QUrl::FullyEncoded);
    if (!caminho.endsWith(QLatin1Char('/')))
        caminho += QLatin1Char('/');
    u.setPath(caminho + QStringLiteral("fail"), QUrl::TolerantMode);
    return u.toString(QUrl::FullyEncoded);
}

QString AvisarMonitoramento(const QString &_AUrl, bool _ASucesso, long _ATempoMs)
{
    if (_AUrl.isEmpty())
        return {};
    const QString qual = _ASucesso ? QStringLiteral("sucesso") : QStringLiteral("falha");
    if (ProblemaUrlMonitoramento(_AUrl))
        return QStringLiteral("não avisado: endereço inválido");
    const QUrl url(UrlAvisoMonitoramento(_AUrl, _ASucesso));
    const QString host = url.host();
    try {
        TzSessaoCurl s;
        // The argument of port() is the fallback for a URL that names none: 443 for https, 80 for
        // http.
        s.DefinirServidor(host, url.port(url.scheme() == QLatin1String("https") ? 443 : 80));
        CURL *c = s.Handle();
        const QByteArray endereco = url.toEncoded();
        curl_easy_setopt(c, CURLOPT_URL, endereco.constData());
        // Só HTTP(S), também num redirecionamento: o endereço do job não abre arquivos locais.
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(c, CURLOPT_MAXREDIRS, 3L);
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
        // This limit covers the whole transfer, redirects included, so the equal connection limit
        // below cannot extend it.
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, _ATempoMs);
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, _ATempoMs);
        curl_easy_setopt(c, CURLOPT_USERAGENT, "zMalveroBackup");
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &DescartarResposta);
        const CURLcode r = s.Executar();
        long codigo = 0;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &codigo);
        // The transfer result is judged before the status: a reply that starts with 200 and then
        // times out still counts as not delivered.
        if (r != CURLE_OK)
            return QStringLiteral("não avisado: %1 (%2)").arg(QString::fromUtf8(curl_easy_strerror(r)), host);
        if (codigo < 200 || codigo >= 300)
            return QStringLiteral("não avisado: o servidor %1 respondeu HTTP %2").arg(host).arg(codigo);
        return QStringLiteral("avisado %1 (HTTP %2)").arg(qual).arg(codigo);
    } catch (const std::exception &e) {
        return QStringLiteral("não avisado: ") + MensagemDaExcecao(e);
    }
}
