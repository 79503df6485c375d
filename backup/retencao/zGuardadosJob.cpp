/*
 * Keeps the list of files that a job's runs left at their destinations, as JSON in the user's
 * state folder, so that later runs know what they may remove. The file name comes from a hash of
 * the machine and the job path, and the same two values are written inside and compared on
 * reading. A run's entries are built by GuardadoGravado or GuardadoNaPasta, merged with the list
 * from LerGuardados by JuntarGuardados, and written back whole by GravarGuardados. Reading reports
 * trouble through Erro with an empty list, so a caller has to look at Erro before taking an empty
 * list to mean that nothing was recorded.
 */
#include "backup/retencao/zGuardadosJob.h"

#include "platform/zArquivoSeguro.h"
#include "platform/zEstadoUsuario.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSysInfo>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Whole seconds and no time zone: a date read back is local time with its milliseconds at zero.
const QString FormatoData = QStringLiteral("yyyy-MM-ddTHH:mm:ss");

// Tamanho goes out as text, like the device and the inode, because Guardado reads it with
// toString(): a JSON number there would come back as an empty string and the entry would be
// dropped.
QJsonObject Objeto(const TzGuardado &_AG)
{
    QJsonObject o{{QStringLiteral("data"), _AG.Data.toString(FormatoData)},
                  {QStringLiteral("local"), _AG.Local},
                  {QStringLiteral("nome"), _AG.Nome},
                  {QStringLiteral("dispositivo"), _AG.Dispositivo},
                  {QStringLiteral("inode"), _AG.Inode},
                  {QStringLiteral("tamanho"), QString::number(_AG.Tamanho)}};
    // Só no S3: os registros de pastas e do FTP ficam como eram.
    if (!_AG.Versao.isEmpty())
        o.insert(QStringLiteral("versao"), _AG.Versao);
    if (!_AG.ETag.isEmpty())
        o.insert(QStringLiteral("etag"), _AG.ETag);
    return o;
}

// Inverse of Objeto. An entry without a valid date, place, name or size gives nullopt; the other
// fields may be missing and then stay empty.
std::optional<TzGuardado> Guardado(const QJsonObject &_AO)
{
    TzGuardado g;
    g.Data = QDateTime::fromString(_AO.value(QStringLiteral("data")).toString(), FormatoData);
    g.Local = _AO.value(QStringLiteral("local")).toString();
    g.Nome = _AO.value(QStringLiteral("nome")).toString();
    g.Dispositivo = _AO.value(QStringLiteral("dispositivo")).toString();
    g.Inode = _AO.value(QStringLiteral("inode")).toString();
    g.Versao = _AO.value(QStringLiteral("versao")).toString();
    g.ETag = _AO.value(QStringLiteral("etag")).toString();
    bool ok = false;
    // "1024" gives 1024, while a missing or empty text leaves ok false and the entry is refused.
    g.Tamanho = _AO.value(QStringLiteral("tamanho")).toString().toLongLong(&ok);
    if (!g.Data.isValid() || g.Local.isEmpty() || g.Nome.isEmpty() || !ok)
        return std::nullopt;
    return g;
}

} // namespace

// The path is made absolute and loses its "." and "..", so "/a/../b/x" becomes "/b/x", but links
// are not resolved: the same job opened through a link has another identity, and so another
// record.
TzIdentidadeJob IdentidadeDoJob(const QString &_AArquivoJob)
{
    return {QDir::cleanPath(QFileInfo(_AArquivoJob).absoluteFilePath()), QSysInfo::machineHostName()};
}

// Device and inode become decimal text, the same form ApagarGuardado compares later. The two empty
// values at the end are Versao and ETag, which a local file does not have.
TzGuardado GuardadoGravado(const QDateTime &_AData, const QString &_ALocal, const QString &_ANome,
                           const zArquivoSeguro::TzGravado &_AGravado)
{
    return {_AData,
            _ALocal,
            _ANome,
            QString::number(_AGravado.Dispositivo),
            QString::number(_AGravado.Inode),
            _AGravado.Tamanho,
            {},
            {}};
}

