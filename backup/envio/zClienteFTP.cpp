#include "backup/envio/zClienteFTP.h"

#include "backup/envio/zFalhaPassageira.h"
#include "backup/envio/zRecusaServidor.h"
#include "backup/envio/zSessaoCurl.h"
#include "backup/envio/zTransferenciaCurl.h"
#include "backup/execucao/zFalhaArquivo.h"
#include "shared/zUtilArquivos.h"

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <netinet/in.h>
#include <sys/socket.h>
#include <type_traits>

namespace {

static_assert(std::is_same_v<curl_off_t, int64_t>);

} // namespace

bool TLSNosDadosDoModoAtivo()
{
    const unsigned versao = curl_version_info(CURLVERSION_NOW)->version_num;
    return versao < 0x075700 || versao >= 0x080000;
}

TzClienteFTP::TzClienteFTP() = default;
TzClienteFTP::~TzClienteFTP() = default;

bool TzClienteFTP::Conectado() const { return FSessao != nullptr; }

void TzClienteFTP::Desconectar() { FSessao.reset(); }

QByteArray TzClienteFTP::Url(const QString &_ANome) const
{
    return UrlServidor(Porta == PortaFTPComTLS ? "ftps" : "ftp", Host, Porta, QStringLiteral("/") + _ANome);
}

void TzClienteFTP::Conectar()
{
    Desconectar();
    auto s = std::make_unique<TzSessaoCurl>();
    CURL *c = s->Handle();
    s->DefinirServidor(Host, Porta);
    // AUTH TLS antes do login; PROT P põe também as conexões de dados em TLS.
    s->PedirTLS(Passivo || TLSNosDadosDoModoAtivo());
    curl_easy_setopt(c, CURLOPT_FTPSSLAUTH, long(CURLFTPAUTH_TLS));
    const QByteArray url = Url(QString());
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    s->DefinirLogin(Usuario, Senha);
    // Ativo: a conexão de dados volta para o endereço da conexão de comando.
    curl_easy_setopt(c, CURLOPT_FTPPORT, Passivo ? nullptr : "-");
    // As pastas são nossas (Comando): o libcurl não muda de pasta por conta própria.
    curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
    curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, 0L);
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &TzClienteFTP::AoTransferir);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_OPENSOCKETFUNCTION, &TzClienteFTP::AoAbrirSocket);
    curl_easy_setopt(c, CURLOPT_OPENSOCKETDATA, this);
    s->ExecutarOuFalhar();
    FSessao = std::move(s);
}

void TzClienteFTP::Comando(const QString &_AComando, const QString &_AArgumento)
{
    ExigirNomeDeUmaLinha(_AArgumento);
    // "*": a recusa não derruba a sessão; o código da resposta diz o que houve.
    Comandos({"*" + _AComando.toUtf8() + " " + _AArgumento.toUtf8()});
}

void TzClienteFTP::Comandos(const QList<QByteArray> &_ALinhas)
{
    if (!FSessao)
        throw EzErro(QStringLiteral("Não conectado ao servidor FTP."));
    CURL *c = FSessao->Handle();
    const QByteArray url = Url(QString());
    const TzListaCurl lista(_ALinhas);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(c, CURLOPT_QUOTE, lista.Lista);
    Executar(true);
}

QByteArray TzClienteFTP::Perguntar(const QList<QByteArray> &_ALinhas)
{
    QList<QByteArray> linhas;
    for (const QByteArray &l : _ALinhas)
        linhas << "*" + l;
    try {
        Comandos(linhas);
    } catch (const EzRecusaServidor &) {
        // A recusa fica no código da resposta, para quem pergunta.
    }
    return FSessao->LinhaResposta().toUtf8();
}

QString TzClienteFTP::Sha256(const QString &_ARemoto)
{
    ExigirNomeDeUmaLinha(_ARemoto);
    const QByteArray nome = _ARemoto.toUtf8();
    if (!FOfertaHash) {
        Perguntar({"FEAT"});
        FOfertaHash = FSessao->CodigoResposta() == 211 ? OfertaHashFTP(FSessao->LinhasRecebidas()) : TzOfertaHashFTP();
    }
    if (FOfertaHash->Hash) {
        // O algoritmo escolhido vale para a sessão, e cada arquivo vai numa sessão nova.
        const QList<QByteArray> comandos = FOfertaHash->Sha256Escolhido
                                               ? QList<QByteArray>{"HASH " + nome}
                                               : QList<QByteArray>{"OPTS HASH SHA-256", "HASH " + nome};
        if (const QString h = Sha256DaRespostaFTP(Perguntar(comandos)); !h.isEmpty())
            return h;
    }
    if (FSemXSha256)
        return {};
    const QString h = Sha256DaRespostaFTP(Perguntar({"XSHA256 " + nome}));
    // 500 e 502: o comando não existe nele; outra recusa pode ser só deste arquivo.
    const long codigo = FSessao->CodigoResposta();
    FSemXSha256 = h.isEmpty() && (codigo == 500 || codigo == 502);
    return h;
}

