/*
 * Keeps one SFTP session open over libcurl and runs folder, file and listing operations on it.
 * Conectar must come first; EntrarNaPasta or AbrirPasta then chooses the current folder, and file
 * names are relative to it. That folder is held in two forms, FPasta for URLs and FPastaComandos
 * for command lines, and the two must change together. Commands, listings and uploads all finish
 * in Executar, which turns a curl error into an exception. The static callbacks get the object by
 * pointer and leave exceptions in the session, since they run inside libcurl.
 */
#include "backup/envio/zClienteSFTP.h"

#include "backup/envio/zFalhaPassageira.h"
#include "backup/envio/zSessaoCurl.h"
#include "backup/envio/zTransferenciaCurl.h"
#include "backup/execucao/zFalhaArquivo.h"
#include "platform/zConfiguracoes.h"
#include "shared/zUtilArquivos.h"

#include <QFile>
#include <cstdio>

namespace {

// ECDSA stays generic because libcurl's key type does not tell the curve; an unlisted type gives
// an empty name.
QString TipoChave(curl_khtype _ATipo)
{
    switch (_ATipo) {
    case CURLKHTYPE_RSA:
        return QStringLiteral("ssh-rsa");
    case CURLKHTYPE_DSS:
        return QStringLiteral("ssh-dss");
    case CURLKHTYPE_ECDSA:
        return QStringLiteral("ecdsa");
    case CURLKHTYPE_ED25519:
        return QStringLiteral("ssh-ed25519");
    default:
        return {};
    }
}

} // namespace

// Quotes a path for a libcurl command line, where a blank would otherwise end the argument.
// Backslashes are doubled first: done last, that step would also double those added before the
// quotes. A name a"b becomes "a\"b".
QByteArray CaminhoComandoSFTP(const QString &_ACaminho)
{
    QByteArray r = _ACaminho.toUtf8();
    r.replace('\\', "\\\\").replace('"', "\\\"").replace('\'', "\\'");
    return '"' + r + '"';
}

// Builds the folder part of the URL, ending in a slash. {"", "dados", "x"} gives /dados/x/,
// {"dados"} gives /~/dados/ and an empty list gives /~/, the home folder. Empty levels in the
// middle are dropped.
QString PastaSFTP(const QStringList &_ANiveis)
{
    QStringList niveis = _ANiveis;
    // "/" no começo (primeiro nível vazio): a partir da raiz do servidor; senão, da casa.
    const bool absoluta = !niveis.isEmpty() && niveis.constFirst().isEmpty();
    niveis.removeAll(QString());
    QString r = absoluta ? QStringLiteral("/") : QStringLiteral("/~/");
    for (const QString &n : niveis)
        r += n + QLatin1Char('/');
    return r;
}

// The /~/ prefix is a URL convention that command paths do not share, so it is cut and the path
// stays relative to the home folder: /~/dados/ becomes dados/, and the home itself becomes empty.
QString PastaComandosSFTP(const QStringList &_ANiveis)
{
    const QString url = PastaSFTP(_ANiveis);
    return url.startsWith(QLatin1String("/~/")) ? url.mid(3) : url;
}

// Finds the size of a regular file in ls-style lines. In "-rw------- 1 u g 2048 Mar 3 10:15 a
// b.zip" field 4, counting from 0, is 2048 and the name is "a b.zip". Folders and links do not
// start with '-' and are passed over.
std::optional<int64_t> TamanhoNaListagem(const QList<QByteArray> &_ALinhas, const QString &_ANome)
{
    const QByteArray nome = _ANome.toUtf8();
    for (const QByteArray &linha : _ALinhas) {
        if (!linha.startsWith('-'))
            continue;
        // Oito campos (modo, ligações, dono, grupo, tamanho, mês, dia, hora) e o nome, inteiro,
        // com os brancos que tiver.
        QList<QByteArray> campos;
        qsizetype i = 0;
        while (campos.size() < 8 && i < linha.size()) {
            while (i < linha.size() && linha[i] == ' ')
                ++i;
            const qsizetype inicio = i;
            while (i < linha.size() && linha[i] != ' ')
                ++i;
            campos << linha.mid(inicio, i - inicio);
        }
        // After the eighth field, i stands on the blank that follows it. Just that one blank is
        // skipped, so a name that itself begins with a blank still matches.
        if (campos.size() < 8 || i >= linha.size() || linha.mid(i + 1) != nome)
            continue;
        bool ok = false;
        const int64_t n = campos[4].toLongLong(&ok);
        if (ok)
            return n;
    }
    return std::nullopt;
}

TzClienteSFTP::TzClienteSFTP() = default;
TzClienteSFTP::~TzClienteSFTP() = default;

QByteArray TzClienteSFTP::Url(const QString &_ACaminho) const { return UrlServidor("sftp", Host, Porta, _ACaminho); }

// For command lines only; transfers and listings build their address from FPasta through Url.
QString TzClienteSFTP::Caminho(const QString &_ANome) const { return FPastaComandos + _ANome; }

void TzClienteSFTP::Desconectar() { FSessao.reset(); }

