/*
 * Turns each storage operation into one signed HTTP request and reads the answer back from its
 * status, headers and XML body. The public operations go through Pedir, which opens its own curl
 * session, hashes the body, runs the transfer and throws EzFalhaS3 on a curl error or a status
 * outside 2xx. No connection state survives between calls; only the destination, the credentials
 * and the progress callback do. A multipart upload needs its order kept by the caller: start it,
 * send the parts with the returned id, then conclude with their ETags or abort.
 */
#include "backup/envio/zClienteS3.h"

#include "backup/envio/zSessaoCurl.h"

#include <QCryptographicHash>
#include <cstring>

namespace {

// The Z is literal text, not a conversion, so a date must be in UTC before it is formatted; 15:00
// at -03:00 has to come out as 18:00:00.000Z.
const QString FormatoDataS3 = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ");

// Owns the header list, so it is freed on the normal return of Pedir and on each of its throws
// alike.
struct TzListaCurl
{
    curl_slist *Lista = nullptr;
    ~TzListaCurl() { curl_slist_free_all(Lista); }
};

// O corpo que vai, lido pelo libcurl aos pedaços.
struct TzCorpo
{
    const QByteArray *Dados = nullptr;
    qsizetype Posicao = 0;
};

// Copies the smaller of the buffer and what is left, then advances the position. A 100000-byte
// body read through a 65536-byte buffer gives 65536, then 34464, then 0, and that 0 tells libcurl
// the body has ended.
size_t LerCorpo(char *_ABuffer, size_t _ATamanho, size_t _AQuantidade, void *_ACorpo)
{
    auto *c = static_cast<TzCorpo *>(_ACorpo);
    const size_t n = std::min(_ATamanho * _AQuantidade, size_t(c->Dados->size() - c->Posicao));
    std::memcpy(_ABuffer, c->Dados->constData() + c->Posicao, n);
    c->Posicao += qsizetype(n);
    return n;
}

// Called once per received piece, hence the append. Returning anything but the full count would
// make libcurl abort the transfer with a write error.
size_t GuardarCorpo(char *_ABuffer, size_t _ATamanho, size_t _AQuantidade, void *_ADestino)
{
    static_cast<QByteArray *>(_ADestino)->append(_ABuffer, qsizetype(_ATamanho * _AQuantidade));
    return _ATamanho * _AQuantidade;
}

// Receives one header line per call. Names are stored in lowercase because servers vary the case
// and the lookups use keys such as "etag"; a repeated header keeps its last value.
size_t GuardarCabecalho(char *_ABuffer, size_t _ATamanho, size_t _AQuantidade, void *_ADestino)
{
    auto *cabecalhos = static_cast<QHash<QByteArray, QByteArray> *>(_ADestino);
    const QByteArray linha = QByteArray(_ABuffer, qsizetype(_ATamanho * _AQuantidade)).trimmed();
    // Um "100 Continue" antes da resposta de verdade: só valem os cabeçalhos da última.
    if (linha.startsWith("HTTP/"))
        cabecalhos->clear();
    // Splits at the first colon only, so dates keep the colons of their time. The status line
    // "HTTP/1.1 200 OK" and the blank line that ends the headers have none and are skipped.
    const qsizetype doisPontos = linha.indexOf(':');
    if (doisPontos > 0)
        cabecalhos->insert(linha.left(doisPontos).trimmed().toLower(), linha.mid(doisPontos + 1).trimmed());
    return _ATamanho * _AQuantidade;
}

// Points at objects that Pedir keeps alive, so it is valid only while that request runs.
struct TzProgresso
{
    TzSessaoCurl *Sessao;
    const std::function<void(int64_t)> *Evento;
};

// A C++ exception must not cross libcurl's C frames. It is stored in the session instead, and the
// nonzero return makes libcurl stop the transfer.
int AoTransferir(void *_AProgresso, curl_off_t, curl_off_t, curl_off_t, curl_off_t _AEnviado)
{
    auto *p = static_cast<TzProgresso *>(_AProgresso);
    // The callback is optional, and calling an empty std::function would throw; 0 lets the
    // transfer go on.
    if (!*p->Evento)
        return 0;
    try {
        (*p->Evento)(_AEnviado);
    } catch (...) {
        p->Sessao->GuardarExcecao(std::current_exception());
        return 1;
    }
    return 0;
}

QString DataS3(const QDateTime &_AData) { return _AData.toUTC().toString(FormatoDataS3); }

} // namespace