void TzClienteFTP::MudarPasta(const QString &_APasta) { Comando(QStringLiteral("CWD"), _APasta); }

void TzClienteFTP::CriarPasta(const QString &_APasta) { Comando(QStringLiteral("MKD"), _APasta); }

void TzClienteFTP::EntrarNaPasta(const QStringList &_ANiveis)
{
    for (const QString &nivel : _ANiveis) {
        try {
            MudarPasta(nivel);
        } catch (const EzRecusaServidor &) {
            CriarPasta(nivel);
            MudarPasta(nivel);
        }
    }
}

void TzClienteFTP::AbrirPasta(const QStringList &_ANiveis)
{
    for (const QString &nivel : _ANiveis)
        MudarPasta(nivel);
}

int64_t TzClienteFTP::Tamanho(const QString &_ARemoto)
{
    if (!FSessao)
        throw EzErro(QStringLiteral("Não conectado ao servidor FTP."));
    ExigirNomeDeUmaLinha(_ARemoto);
    CURL *c = FSessao->Handle();
    const QByteArray url = Url(_ARemoto);
    // O libcurl entrega a resposta como cabeçalhos ("Content-Length: N") ao que grava o corpo:
    // guardada aqui, não vai para a saída do programa.
    QByteArray cabecalhos;
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    ExecutarRecebendoCurl(c, cabecalhos, [this] { Executar(false); });
    curl_off_t n = -1;
    curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &n);
    return int64_t(n);
}

void TzClienteFTP::Renomear(const QString &_ADe, const QString &_APara)
{
    ExigirNomeDeUmaLinha(_ADe);
    ExigirNomeDeUmaLinha(_APara);
    // Os dois numa lista só: nenhum outro comando entre eles, e uma recusa encerra a lista.
    Comandos({"RNFR " + _ADe.toUtf8(), "RNTO " + _APara.toUtf8()});
}

void TzClienteFTP::Apagar(const QString &_ARemoto) { Comando(QStringLiteral("DELE"), _ARemoto); }

QStringList TzClienteFTP::ListarNomes()
{
    if (!FSessao)
        throw EzErro(QStringLiteral("Não conectado ao servidor FTP."));
    // Sem caminho no endereço e sem CWD próprio do libcurl: NLST da pasta em que a sessão está.
    QStringList nomes;
    for (const QByteArray &l : ReceberListagemCurl(FSessao->Handle(), Url(QString()), true, [this] { Executar(true); }))
        nomes << QString::fromUtf8(l);
    return nomes;
}

void TzClienteFTP::Armazenar(const QString &_ALocal, const QString &_ARemoto, bool _AContinuar)
{
    if (!FSessao)
        throw EzErro(QStringLiteral("Não conectado ao servidor FTP."));
    ExigirNomeDeUmaLinha(_ARemoto);
    EnviarArquivoCurl(FSessao->Handle(), Url(_ARemoto), _ALocal, _AContinuar, AoIniciarTransferencia, FEnviando,
                      [this] { Executar(false); });
}

void TzClienteFTP::Executar(bool _AFalharNaRecusa)
{
    FReabriu = false;
    const CURLcode r = FSessao->Executar();
    curl_easy_setopt(FSessao->Handle(), CURLOPT_QUOTE, nullptr);
    if (FReabriu)
        throw EzFalhaPassageira(QStringLiteral("A conexão com o servidor FTP caiu."));
    if (r != CURLE_OK)
        FSessao->Falhar(r);
    if (_AFalharNaRecusa && FSessao->CodigoResposta() >= 400)
        throw EzRecusaServidor(FSessao->LinhaResposta(), FSessao->CodigoResposta());
}

curl_socket_t TzClienteFTP::AoAbrirSocket(void *_AEu, curlsocktype _ATipo, curl_sockaddr *_AEndereco)
{
    auto *eu = static_cast<TzClienteFTP *>(_AEu);
    // O libcurl reabriria sozinho uma sessão que caiu entre dois comandos, e a nova começaria
    // na pasta do login: uma nova conexão para a porta de comando só sai de Conectar.
    if (eu->FSessao && _ATipo == CURLSOCKTYPE_IPCXN && _AEndereco->family == AF_INET
        && ntohs(reinterpret_cast<const sockaddr_in *>(&_AEndereco->addr)->sin_port) == eu->Porta) {
        eu->FReabriu = true;
        return CURL_SOCKET_BAD;
    }
    return ::socket(_AEndereco->family, _AEndereco->socktype | SOCK_CLOEXEC, _AEndereco->protocol);
}

int TzClienteFTP::AoTransferir(void *_AEu, int64_t, int64_t, int64_t, int64_t _AEnviado)
{
    auto *eu = static_cast<TzClienteFTP *>(_AEu);
    // Durante o Conectar a sessão ainda não é do cliente, e nada está sendo enviado.
    if (!eu->FSessao)
        return 0;
    return ProgressoEnvioCurl(*eu->FSessao, eu->FEnviando, eu->AoProgredir, _AEnviado);
}
