#include "backup/envio/zClienteFTP.h"

#include "backup/envio/zSessaoCurl.h"
#include "backup/execucao/zFalhaArquivo.h"
#include "shared/zUtilArquivos.h"

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <netinet/in.h>
#include <sys/socket.h>
#include <type_traits>

namespace {

struct TzListaCurl
{
    curl_slist *Lista = nullptr;
    ~TzListaCurl() { curl_slist_free_all(Lista); }
};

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
    if (n == 0 && std::ferror(f))
        return CURL_READFUNC_ABORT;
    return n;
}

size_t GuardarRecebido(char *_ABuffer, size_t _ATamanho, size_t _AQuantidade, void *_ADestino)
{
    static_cast<QByteArray *>(_ADestino)->append(_ABuffer, qsizetype(_ATamanho * _AQuantidade));
    return _ATamanho * _AQuantidade;
}

void ExigirUmaLinha(const QString &_ATexto)
{
    if (!TextoDeUmaLinha(_ATexto))
        throw EzErro(QStringLiteral("Nome com quebra de linha ou caractere de controle: \"%1\".")
                         .arg(QString(_ATexto)
                                  .replace(QLatin1Char('\r'), QLatin1Char(' '))
                                  .replace(QLatin1Char('\n'), QLatin1Char(' '))));
}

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
    ExigirUmaLinha(_AArgumento);
    // "*": a recusa não derruba a sessão; o código da resposta diz o que houve.
    Comandos({"*" + _AComando.toUtf8() + " " + _AArgumento.toUtf8()});
}

void TzClienteFTP::Comandos(const QList<QByteArray> &_ALinhas)
{
    if (!FSessao)
        throw EzErro(QStringLiteral("Não conectado ao servidor FTP."));
    CURL *c = FSessao->Handle();
    const QByteArray url = Url(QString());
    TzListaCurl lista;
    for (const QByteArray &l : _ALinhas)
        lista.Lista = curl_slist_append(lista.Lista, l.constData());
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(c, CURLOPT_QUOTE, lista.Lista);
    Executar(true);
}

void TzClienteFTP::MudarPasta(const QString &_APasta) { Comando(QStringLiteral("CWD"), _APasta); }

void TzClienteFTP::CriarPasta(const QString &_APasta) { Comando(QStringLiteral("MKD"), _APasta); }

void TzClienteFTP::Renomear(const QString &_ADe, const QString &_APara)
{
    ExigirUmaLinha(_ADe);
    ExigirUmaLinha(_APara);
    // Os dois numa lista só: nenhum outro comando entre eles, e uma recusa encerra a lista.
    Comandos({"RNFR " + _ADe.toUtf8(), "RNTO " + _APara.toUtf8()});
}

void TzClienteFTP::Apagar(const QString &_ARemoto) { Comando(QStringLiteral("DELE"), _ARemoto); }

QStringList TzClienteFTP::ListarNomes()
{
    if (!FSessao)
        throw EzErro(QStringLiteral("Não conectado ao servidor FTP."));
    CURL *c = FSessao->Handle();
    // Sem caminho no endereço e sem CWD próprio do libcurl: NLST da pasta em que a sessão está.
    const QByteArray url = Url(QString());
    QByteArray recebido;
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(c, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(c, CURLOPT_DIRLISTONLY, 1L);
    ExecutarRecebendo(recebido, true);
    QStringList nomes;
    for (QByteArray linha : recebido.split('\n')) {
        if (linha.endsWith('\r'))
            linha.chop(1);
        if (!linha.isEmpty())
            nomes << QString::fromUtf8(linha);
    }
    return nomes;
}

void TzClienteFTP::Armazenar(const QString &_ALocal, const QString &_ARemoto)
{
    if (!FSessao)
        throw EzErro(QStringLiteral("Não conectado ao servidor FTP."));
    ExigirUmaLinha(_ARemoto);
    TzArquivoC arquivo;
    arquivo.F = std::fopen(QFile::encodeName(_ALocal).constData(), "rbe");
    if (!arquivo.F)
        throw EzErro(TextoFalhaAbrirArquivo(_ALocal));
    const int64_t tamanho = TamanhoArquivo(_ALocal);
    CURL *c = FSessao->Handle();
    const QByteArray url = Url(_ARemoto);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_APPEND, 0L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, &LerArquivo);
    curl_easy_setopt(c, CURLOPT_READDATA, arquivo.F);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(tamanho));
    if (AoIniciarTransferencia)
        AoIniciarTransferencia(tamanho);
    // O arquivo fecha na saída: o handle não fica apontando para ele.
    const auto limpar = [&] {
        FEnviando = false;
        curl_easy_setopt(c, CURLOPT_UPLOAD, 0L);
        curl_easy_setopt(c, CURLOPT_READDATA, nullptr);
    };
    FEnviando = true;
    try {
        Executar(false);
    } catch (...) {
        limpar();
        throw;
    }
    limpar();
}

int64_t TzClienteFTP::Tamanho(const QString &_ARemoto)
{
    if (!FSessao)
        throw EzErro(QStringLiteral("Não conectado ao servidor FTP."));
    ExigirUmaLinha(_ARemoto);
    CURL *c = FSessao->Handle();
    const QByteArray url = Url(_ARemoto);
    // O libcurl entrega a resposta como cabeçalhos ("Content-Length: N") ao que grava o corpo:
    // guardada aqui, não vai para a saída do programa.
    QByteArray cabecalhos;
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    ExecutarRecebendo(cabecalhos, false);
    curl_off_t n = -1;
    curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &n);
    return int64_t(n);
}

void TzClienteFTP::ExecutarRecebendo(QByteArray &_ARecebido, bool _AFalharNaRecusa)
{
    CURL *c = FSessao->Handle();
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &GuardarRecebido);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &_ARecebido);
    // O handle não fica apontando para o buffer local, nem pedindo listas.
    const auto limpar = [c] {
        curl_easy_setopt(c, CURLOPT_DIRLISTONLY, 0L);
        curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, nullptr);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, nullptr);
    };
    try {
        Executar(_AFalharNaRecusa);
    } catch (...) {
        limpar();
        throw;
    }
    limpar();
}

void TzClienteFTP::Executar(bool _AFalharNaRecusa)
{
    FReabriu = false;
    const CURLcode r = FSessao->Executar();
    curl_easy_setopt(FSessao->Handle(), CURLOPT_QUOTE, nullptr);
    if (FReabriu)
        throw EzErro(QStringLiteral("A conexão com o servidor FTP caiu."));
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
    if (!eu->FEnviando || !eu->AoProgredir)
        return 0;
    try {
        eu->AoProgredir(_AEnviado);
    } catch (...) {
        eu->FSessao->GuardarExcecao(std::current_exception());
        return 1;
    }
    return 0;
}
