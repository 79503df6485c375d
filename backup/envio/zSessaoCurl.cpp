#include "backup/envio/zSessaoCurl.h"

#include "backup/envio/zAvisosRede.h"
#include "backup/envio/zFalhaPassageira.h"
#include "backup/envio/zFalhaServidor.h"
#include "platform/zConfiguracoes.h"
#include "platform/zSinaisFim.h"

#include <QFile>
#include <cctype>
#include <mutex>

namespace {

void IniciarCurl()
{
    static std::once_flag uma;
    std::call_once(uma, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

QByteArray LerAutoridades(const QString &_ACaminho, const char *_AOrigem)
{
    QFile f(_ACaminho);
    if (!f.open(QIODevice::ReadOnly))
        throw EzErro(QStringLiteral("Não foi possível ler o arquivo de autoridades certificadoras \"%1\" (%2): %3")
                         .arg(_ACaminho, QString::fromLatin1(_AOrigem), f.errorString()));
    return f.readAll();
}

bool LinhaStartTLS(const QByteArray &_ALinha)
{
    // "250-STARTTLS" ou "250 STARTTLS" na resposta ao EHLO.
    return _ALinha.size() >= 12 && _ALinha.startsWith("250") && (_ALinha[3] == '-' || _ALinha[3] == ' ')
           && _ALinha.mid(4, 8).toUpper() == "STARTTLS" && (_ALinha.size() == 12 || _ALinha[12] == ' ');
}

// Um sinal de fim corta a transferência no meio (CURLE_ABORTED_BY_CALLBACK). O FTP põe o seu
// retorno de progresso, que confere o sinal ao atender a tela.
int AoProgredirSessao(void *, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return zSinaisFim::Recebido() != 0 ? 1 : 0;
}

} // namespace

bool FalhaPassageira(CURLcode _AResultado)
{
    switch (_AResultado) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_ACCEPT_TIMEOUT:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_SSH: // a sessão SSH caiu no meio
        return true;
    default:
        return false;
    }
}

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
    curl_easy_setopt(FCurl, CURLOPT_XFERINFOFUNCTION, &AoProgredirSessao);
    curl_easy_setopt(FCurl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(FCurl, CURLOPT_IPRESOLVE, long(CURL_IPRESOLVE_V4));
    // Nenhum proxy, nem o das variáveis de ambiente.
    curl_easy_setopt(FCurl, CURLOPT_PROXY, "");
    curl_easy_setopt(FCurl, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(FCurl, CURLOPT_TCP_KEEPIDLE, 60L);
    curl_easy_setopt(FCurl, CURLOPT_TCP_KEEPINTVL, 30L);
    // Um servidor que aceita e para de responder (ou de ler) não prende a execução da noite:
    // nenhum byte em tanto tempo encerra esta execução, e a próxima etapa segue. Sem prazo total:
    // um arquivo grande que anda leva o tempo que precisar.
    FTempoLimite = zConfiguracoes::TempoLimiteRede();
    curl_easy_setopt(FCurl, CURLOPT_CONNECTTIMEOUT, long(FTempoLimite));
    curl_easy_setopt(FCurl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(FTempoLimite));
    curl_easy_setopt(FCurl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(FCurl, CURLOPT_LOW_SPEED_TIME, long(FTempoLimite));
    // O envio da noite deixa o link do escritório usável.
    if (const qint64 teto = zConfiguracoes::LimiteEnvioKBs(); teto > 0)
        curl_easy_setopt(FCurl, CURLOPT_MAX_SEND_SPEED_LARGE, curl_off_t(teto * 1024));
}

TzSessaoCurl::~TzSessaoCurl() { curl_easy_cleanup(FCurl); }

void TzSessaoCurl::DefinirServidor(const QString &_AHost, int _APorta)
{
    FHost = _AHost;
    FPorta = _APorta;
    const QString semVerificar = zConfiguracoes::HostSemVerificacaoTLS();
    const bool conferir = semVerificar.isEmpty() || semVerificar.compare(_AHost, Qt::CaseInsensitive) != 0;
    curl_easy_setopt(FCurl, CURLOPT_SSL_VERIFYPEER, conferir ? 1L : 0L);
    curl_easy_setopt(FCurl, CURLOPT_SSL_VERIFYHOST, conferir ? 2L : 0L);
    const QString extra = zConfiguracoes::ArquivoAutoridadesTLS();
    if (extra.isEmpty())
        return;
    // Um arquivo próprio no lugar do do sistema perderia as autoridades públicas: vão as duas.
    // Sem o pacote ca-certificates fica só o arquivo configurado.
    char *sistema = nullptr;
    curl_easy_getinfo(FCurl, CURLINFO_CAINFO, &sistema);
    QByteArray autoridades;
    if (sistema && *sistema && QFile::exists(QFile::decodeName(sistema)))
        autoridades = LerAutoridades(QFile::decodeName(sistema), "autoridades do sistema") + '\n';
    autoridades += LerAutoridades(extra, zConfiguracoes::ChaveAutoridadesTLS);
    curl_blob blob{autoridades.data(), size_t(autoridades.size()), CURL_BLOB_COPY};
    curl_easy_setopt(FCurl, CURLOPT_CAINFO_BLOB, &blob);
}

void TzSessaoCurl::DefinirLogin(const QString &_AUsuario, const QString &_ASenha)
{
    const QByteArray usuario = _AUsuario.toUtf8();
    const QByteArray senha = _ASenha.toUtf8();
    // O libcurl copia os textos.
    curl_easy_setopt(FCurl, CURLOPT_USERNAME, usuario.constData());
    curl_easy_setopt(FCurl, CURLOPT_PASSWORD, senha.constData());
    FComSenha = !_ASenha.isEmpty();
}

void TzSessaoCurl::PedirTLS(bool _ADados)
{
    FPedirTLS = true;
    curl_easy_setopt(FCurl, CURLOPT_USE_SSL, long(_ADados ? CURLUSESSL_ALL : CURLUSESSL_CONTROL));
}

bool TzSessaoCurl::ServidorSemTLS(CURLcode _AResultado) const
{
    // Só a recusa de antes de qualquer aperto de mão TLS, de um servidor que não anunciou
    // STARTTLS: nunca um certificado recusado nem um TLS que começou e falhou.
    return FPedirTLS && FExecucoes == 1 && _AResultado == CURLE_USE_SSL_FAILED && !FTLSVisto && !FStartTLSAnunciado;
}

CURLcode TzSessaoCurl::Executar()
{
    const CURLcode r = ExecutarUmaVez();
    if (!ServidorSemTLS(r))
        return r;
    const QString servidor = QStringLiteral("%1 porta %2").arg(FHost).arg(FPorta);
    if (FComSenha && !zConfiguracoes::HostSemTLSPermitido(FHost))
        throw EzErro(QStringLiteral("O servidor %1 não oferece TLS (ou a oferta foi retirada no caminho); a senha não "
                                    "foi enviada. Para aceitar texto puro com este host, ponha-o na configuração %2 "
                                    "(%3).")
                         .arg(servidor, QLatin1String(zConfiguracoes::ChaveHostsSemTLS),
                              QLatin1String(zConfiguracoes::AmbienteHostsSemTLS)));
    if (FComSenha)
        AvisarRede(QStringLiteral("O servidor %1 não oferece TLS; a senha foi em texto puro (host em %2).")
                       .arg(servidor, QLatin1String(zConfiguracoes::ChaveHostsSemTLS)));
    FPedirTLS = false;
    curl_easy_setopt(FCurl, CURLOPT_USE_SSL, long(CURLUSESSL_NONE));
    FExecucoes = 0;
    return ExecutarUmaVez();
}

CURLcode TzSessaoCurl::ExecutarUmaVez()
{
    FErro[0] = '\0';
    FLinha.clear();
    FLinhas.clear();
    FCodigo = 0;
    FExcecao = nullptr;
    FTLSVisto = false;
    FStartTLSAnunciado = false;
    ++FExecucoes;
    // Depois de um sinal de fim nada mais vai ao servidor, e o que ele cortou não é falha do envio.
    zSinaisFim::VerificarInterrupcao();
    const CURLcode r = curl_easy_perform(FCurl);
    if (FExcecao) {
        const std::exception_ptr e = FExcecao;
        FExcecao = nullptr;
        std::rethrow_exception(e);
    }
    zSinaisFim::VerificarInterrupcao();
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
    TzFalhaServidor f;
    f.Resultado = _AResultado;
    f.Codigo = FCodigo;
    f.Resposta = LinhaResposta();
    f.Detalhe = FExecucoes == 1 ? QString::fromUtf8(FErro).trimmed() : QString();
    f.Host = FHost;
    f.Porta = FPorta;
    f.TempoLimite = FTempoLimite;
    const QString texto = TextoFalhaServidor(f);
    // A resposta é só desta execução: 4xx/5xx foi o servidor que negou.
    if (FCodigo >= 400)
        throw EzRecusaServidor(texto, FCodigo);
    if (FalhaPassageira(_AResultado))
        throw EzFalhaPassageira(texto);
    throw EzErro(texto);
}

void TzSessaoCurl::GuardarExcecao(std::exception_ptr _AErro)
{
    if (!FExcecao)
        FExcecao = _AErro;
}

int TzSessaoCurl::AoDepurar(CURL *, curl_infotype _ATipo, char *_ADados, size_t _ATamanho, void *_AEu)
{
    auto *eu = static_cast<TzSessaoCurl *>(_AEu);
    // Dos dados TLS só importa que existiram; o conteúdo não é lido.
    if (_ATipo == CURLINFO_SSL_DATA_IN || _ATipo == CURLINFO_SSL_DATA_OUT)
        eu->FTLSVisto = true;
    if (_ATipo != CURLINFO_HEADER_IN)
        return 0;
    QByteArray linha(_ADados, qsizetype(_ATamanho));
    while (linha.endsWith('\n') || linha.endsWith('\r'))
        linha.chop(1);
    if (LinhaStartTLS(linha))
        eu->FStartTLSAnunciado = true;
    eu->FLinhas.append(linha);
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