// An invalid date means no lock and gives an empty list, so callers can pass the result on without
// testing it.
QList<QByteArray> CabecalhosTravaS3(const TzTravaS3 &_ATrava)
{
    if (!_ATrava.Ate.isValid())
        return {};
    return {"x-amz-object-lock-mode: " + _ATrava.Modo.toLatin1(),
            "x-amz-object-lock-retain-until-date: " + DataS3(_ATrava.Ate).toLatin1()};
}

TzClienteS3::TzClienteS3(const TzDestinoS3 &_ADestino, const QString &_AChaveAcesso, const QString &_ASegredo)
    : FDestino(_ADestino), FChave(_AChaveAcesso.toUtf8()), FSegredo(_ASegredo.toUtf8())
{}

// Everything lent to libcurl by pointer (header list, body, response, progress) is a local or a
// parameter here, and so outlives the transfer. The session is declared first and is therefore
// destroyed last.
TzClienteS3::TzResposta TzClienteS3::Pedir(const char *_AMetodo, const QString &_AChave,
                                           const QList<QPair<QString, QString>> &_AConsulta, const QByteArray &_ACorpo,
                                           const QList<QByteArray> &_ACabecalhos)
{
    TzSessaoCurl s;
    CURL *c = s.Handle();
    s.DefinirServidor(FDestino.Host, FDestino.Porta);
    s.DefinirLogin(QString::fromUtf8(FChave), QString::fromUtf8(FSegredo));
    // The form is provider, provider, region, service: region us-east-1 gives
    // "aws:amz:us-east-1:s3".
    const QByteArray assinatura = "aws:amz:" + FDestino.Regiao.toLatin1() + ":s3";
    curl_easy_setopt(c, CURLOPT_AWS_SIGV4, assinatura.constData());
    const QByteArray url = FDestino.Url(_AChave, _AConsulta);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // The signature covers the host, so a redirected request would no longer match it. A 3xx
    // therefore comes back as a status outside 2xx and is thrown below.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);

    // O corpo vai assinado pelo seu SHA-256 e com o MD5: um byte trocado no caminho é recusado.
    TzListaCurl cabecalhos;
    // Computed for an empty body too: GET, HEAD and DELETE also carry the hash, that of zero
    // bytes.
    const QByteArray sha = QCryptographicHash::hash(_ACorpo, QCryptographicHash::Sha256).toHex();
    cabecalhos.Lista = curl_slist_append(cabecalhos.Lista, ("x-amz-content-sha256: " + sha).constData());
    if (!_ACorpo.isEmpty()) {
        // Content-MD5 takes the base64 of the 16 raw bytes (24 characters), not the hexadecimal
        // form used for the SHA-256.
        const QByteArray md5 = QCryptographicHash::hash(_ACorpo, QCryptographicHash::Md5).toBase64();
        cabecalhos.Lista = curl_slist_append(cabecalhos.Lista, ("Content-MD5: " + md5).constData());
    }
    // Sem "Expect:" vazio para tirar o 100-continue: a assinatura do libcurl 7.88 o incluiria
    // (vazio) sem que ele saia, e o servidor recusa a assinatura.
    for (const QByteArray &h : _ACabecalhos)
        cabecalhos.Lista = curl_slist_append(cabecalhos.Lista, h.constData());
    // libcurl keeps the pointer and does not copy the list, so it must stay alive until the
    // transfer ends.
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, cabecalhos.Lista);

    TzCorpo corpo{&_ACorpo, 0};
    const QByteArray metodo(_AMetodo);
    if (metodo == "PUT") {
        curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(c, CURLOPT_READFUNCTION, &LerCorpo);
        curl_easy_setopt(c, CURLOPT_READDATA, &corpo);
        // With the size known, libcurl sends a Content-Length rather than a chunked body; it is
        // set for zero bytes too.
        curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(_ACorpo.size()));
    } else if (metodo == "POST") {
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        // POSTFIELDS is not copied either, and the explicit size below keeps libcurl from
        // measuring the body with strlen.
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, _ACorpo.constData());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(_ACorpo.size()));
    } else if (metodo == "HEAD") {
        // Without this libcurl would wait for the body that the Content-Length of a HEAD answer
        // announces but never sends.
        curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    } else if (metodo != "GET") {
        // DELETE comes through here. This branch sends no body, though the hashes above would
        // describe one, so its callers must pass it empty.
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, _AMetodo);
    }
    TzResposta r;
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &GuardarCorpo);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &r.Corpo);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &GuardarCabecalho);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &r.Cabecalhos);
    TzProgresso progresso{&s, &AoProgredir};
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &AoTransferir);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &progresso);
    // libcurl calls the progress function only when NOPROGRESS is 0.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);

    TzFalhaS3 f;
    f.Destino = FDestino.Descricao();
    f.Resultado = s.Executar();
    if (f.Resultado != CURLE_OK) {
        // Falhar is called for the text of its EzErro, which goes into the S3 failure; an
        // exception of another type leaves Pedir unchanged.
        try {
            s.Falhar(f.Resultado);
        } catch (const EzErro &e) {
            f.TextoCurl = e.Mensagem();
        }
        throw EzFalhaS3(f);
    }
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.Status);
    if (r.Status >= 200 && r.Status < 300)
        return r;
    f.Status = r.Status;
    // A HEAD answer has no body, so its failures carry no code and must be told apart by the
    // status.
    f.Codigo = CampoXmlS3(r.Corpo, QStringLiteral("Code"));
    throw EzFalhaS3(f);
}

