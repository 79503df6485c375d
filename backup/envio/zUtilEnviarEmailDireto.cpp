/*
 * Sends a text and its attachments by SMTP, spread over as many messages as DistribuirAnexos
 * gives. Addresses, content type and attachments are settled before the session is created, so an
 * error in them comes before the server is contacted. A single session then carries the messages
 * in turn: login and envelope are set once, while headers and MIME parts are rebuilt for each.
 * Files marked as pieces are deleted only after the last message has gone, because libcurl reads
 * them during the transfer.
 */
#include "backup/envio/zUtilEnviarEmailDireto.h"

#include "backup/envio/zAnexosEmail.h"
#include "backup/envio/zEnderecoServidor.h"
#include "backup/envio/zMimeEmail.h"
#include "backup/envio/zMimeEmailDobra.h"
#include "backup/envio/zMimeEmailParametros.h"
#include "backup/envio/zSessaoCurl.h"
#include "backup/execucao/zFalhaArquivo.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct TzListaCurl
{
    curl_slist *Lista = nullptr;
    ~TzListaCurl() { curl_slist_free_all(Lista); }
    void Acrescentar(const QByteArray &_ATexto)
    {
        ConferirLinhasCabecalho(_ATexto);
        // curl_slist_append copies the text. On failure it returns null and leaves the old list
        // intact, so Lista changes only on success and the destructor still frees what was built.
        curl_slist *n = curl_slist_append(Lista, _ATexto.constData());
        if (!n)
            throw EzErro(QStringLiteral("Sem memória para montar a mensagem."));
        Lista = n;
    }
};

// libcurl does not free a structure given through CURLOPT_MIMEPOST. This owner does, at the end of
// each message and before the session closes the handle.
struct TzMime
{
    curl_mime *Mime = nullptr;
    explicit TzMime(CURL *_ACurl) : Mime(curl_mime_init(_ACurl)) {}
    ~TzMime() { curl_mime_free(Mime); }
};

// O arquivo precisa estar legível ao montar a mensagem: senão a falha é dele, com o motivo.
void ExigirLegivel(const QString &_ACaminho)
{
    const QByteArray n = QFile::encodeName(_ACaminho);
    struct stat st
    {
    };
    if (::stat(n.constData(), &st) != 0 || ::access(n.constData(), R_OK) != 0)
        throw EzErro(TextoFalhaAbrirArquivo(_ACaminho));
    // A directory can pass the read test above, so the kind is checked too. stat succeeded and
    // left no reason in errno, so one is set before the text is built.
    if (!S_ISREG(st.st_mode)) {
        errno = EISDIR;
        throw EzErro(TextoFalhaAbrirArquivo(_ACaminho));
    }
}

void ConferirMime(CURLcode _AResultado)
{
    if (_AResultado != CURLE_OK)
        throw EzErro(QString::fromUtf8(curl_easy_strerror(_AResultado)));
}

QByteArray TipoDoTexto(const QString &_ATipo)
{
    // A blank type becomes "text/plain; charset=UTF-8" and "text/html" becomes "text/html;
    // charset=UTF-8"; a type that already mentions a charset is kept as given.
    const QString t = _ATipo.trimmed().isEmpty() ? QStringLiteral("text/plain") : _ATipo.trimmed();
    if (!TextoDeUmaLinha(t))
        throw EzErro(QStringLiteral("Tipo de conteúdo inválido."));
    return t.contains(QStringLiteral("charset"), Qt::CaseInsensitive) ? t.toUtf8() : t.toUtf8() + "; charset=UTF-8";
}

void AdicionarTexto(curl_mime *_AMime, const QString &_ACorpo, const QByteArray &_ATipo)
{
    curl_mimepart *p = curl_mime_addpart(_AMime);
    const QByteArray corpo = _ACorpo.toUtf8();
    // libcurl copies these bytes, so the local buffer may go away before the message is sent.
    ConferirMime(curl_mime_data(p, corpo.constData(), size_t(corpo.size())));
    ConferirMime(curl_mime_type(p, _ATipo.constData()));
    ConferirMime(curl_mime_encoder(p, "quoted-printable"));
}

void AdicionarArquivo(curl_mime *_AMime, const TzAnexoEmail &_AAnexo)
{
    ExigirLegivel(_AAnexo.Caminho);
    const QString nome = QFileInfo(_AAnexo.Caminho).fileName();
    curl_mimepart *p = curl_mime_addpart(_AMime);
    // Only the path is kept here; the contents are read while the message is being sent, so the
    // file must stay in place until then.
    ConferirMime(curl_mime_filedata(p, QFile::encodeName(_AAnexo.Caminho).constData()));
    // O curl escreve "Content-Type: " e o tipo como é dado: o tipo já vem dobrado com o nome.
    static const QByteArray ct = "Content-Type";
    // Cuts the 14 characters of "Content-Type: " from the front, since libcurl writes them itself.
    const QByteArray tipo = CabecalhoComParametros(ct, "application/octet-stream", {{"name", nome}}).mid(ct.size() + 2);
    ConferirMime(curl_mime_type(p, tipo.constData()));
    ConferirMime(curl_mime_encoder(p, "base64"));
    const QByteArray disposicao = CabecalhoComParametros("Content-Disposition", "attachment", {{"filename", nome}});
    ConferirLinhasCabecalho(disposicao);
    curl_slist *cab = curl_slist_append(nullptr, disposicao.constData());
    if (!cab)
        throw EzErro(QStringLiteral("Sem memória para montar a mensagem."));
    // The 1 hands the list to the part, which frees it along with the MIME structure. This
    // Content-Disposition replaces the one libcurl would generate from the file name.
    ConferirMime(curl_mime_headers(p, cab, 1));
}

} // namespace