std::optional<TzGuardado> GuardadoNaPasta(int _APasta, const QDateTime &_AData, const QString &_ALocal,
                                          const QString &_ANome)
{
    struct stat st
    {
    };
    // A negative descriptor is refused before the call because AT_FDCWD is negative too and would
    // make the name relative to the current folder. With AT_SYMLINK_NOFOLLOW a link is described
    // as itself, so S_ISREG turns it away.
    if (_APasta < 0 || ::fstatat(_APasta, QFile::encodeName(_ANome).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0
        || !S_ISREG(st.st_mode))
        return std::nullopt;
    return GuardadoGravado(_AData, _ALocal, _ANome, {st.st_dev, st.st_ino, qint64(st.st_size)});
}

namespace {

// The prefix keeps the job's records apart, and the hash gives a name of fixed length without any
// character of the path. Pasta() is joined with no separator, so it has to end in "/".
QString ArquivoDoJob(const TzIdentidadeJob &_AJob, const QString &_APrefixo)
{
    // The line break separates the two parts: without it, machine "ab" with path "c" would give
    // the same key as "a" with "bc". Changing this text or the cut below changes the file names,
    // and records already written would no longer be found.
    const QByteArray chave = (_AJob.Maquina + u'\n' + _AJob.Caminho).toUtf8();
    const QByteArray resumo = QCryptographicHash::hash(chave, QCryptographicHash::Sha256).toHex().left(32);
    return zEstadoUsuario::Pasta() + _APrefixo + QString::fromLatin1(resumo) + QStringLiteral(".json");
}

} // namespace

QString ArquivoGuardados(const TzIdentidadeJob &_AJob) { return ArquivoDoJob(_AJob, QStringLiteral("retencao-")); }

QString ArquivoTemporariosServidor(const TzIdentidadeJob &_AJob)
{
    return ArquivoDoJob(_AJob, QStringLiteral("temporarios-"));
}

QString ArquivoEnviosS3(const TzIdentidadeJob &_AJob) { return ArquivoDoJob(_AJob, QStringLiteral("s3-envios-")); }

// "job" and "maquina" are what LerTextoGuardados compares, so both functions must use the same
// keys.
QByteArray TextoGuardados(const TzIdentidadeJob &_AJob, const QList<TzGuardado> &_AGuardados)
{
    QJsonArray lista;
    for (const TzGuardado &g : _AGuardados)
        lista.append(Objeto(g));
    const QJsonObject raiz{{QStringLiteral("job"), _AJob.Caminho},
                           {QStringLiteral("maquina"), _AJob.Maquina},
                           {QStringLiteral("guardados"), lista}};
    return QJsonDocument(raiz).toJson(QJsonDocument::Indented);
}

TzLeituraGuardados LerTextoGuardados(const QByteArray &_ATexto, const TzIdentidadeJob &_AJob)
{
    TzLeituraGuardados r;
    QJsonParseError e{};
    const QJsonDocument d = QJsonDocument::fromJson(_ATexto, &e);
    const QJsonObject raiz = d.object();
    // Valid JSON whose root is not an object, such as an array, is refused as well.
    if (e.error != QJsonParseError::NoError || !d.isObject()) {
        r.Erro = QStringLiteral("registro da retenção ilegível: ") + e.errorString();
        return r;
    }
    // Um arquivo de outro job (copiado, ou de outra máquina com a mesma pasta de estado) não vale.
    if (raiz.value(QStringLiteral("job")).toString() != _AJob.Caminho
        || raiz.value(QStringLiteral("maquina")).toString() != _AJob.Maquina) {
        r.Erro = QStringLiteral("o registro da retenção é de outro job ou de outra máquina");
        return r;
    }
    // A missing list counts as empty, and an unusable entry is skipped without an error; it
    // disappears from the file at the next write.
    for (const QJsonValue &v : raiz.value(QStringLiteral("guardados")).toArray())
        if (const auto g = Guardado(v.toObject()))
            r.Guardados.append(*g);
    return r;
}

TzLeituraGuardados LerGuardados(const TzIdentidadeJob &_AJob)
{
    const QString arquivo = ArquivoGuardados(_AJob);
    QString erro;
    const QByteArray texto = zEstadoUsuario::LerProprio(arquivo, QStringLiteral("Registro da retenção"), erro);
    // The error is looked at before the empty text, since only an empty text without an error
    // means that there is no record yet.
    if (!erro.isEmpty())
        return {{}, erro};
    if (texto.isEmpty())
        return {};
    TzLeituraGuardados r = LerTextoGuardados(texto, _AJob);
    if (!r.Erro.isEmpty())
        r.Erro = arquivo + QStringLiteral(": ") + r.Erro;
    return r;
}

// Replaces the whole record: the list must already include the older entries, as JuntarGuardados
// returns it, or they are forgotten.
void GravarGuardados(const TzIdentidadeJob &_AJob, const QList<TzGuardado> &_AGuardados)
{
    zEstadoUsuario::Gravar(ArquivoGuardados(_AJob), TextoGuardados(_AJob, _AGuardados));
}

QList<TzGuardado> JuntarGuardados(const QList<TzGuardado> &_AAnteriores, const QSet<QString> &_ASaidos,
                                  const QList<TzGuardado> &_ANovos)
{
    QSet<QString> novos;
    for (const TzGuardado &g : _ANovos)
        novos.insert(g.Chave());
    QList<TzGuardado> r;
    // An older entry with the key of a new one goes out because its inode and size describe the
    // file that was replaced.
    for (const TzGuardado &g : _AAnteriores)
        if (!_ASaidos.contains(g.Chave()) && !novos.contains(g.Chave()))
            r.append(g);
    // Um nome gravado duas vezes nesta execução (a cópia repetida) fica com a última.
    QHash<QString, qsizetype> posicao;
    // With A and B before, A among those that left, and B', C and C' new (C' with the key of C),
    // the result is B', C'. New entries are not checked against _ASaidos, so a name removed and
    // written again in the same run stays.
    for (const TzGuardado &g : _ANovos) {
        if (const auto p = posicao.constFind(g.Chave()); p != posicao.cend()) {
            // Replacing in place keeps the positions stored in the hash valid.
            r[*p] = g;
            continue;
        }
        posicao.insert(g.Chave(), r.size());
        r.append(g);
    }
    return r;
}