// Prepares a new session and runs a request without a body, so that the host key check and the
// login happen here and not at the first operation. A previous session is dropped first.
void TzClienteSFTP::Conectar()
{
    Desconectar();
    auto s = std::make_unique<TzSessaoCurl>();
    CURL *c = s->Handle();
    s->DefinirServidor(Host, Porta);
    // Kept in a member because AoConferirChave names this file in its messages.
    FHostsConhecidos = ArquivoHostsConhecidosEmUso();
    const QByteArray hosts = QFile::encodeName(FHostsConhecidos);
    curl_easy_setopt(c, CURLOPT_SSH_KNOWNHOSTS, hosts.constData());
    curl_easy_setopt(c, CURLOPT_SSH_KEYFUNCTION, &TzClienteSFTP::AoConferirChave);
    curl_easy_setopt(c, CURLOPT_SSH_KEYDATA, this);
    const QString chave = zConfiguracoes::ArquivoChaveSSH();
    // Without a key file only the password is offered. With one, an empty password leaves the key
    // alone, and a filled one allows both methods.
    long tipos = CURLSSH_AUTH_PASSWORD;
    if (!chave.isEmpty()) {
        const QByteArray arquivo = QFile::encodeName(chave);
        const QByteArray frase = zConfiguracoes::SenhaChaveSSH().toUtf8();
        curl_easy_setopt(c, CURLOPT_SSH_PRIVATE_KEYFILE, arquivo.constData());
        // Sem o arquivo público: o libssh2 o tira da chave privada.
        curl_easy_setopt(c, CURLOPT_SSH_PUBLIC_KEYFILE, "");
        curl_easy_setopt(c, CURLOPT_KEYPASSWD, frase.constData());
        tipos = Senha.isEmpty() ? CURLSSH_AUTH_PUBLICKEY : (CURLSSH_AUTH_PUBLICKEY | CURLSSH_AUTH_PASSWORD);
    }
    curl_easy_setopt(c, CURLOPT_SSH_AUTH_TYPES, tipos);
    s->DefinirLogin(Usuario, Senha);
    // Octal modes: files and folders created through this session are open to their owner only.
    curl_easy_setopt(c, CURLOPT_NEW_FILE_PERMS, 0600L);
    curl_easy_setopt(c, CURLOPT_NEW_DIRECTORY_PERMS, 0700L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &TzClienteSFTP::AoTransferir);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    const QByteArray url = Url(QStringLiteral("/~/"));
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    // The session must be in FSessao before Executar, which uses it, as do the callbacks that run
    // meanwhile. The handle c stays valid, since only ownership moves.
    FSessao = std::move(s);
    FPasta = QStringLiteral("/~/");
    FPastaComandos.clear();
    try {
        Executar();
    } catch (...) {
        // A session that failed to log in is discarded, so later calls report "not connected"
        // instead of using it.
        FSessao.reset();
        throw;
    }
}

void TzClienteSFTP::Executar()
{
    const CURLcode r = FSessao->Executar();
    // Cleared before the result is tested, so on failure too. The list belongs to Comandos and
    // dies with it; left in the handle, it would be read again by the next transfer.
    curl_easy_setopt(FSessao->Handle(), CURLOPT_QUOTE, nullptr);
    if (r != CURLE_OK)
        FSessao->Falhar(r);
}

