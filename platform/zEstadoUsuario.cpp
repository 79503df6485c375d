/*
 * Keeps JSON records in a private state folder of the user. Reading goes from LerLista to
 * LerProprio, which checks the open descriptor before taking any byte; writing goes from
 * GravarLista to Gravar, which prepares the folder and then stores the whole content. Read
 * failures come back as text in _AErro with an empty result, so the caller needs _AErro to tell a
 * refusal from a missing file.
 */
#include "platform/zEstadoUsuario.h"

#include "platform/zArquivoSeguro.h"
#include "platform/zErroSistema.h"
#include "platform/zPastaPrivada.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zEstadoUsuario {

QString Pasta()
{
    // An unset variable reads as empty, which is not absolute, so it also takes the home default.
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // Um XDG_STATE_HOME relativo dependeria da pasta atual de quem roda: vale o padrão da casa.
    if (!QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return QDir::cleanPath(base) + QStringLiteral("/zmalvero/");
}

QByteArray LerProprio(const QString &_AArquivo, const QString &_ANome, QString &_AErro, qint64 _AMaximo)
{
    // O_NONBLOCK keeps the open from hanging on a FIFO with no writer; the S_ISREG test below then
    // refuses it.
    const int fd = ::open(QFile::encodeName(_AArquivo).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT)
            _AErro = QStringLiteral("%1 %2 não abre: ").arg(_ANome, _AArquivo) + TextoErroSistema(errno);
        return {};
    }
    QByteArray r;
    struct stat st
    {
    };
    // Mode 0600 masked with 077 gives 0 and passes; 0640 gives 040 and is refused.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0
        || st.st_size > _AMaximo) {
        _AErro = QStringLiteral("%1 %2 recusado: não é um arquivo comum só do usuário.").arg(_ANome, _AArquivo);
    } else {
        char b[64 * 1024];
        ssize_t n;
        while ((n = ::read(fd, b, sizeof b)) > 0 || (n < 0 && errno == EINTR))
            if (n > 0)
                r.append(b, n);
        if (n < 0)
            _AErro = QStringLiteral("%1 %2 não se lê: ").arg(_ANome, _AArquivo) + TextoErroSistema(errno);
    }
    ::close(fd);
    // _AErro must arrive empty: text left from an earlier call would discard what was read here.
    return _AErro.isEmpty() ? r : QByteArray();
}

void Gravar(const QString &_AArquivo, const QByteArray &_AConteudo)
{
    zPastaPrivada::Garantir(QFileInfo(_AArquivo).path());
    zArquivoSeguro::GravarNovo(_AArquivo, _AConteudo);
}

QList<QJsonObject> LerLista(const QString &_AArquivo, const QString &_ANome, const QString &_AChave, QString &_AErro)
{
    const QByteArray texto = LerProprio(_AArquivo, _ANome, _AErro);
    if (!_AErro.isEmpty() || texto.isEmpty())
        return {};
    QJsonParseError e{};
    const QJsonDocument d = QJsonDocument::fromJson(texto, &e);
    if (e.error != QJsonParseError::NoError || !d.isObject()) {
        _AErro = QStringLiteral("%1 %2 ilegível: ").arg(_ANome, _AArquivo) + e.errorString();
        return {};
    }
    QList<QJsonObject> r;
    // A missing key or a non-array value gives no items; an element that is not an object becomes
    // an empty one.
    for (const QJsonValue &v : d.object().value(_AChave).toArray())
        r.append(v.toObject());
    return r;
}

void GravarLista(const QString &_AArquivo, const QString &_AChave, const QList<QJsonObject> &_AItens)
{
    QJsonArray lista;
    for (const QJsonObject &o : _AItens)
        lista.append(o);
    Gravar(_AArquivo, QJsonDocument(QJsonObject{{_AChave, lista}}).toJson());
}

} // namespace zEstadoUsuario
