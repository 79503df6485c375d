/*
 * Reads the retention period, chooses which recorded files are past it and deletes them from an
 * open folder. AlvosRetencao only selects, from the record and without touching the disk;
 * ApagarGuardado then handles one file, checking that it is still the recorded one. Places are
 * compared as plain text, so the string stored in the record and the one built for today's job
 * must come from the same LocalFTP or LocalS3 rules.
 */
#include "backup/retencao/zRetencao.h"

#include "backup/execucao/zConferenciaCampos.h"
#include "platform/zErroSistema.h"

#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString PrefixoFTP = QStringLiteral("ftp://");
const QString PrefixoS3 = QStringLiteral("s3:");

} // namespace

std::optional<int> DiasManter(const QString &_ATexto)
{
    const QString t = _ATexto.trimmed();
    if (t.isEmpty())
        return 0;
    // toInt alone would accept a sign, so "+5" and "-1" are stopped here; "007" passes and gives
    // 7.
    static const QRegularExpression digitos(QStringLiteral("^[0-9]+$"));
    if (!digitos.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const int dias = t.toInt(&ok);
    // Digits alone may still not fit an int: "3000000000" is above 2147483647 and is refused.
    if (!ok)
        return std::nullopt;
    return dias;
}

std::optional<QString> ProblemaManterDias(const QString &_ATexto)
{
    if (DiasManter(_ATexto))
        return std::nullopt;
    return TextoValorInvalido(QStringLiteral("Manter backups por (dias)"), _ATexto,
                              QStringLiteral("Informe um número inteiro de dias; vazio ou 0 mantém todos os backups."));
}

QString LocalFTP(const QString &_AServidor, const QString &_APasta)
{
    const bool semBarra = _APasta.isEmpty() || _APasta.endsWith(u'/');
    return PrefixoFTP + _AServidor.toLower() + u'/' + _APasta + (semBarra ? QString() : QStringLiteral("/"));
}

bool EhLocalFTP(const QString &_ALocal) { return _ALocal.startsWith(PrefixoFTP); }

// Outer slashes and blanks go away so that different ways of typing give one place: "Host/" with
// "/balde/pre//" becomes "s3:host/balde/pre/". Only the endpoint is lowered, since object keys
// distinguish case.
QString LocalS3(const QString &_AEndpoint, const QString &_ABucketPrefixo)
{
    QString pasta = _ABucketPrefixo.trimmed();
    while (pasta.startsWith(u'/'))
        pasta.remove(0, 1);
    while (pasta.endsWith(u'/'))
        pasta.chop(1);
    QString endpoint = _AEndpoint.trimmed().toLower();
    while (endpoint.endsWith(u'/'))
        endpoint.chop(1);
    return PrefixoS3 + endpoint + u'/' + pasta + u'/';
}

bool EhLocalS3(const QString &_ALocal) { return _ALocal.startsWith(PrefixoS3); }

// The backslash is refused too, and the control characters include the line break that Chave()
// uses as its separator.
bool NomeRetencaoSeguro(const QString &_ANome)
{
    if (_ANome.isEmpty() || _ANome == QLatin1String(".") || _ANome == QLatin1String("..") || _ANome.contains(u'/')
        || _ANome.contains(u'\\'))
        return false;
    for (const QChar c : _ANome)
        if (c.category() == QChar::Other_Control)
            return false;
    return true;
}

QList<TzGuardado> AlvosRetencao(const QList<TzGuardado> &_AGuardados, const QDateTime &_ALimite,
                                const QSet<QString> &_AAtuais, const QSet<QString> &_ALocais)
{
    QList<TzGuardado> r;
    // A file dated exactly at the limit stays. _AAtuais holds names without places, so a name
    // written in this run protects the older entry of that name in each place.
    for (const TzGuardado &g : _AGuardados)
        if (g.Data < _ALimite && _ALocais.contains(g.Local) && NomeRetencaoSeguro(g.Nome) && !_AAtuais.contains(g.Nome))
            r.append(g);
    return r;
}

TzResultadoApagar ApagarGuardado(int _APasta, const TzGuardado &_AGuardado)
{
    if (!NomeRetencaoSeguro(_AGuardado.Nome))
        return {TzApagamento::Falha, QStringLiteral("nome inválido no registro")};
    const QByteArray nome = QFile::encodeName(_AGuardado.Nome);
    struct stat st
    {
    };
    // A file that is already gone is not a failure: ENOENT becomes Ausente.
    if (::fstatat(_APasta, nome.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? TzResultadoApagar{TzApagamento::Ausente, {}}
                               : TzResultadoApagar{TzApagamento::Falha, TextoErroSistema(errno)};
    // Um link, uma pasta ou outro arquivo com o nome de um backup não é o backup que foi feito.
    if (!S_ISREG(st.st_mode))
        return {TzApagamento::Trocado, QStringLiteral("não é um arquivo comum (link, pasta ou outro tipo)")};
    // An inode number can be reused after a file is deleted, so the size has to match as well. An
    // entry with no device recorded, as on the FTP, cannot match here.
    if (QString::number(st.st_dev) != _AGuardado.Dispositivo || QString::number(st.st_ino) != _AGuardado.Inode
        || qint64(st.st_size) != _AGuardado.Tamanho)
        return {TzApagamento::Trocado, QStringLiteral("não é o arquivo que a execução gravou")};
    // With flags 0 unlinkat does not remove folders. The name may also vanish after the check
    // above, which again counts as Ausente.
    if (::unlinkat(_APasta, nome.constData(), 0) == 0)
        return {TzApagamento::Apagado, {}};
    return errno == ENOENT ? TzResultadoApagar{TzApagamento::Ausente, {}}
                           : TzResultadoApagar{TzApagamento::Falha, TextoErroSistema(errno)};
}