// Runs the lines in order in one request. A refused line ends it with an error, unless it starts
// with "*".
void TzClienteSFTP::Comandos(const QList<QByteArray> &_ALinhas)
{
    if (!FSessao)
        throw EzErro(QStringLiteral("Não conectado ao servidor SFTP."));
    CURL *c = FSessao->Handle();
    const TzListaCurl lista(_ALinhas);
    const QByteArray url = Url(FPasta);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    // The handle keeps its options between requests, so the upload mode of an earlier Armazenar
    // has to be switched off.
    curl_easy_setopt(c, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(c, CURLOPT_QUOTE, lista.Lista);
    Executar();
}

// The short form asks for names alone; the long one brings the lines that TamanhoNaListagem reads.
QList<QByteArray> TzClienteSFTP::Listar(bool _ALonga)
{
    if (!FSessao)
        throw EzErro(QStringLiteral("Não conectado ao servidor SFTP."));
    return ReceberListagemCurl(FSessao->Handle(), Url(FPasta), !_ALonga, [this] { Executar(); });
}

void TzClienteSFTP::EntrarNaPasta(const QStringList &_ANiveis)
{
    // All levels are checked before the folder changes or a command is sent, so a name that throws
    // here leaves the current folder as it was.
    for (const QString &n : _ANiveis)
        ExigirNomeDeUmaLinha(n);
    // Cada nível criado em ordem ("*": o que já existe não é erro); a listagem diz se a pasta
    // final existe e se lê, com o motivo do servidor quando não.
    QList<QByteArray> linhas;
    // Starts from "/" when the first level is empty, otherwise from an empty relative path. {"",
    // "a", "b"} creates /a and then /a/b; {"a", "b"} creates a and then a/b.
    QString parcial = PastaComandosSFTP(_ANiveis.mid(0, _ANiveis.value(0).isEmpty() ? 1 : 0));
    for (const QString &n : _ANiveis) {
        if (n.isEmpty())
            continue;
        parcial += n + QLatin1Char('/');
        linhas << "*mkdir " + CaminhoComandoSFTP(parcial.chopped(1));
    }
    // Set before the commands because Comandos and Listar address FPasta. If one of them throws,
    // the new folder remains the current one.
    FPasta = PastaSFTP(_ANiveis);
    FPastaComandos = PastaComandosSFTP(_ANiveis);
    if (!linhas.isEmpty())
        Comandos(linhas);
    Listar(false);
}

// Creates nothing: the listing is made only for its error when the folder is missing or cannot be
// read.
void TzClienteSFTP::AbrirPasta(const QStringList &_ANiveis)
{
    for (const QString &n : _ANiveis)
        ExigirNomeDeUmaLinha(n);
    FPasta = PastaSFTP(_ANiveis);
    FPastaComandos = PastaComandosSFTP(_ANiveis);
    Listar(false);
}

void TzClienteSFTP::Armazenar(const QString &_ALocal, const QString &_ARemoto, bool _AContinuar)
{
    if (!FSessao)
        throw EzErro(QStringLiteral("Não conectado ao servidor SFTP."));
    ExigirNomeDeUmaLinha(_ARemoto);
    EnviarArquivoCurl(FSessao->Handle(), Url(FPasta + _ARemoto), _ALocal, _AContinuar, AoIniciarTransferencia,
                      FEnviando, [this] { Executar(); });
}

// Each call reads the whole folder listing. The result is -1 both when the file is absent and when
// its size cannot be read.
int64_t TzClienteSFTP::Tamanho(const QString &_ARemoto)
{
    ExigirNomeDeUmaLinha(_ARemoto);
    return TamanhoNaListagem(Listar(true), _ARemoto).value_or(-1);
}

void TzClienteSFTP::Renomear(const QString &_ADe, const QString &_APara)
{
    ExigirNomeDeUmaLinha(_ADe);
    ExigirNomeDeUmaLinha(_APara);
    // O rename do SFTP não substitui: o antigo sai antes ("*": pode não haver).
    Comandos({"*rm " + CaminhoComandoSFTP(Caminho(_APara)),
              "rename " + CaminhoComandoSFTP(Caminho(_ADe)) + ' ' + CaminhoComandoSFTP(Caminho(_APara))});
}

void TzClienteSFTP::Apagar(const QString &_ARemoto)
{
    ExigirNomeDeUmaLinha(_ARemoto);
    // No "*" here, so removing a file that does not exist is an error.
    Comandos({"rm " + CaminhoComandoSFTP(Caminho(_ARemoto))});
}

// Subfolders come along with the files, since a listing of names does not tell them apart.
QStringList TzClienteSFTP::ListarNomes()
{
    QStringList nomes;
    for (const QByteArray &l : Listar(false))
        if (l != "." && l != "..")
            nomes << QString::fromUtf8(l);
    return nomes;
}

// Accepts only a key that matches the known hosts file. An unknown key and a changed one are both
// rejected, each with its own text, and the exception is stored because it cannot be thrown
// through libcurl.
int TzClienteSFTP::AoConferirChave(CURL *, const curl_khkey *, const curl_khkey *_AEncontrada, curl_khmatch _ASituacao,
                                   void *_AEu)
{
    auto *eu = static_cast<TzClienteSFTP *>(_AEu);
    if (_ASituacao == CURLKHMATCH_OK)
        return CURLKHSTAT_FINE;
    TzChaveServidorSSH chave;
    if (_AEncontrada) {
        chave.Tipo = TipoChave(_AEncontrada->keytype);
        // libcurl gives the key as raw bytes when len is above zero, and as null-terminated base64
        // text when it is zero.
        chave.Bruta = _AEncontrada->len > 0 ? QByteArray(_AEncontrada->key, qsizetype(_AEncontrada->len))
                                            : QByteArray::fromBase64(QByteArray(_AEncontrada->key));
    }
    const QString texto = _ASituacao == CURLKHMATCH_MISMATCH
                              ? TextoChaveTrocada(eu->Host, eu->Porta, eu->FHostsConhecidos, chave)
                              : TextoChaveDesconhecida(eu->Host, eu->Porta, eu->FHostsConhecidos, chave);
    eu->FSessao->GuardarExcecao(std::make_exception_ptr(EzErro(texto)));
    return CURLKHSTAT_REJECT;
}

// Only the last counter, the bytes sent so far, is used; the return value tells libcurl whether to
// go on (0) or abort.
int TzClienteSFTP::AoTransferir(void *_AEu, int64_t, int64_t, int64_t, int64_t _AEnviado)
{
    auto *eu = static_cast<TzClienteSFTP *>(_AEu);
    return ProgressoEnvioCurl(*eu->FSessao, eu->FEnviando, eu->AoProgredir, _AEnviado);
}
