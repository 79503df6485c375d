/*
 * Renames, swaps and deletes files under a non-blocking exclusive flock. The lock object opens the
 * path and records an errno; the operations return that error before touching any name, and
 * otherwise act while the lock is still in scope. A swap locks only the current file, not the new
 * one.
 */
#include "platform/zTravaArquivo.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace zTravaArquivo {

TzTravaExclusiva::TzTravaExclusiva(const QString &_AArquivo)
{
    const QByteArray nome = QFile::encodeName(_AArquivo);
    do {
        FDescritor = ::open(nome.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    } while (FDescritor < 0 && errno == EINTR);
    if (FDescritor < 0) {
        FErro = errno;
        return;
    }
    int r;
    do {
        r = ::flock(FDescritor, LOCK_EX | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    // The descriptor stays open even when the lock is refused, so Obtida, not Descritor, tells
    // whether it is held.
    if (r != 0)
        FErro = errno == EWOULDBLOCK ? EBUSY : errno;
}

TzTravaExclusiva::~TzTravaExclusiva()
{
    // Fechar o descritor solta a trava.
    if (FDescritor >= 0)
        ::close(FDescritor);
}

int MoverArquivoLivre(const QString &_AOrigem, const QString &_ADestino)
{
    // A trava fica tomada durante a troca de nome: o servidor não conecta no meio.
    TzTravaExclusiva trava(_AOrigem);
    if (!trava.Obtida())
        return trava.Erro();
    const QByteArray origem = QFile::encodeName(_AOrigem);
    const QByteArray destino = QFile::encodeName(_ADestino);
    if (::renameat2(AT_FDCWD, origem.constData(), AT_FDCWD, destino.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    // EEXIST, for example, returns here; only a missing flag or system call reaches the fallback.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // Sistema de arquivos sem RENAME_NOREPLACE: link falha quando o destino existe.
    if (::link(origem.constData(), destino.constData()) != 0)
        return errno;
    // Until this unlink both names point to the same file, so undoing the link loses no data.
    if (::unlink(origem.constData()) != 0) {
        // Saved because the next unlink may overwrite errno.
        const int e = errno;
        ::unlink(destino.constData());
        return e;
    }
    return 0;
}

int TrocarArquivoLivre(const QString &_ANovo, const QString &_AAtual)
{
    const TzTravaExclusiva trava(_AAtual);
    return TrocarArquivoTravado(trava, _ANovo, _AAtual);
}

int TrocarArquivoTravado(const TzTravaExclusiva &_ATrava, const QString &_ANovo, const QString &_AAtual)
{
    if (!_ATrava.Obtida())
        return _ATrava.Erro();
    const QByteArray novo = QFile::encodeName(_ANovo);
    const QByteArray atual = QFile::encodeName(_AAtual);
    // Both names must exist on the same filesystem; there is no fallback. The flock follows the
    // open file, which is now named _ANovo.
    if (::renameat2(AT_FDCWD, novo.constData(), AT_FDCWD, atual.constData(), RENAME_EXCHANGE) != 0)
        return errno;
    return 0;
}

int ApagarArquivoLivre(const QString &_AArquivo)
{
    TzTravaExclusiva trava(_AArquivo);
    if (!trava.Obtida())
        return trava.Erro();
    if (::unlink(QFile::encodeName(_AArquivo).constData()) != 0)
        return errno;
    return 0;
}

} // namespace zTravaArquivo