// A 404 is an answer here, not an error: it returns Existe false with the other fields at their
// defaults. Other failures are rethrown.
TzCabecaS3 TzClienteS3::Cabeca(const QString &_AChave, const QString &_AVersao)
{
    TzCabecaS3 c;
    TzResposta r;
    QList<QPair<QString, QString>> consulta;
    if (!_AVersao.isEmpty())
        consulta.append({QStringLiteral("versionId"), _AVersao});
    try {
        r = Pedir("HEAD", _AChave, consulta);
    } catch (const EzFalhaS3 &e) {
        if (e.Falha().Status == 404)
            return c;
        throw;
    }
    c.Existe = true;
    bool ok = false;
    // A missing or unreadable length becomes -1, which keeps it distinct from an empty object,
    // whose size is 0.
    c.Tamanho = r.Cabecalhos.value("content-length").toLongLong(&ok);
    if (!ok)
        c.Tamanho = -1;
    c.ETag = ETagSemAspas(QString::fromLatin1(r.Cabecalhos.value("etag")));
    c.Versao = QString::fromLatin1(r.Cabecalhos.value("x-amz-version-id"));
    c.TravadoAte = QDateTime::fromString(QString::fromLatin1(r.Cabecalhos.value("x-amz-object-lock-retain-until-date")),
                                         Qt::ISODateWithMs);
    return c;
}

TzGravadoS3 TzClienteS3::Colocar(const QString &_AChave, const QByteArray &_ADados, const TzTravaS3 &_ATrava)
{
    const TzResposta r = Pedir("PUT", _AChave, {}, _ADados, CabecalhosTravaS3(_ATrava));
    return {ETagSemAspas(QString::fromLatin1(r.Cabecalhos.value("etag"))),
            QString::fromLatin1(r.Cabecalhos.value("x-amz-version-id"))};
}

// The lock is declared here, at the start, because the parts and the conclusion send no lock
// headers.
QString TzClienteS3::IniciarMultipart(const QString &_AChave, const TzTravaS3 &_ATrava)
{
    const TzResposta r = Pedir("POST", _AChave, {{QStringLiteral("uploads"), {}}}, {}, CabecalhosTravaS3(_ATrava));
    const QString id = CampoXmlS3(r.Corpo, QStringLiteral("UploadId"));
    if (id.isEmpty())
        throw EzErro(QStringLiteral("O servidor S3 (%1) não deu o número do envio em partes de %2.")
                         .arg(FDestino.Descricao(), _AChave));
    return id;
}

// _ANumero counts from 1, and the returned ETag must go into position _ANumero - 1 of the list
// given to ConcluirMultipart.
QString TzClienteS3::EnviarParte(const QString &_AChave, const QString &_AId, int _ANumero, const QByteArray &_ADados)
{
    const TzResposta r =
        Pedir("PUT", _AChave,
              {{QStringLiteral("partNumber"), QString::number(_ANumero)}, {QStringLiteral("uploadId"), _AId}}, _ADados);
    return ETagSemAspas(QString::fromLatin1(r.Cabecalhos.value("etag")));
}