void EnviarEmailDireto(const QString &_AServidor, const QString &_AUsuario, const QString &_ASenha,
                       const QString &_ARemetente, const QString &_APara, const QString &_ACopiaOculta,
                       const QString &_ACopia, const QString &_AResponderPara, const QString &_AAssunto,
                       const QString &_ACorpo, const QString &_AAnexos, const QString &_ATipoConteudo,
                       int64_t _ATamanhoPeca)
{
    QList<TzEnderecoEmail> para = ListaEnderecosEmail(_APara);
    QList<TzEnderecoEmail> oculta = ListaEnderecosEmail(_ACopiaOculta);
    QList<TzEnderecoEmail> copia = ListaEnderecosEmail(_ACopia);
    // Without a To address the blind copies take its place, and failing those the Cc ones. The
    // swap empties the source list, so nobody is in the envelope twice because of it, and the
    // promoted addresses appear in the To header.
    if (para.isEmpty())
        para.swap(oculta);
    if (para.isEmpty())
        para.swap(copia);
    // No recipient at all is not an error: nothing is sent and no attachment is prepared.
    if (para.isEmpty())
        return;
    const QList<TzEnderecoEmail> responder = ListaEnderecosEmail(_AResponderPara);
    // Um remetente só: "From" com duas caixas e sem "Sender" é recusado por muitos servidores.
    QList<TzEnderecoEmail> remetente = ListaEnderecosEmail(_ARemetente);
    if (remetente.size() > 1)
        remetente.resize(1);
    const QByteArray tipoTexto = TipoDoTexto(_ATipoConteudo);

    const QList<TzAnexoEmail> anexos = MontarAnexos(_AAnexos, _ATamanhoPeca);
    QString corpo = _ACorpo;
    // The same text, with the count and total size of all the attachments, goes in each message.
    if (!anexos.isEmpty())
        corpo = CorpoComAnexos(_ACorpo, anexos.size(), TamanhoTotalAnexos(anexos), QLocale::system().groupSeparator());

    const TzEnderecoServidor endereco = SepararHostPorta(_AServidor, 25);
    TzSessaoCurl sessao;
    CURL *c = sessao.Handle();
    // 465 é TLS desde o começo; nas outras, STARTTLS, exigido quando há senha.
    const bool tlsImplicito = endereco.Porta == PortaSMTPComTLS;
    // O caminho da URL é o nome que o curl manda no EHLO (sem ele, "localhost").
    const QByteArray maquina = NomeMaquinaEmail();
    const QByteArray url = UrlServidor(tlsImplicito ? "smtps" : "smtp", endereco.Host, endereco.Porta,
                                       QLatin1Char('/') + QString::fromLatin1(maquina));
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    sessao.DefinirServidor(endereco.Host, endereco.Porta);
    if (!tlsImplicito)
        sessao.PedirTLS();
    // Without a user the password is ignored and the session counts as having none, so a server
    // that offers no TLS is used in plain text.
    if (!_AUsuario.isEmpty())
        sessao.DefinirLogin(_AUsuario, _ASenha);
    const QByteArray de = remetente.isEmpty() ? QByteArray() : '<' + remetente.first().Endereco.toUtf8() + '>';
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, de.constData());
    TzListaCurl envelope;
    // Blind copies enter only this envelope; no header built below names them.
    for (const QList<TzEnderecoEmail> *lista : {&para, &copia, &oculta})
        for (const TzEnderecoEmail &e : *lista)
            envelope.Acrescentar('<' + e.Endereco.toUtf8() + '>');
    // libcurl keeps the pointer, not a copy, so the envelope has to outlive every Executar in the
    // loop.
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, envelope.Lista);

    // Each inner list holds positions in anexos, and each message gets its own date and
    // Message-ID.
    for (const QList<qsizetype> &mensagem : DistribuirAnexos(anexos, _ATamanhoPeca)) {
        TzListaCurl cab;
        cab.Acrescentar("Date: " + DataEmail(QDateTime::currentDateTime()));
        cab.Acrescentar("Message-ID: " + NovoMessageId(maquina));
        cab.Acrescentar(CabecalhoEnderecos("From", remetente));
        cab.Acrescentar(CabecalhoEnderecos("To", para));
        if (!copia.isEmpty())
            cab.Acrescentar(CabecalhoEnderecos("Cc", copia));
        if (!responder.isEmpty())
            cab.Acrescentar(CabecalhoEnderecos("Reply-To", responder));
        cab.Acrescentar(CabecalhoTexto("Subject", _AAssunto));
        TzMime mime(c);
        AdicionarTexto(mime.Mime, corpo, tipoTexto);
        for (const qsizetype i : mensagem)
            AdicionarArquivo(mime.Mime, anexos[i]);
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, cab.Lista);
        curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.Mime);
        const CURLcode r = sessao.Executar();
        // The handle must let go of both structures before they are freed at the end of this turn.
        curl_easy_setopt(c, CURLOPT_MIMEPOST, nullptr);
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, nullptr);
        // The first failure ends the sending; messages already accepted by the server stay sent.
        if (r != CURLE_OK)
            sessao.Falhar(r);
    }

    // Attachments not marked as pieces are left on disk.
    for (const TzAnexoEmail &a : anexos)
        if (a.Peca)
            QFile::remove(a.Caminho);
}