TzGravadoS3 TzClienteS3::ConcluirMultipart(const QString &_AChave, const QString &_AId, const QStringList &_AETags)
{
    QByteArray xml = "<CompleteMultipartUpload>";
    // The part number comes from the position in the list, so ETags at indexes 0, 1 and 2 are sent
    // as parts 1, 2 and 3. The quotes removed by EnviarParte are put back.
    for (qsizetype i = 0; i < _AETags.size(); ++i)
        xml += "<Part><PartNumber>" + QByteArray::number(i + 1) + "</PartNumber><ETag>\"" + _AETags[i].toLatin1()
               + "\"</ETag></Part>";
    xml += "</CompleteMultipartUpload>";
    const TzResposta r = Pedir("POST", _AChave, {{QStringLiteral("uploadId"), _AId}}, xml);
    // O S3 pode responder 200 e trazer um <Error> no corpo (a conclusão falhou no meio).
    const QString erro = CampoXmlS3(r.Corpo, QStringLiteral("Code"));
    if (!erro.isEmpty()) {
        TzFalhaS3 f;
        f.Destino = FDestino.Descricao();
        // The HTTP status was a success, so a server error status is set in its place; otherwise
        // the failure would carry a 200.
        f.Status = 500;
        f.Codigo = erro;
        throw EzFalhaS3(f);
    }
    // The final ETag is read from the XML body, unlike in Colocar, which takes it from the header.
    return {ETagSemAspas(CampoXmlS3(r.Corpo, QStringLiteral("ETag"))),
            QString::fromLatin1(r.Cabecalhos.value("x-amz-version-id"))};
}

void TzClienteS3::AbortarMultipart(const QString &_AChave, const QString &_AId)
{
    Pedir("DELETE", _AChave, {{QStringLiteral("uploadId"), _AId}});
}

// Follows the server's markers page by page. The limit of 1000 pages ends the loop even if the
// server keeps reporting more; what was gathered until then is returned.
QList<TzUploadS3> TzClienteS3::ListarMultipart(const QString &_APrefixo)
{
    QList<TzUploadS3> r;
    QString chave, id;
    for (int pagina = 0; pagina < 1000; ++pagina) {
        QList<QPair<QString, QString>> consulta{{QStringLiteral("uploads"), {}}, {QStringLiteral("prefix"), _APrefixo}};
        if (!chave.isEmpty())
            consulta += {{QStringLiteral("key-marker"), chave}, {QStringLiteral("upload-id-marker"), id}};
        const TzPaginaUploadsS3 p = LerUploadsS3(Pedir("GET", {}, consulta).Corpo);
        r += p.Uploads;
        // Without a next key the following request would carry no markers and fetch the first page
        // again.
        if (!p.Truncada || p.ProximaChave.isEmpty())
            break;
        chave = p.ProximaChave;
        id = p.ProximoId;
    }
    return r;
}

// Unlike CabecalhosTravaS3, this does not test the date: Ate must be valid, or the XML goes out
// with an empty one.
void TzClienteS3::Travar(const QString &_AChave, const QString &_AVersao, const TzTravaS3 &_ATrava)
{
    QList<QPair<QString, QString>> consulta{{QStringLiteral("retention"), {}}};
    if (!_AVersao.isEmpty())
        consulta.append({QStringLiteral("versionId"), _AVersao});
    const QByteArray xml = "<Retention><Mode>" + _ATrava.Modo.toLatin1() + "</Mode><RetainUntilDate>"
                           + DataS3(_ATrava.Ate).toLatin1() + "</RetainUntilDate></Retention>";
    Pedir("PUT", _AChave, consulta, xml);
}

// Only the code for a missing lock configuration counts as "no". Network or permission failures
// are rethrown, so false is never the result of a failed query.
bool TzClienteS3::ComObjectLock()
{
    try {
        const TzResposta r = Pedir("GET", {}, {{QStringLiteral("object-lock"), {}}});
        return CampoXmlS3(r.Corpo, QStringLiteral("ObjectLockEnabled")) == QLatin1String("Enabled");
    } catch (const EzFalhaS3 &e) {
        if (e.Falha().Codigo == QLatin1String("ObjectLockConfigurationNotFoundError"))
            return false;
        throw;
    }
}

void TzClienteS3::Apagar(const QString &_AChave, const QString &_AVersao)
{
    QList<QPair<QString, QString>> consulta;
    if (!_AVersao.isEmpty())
        consulta.append({QStringLiteral("versionId"), _AVersao});
    Pedir("DELETE", _AChave, consulta);
}
