/*
 * Gives the local Firebird server temporary access to files of the current user through POSIX ACLs
 * written straight as an extended attribute. TzAcessos::Iniciar must succeed first, since it finds
 * the server's user and checks the path by mode bits; each Conceder then opens a path and keeps a
 * TzEntradaAcl holding its own descriptor and the earlier mode. Undoing walks those entries from
 * last to first, removing the attribute and putting the mode back. Functions that return false
 * leave the cause in errno where a system call failed.
 */
#include "backup/firebird/zAcessoServidor.h"

#include <QFile>
#include <QStringList>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <linux/posix_acl.h>
#include <linux/posix_acl_xattr.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace zAcessoServidor {

namespace {

const char *const NomeAcl = "system.posix_acl_access";
const char *const NomeUsuarioServidor = "firebird";

// Appends one ACL entry in the attribute's binary layout, whose fields are little-endian whatever
// the machine. The mask with 7 keeps only the rwx bits.
void Entrada(QByteArray &_AAcl, uint16_t _ATipo, int _APermissoes, uint32_t _AId)
{
    posix_acl_xattr_entry e{};
    e.e_tag = htole16(_ATipo);
    e.e_perm = htole16(uint16_t(_APermissoes & 7));
    e.e_id = htole32(_AId);
    _AAcl.append(reinterpret_cast<const char *>(&e), sizeof e);
}

// Pasta atravessável pelo usuário segundo a classe de modo em que ele cai.
bool Atravessa(const struct stat &_APasta, const TzUsuarioServidor &_AUsuario)
{
    // The first class that matches decides alone, as in the kernel: an owner without the x bit is
    // refused even if others have it.
    if (_APasta.st_uid == _AUsuario.Uid)
        return (_APasta.st_mode & S_IXUSR) != 0;
    if (_APasta.st_gid == _AUsuario.Gid)
        return (_APasta.st_mode & S_IXGRP) != 0;
    return (_APasta.st_mode & S_IXOTH) != 0;
}

} // namespace

std::optional<TzUsuarioServidor> UsuarioServidorFirebird()
{
    struct passwd p
    {
    };
    struct passwd *r = nullptr;
    char buffer[4096];
    // A user that does not exist gives return value 0 with r null, so both are tested. An entry
    // too big for the buffer also ends as no user.
    if (::getpwnam_r(NomeUsuarioServidor, &p, buffer, sizeof buffer, &r) != 0 || !r)
        return std::nullopt;
    return TzUsuarioServidor{r->pw_uid, r->pw_gid};
}

bool Atravessavel(const QString &_APasta, const TzUsuarioServidor &_AUsuario)
{
    if (!_APasta.startsWith(QLatin1Char('/')))
        return false;
    QString caminho;
    const QStringList partes = _APasta.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // The walk starts at -1 so that "/" itself is tested while caminho is still empty. For "/a/b"
    // it tests "/", "/a" and "/a/b".
    for (qsizetype i = -1; i < partes.size(); ++i) {
        if (i >= 0)
            caminho += QLatin1Char('/') + partes[i];
        struct stat st
        {
        };
        if (::stat(QFile::encodeName(caminho.isEmpty() ? QStringLiteral("/") : caminho).constData(), &st) != 0
            || !S_ISDIR(st.st_mode) || !Atravessa(st, _AUsuario))
            return false;
    }
    return true;
}

bool RemoverAcl(int _ADescritor, mode_t _AModo)
{
    // ENODATA means there was no ACL, which counts as success and leaves the mode untouched;
    // _AModo is applied only after a removal.
    if (::fremovexattr(_ADescritor, NomeAcl) != 0)
        return errno == ENODATA;
    return ::fchmod(_ADescritor, _AModo) == 0;
}

TzEntradaAcl::~TzEntradaAcl() { Desfazer(); }

bool TzEntradaAcl::Conceder(int _ADescritor, uid_t _AUsuario, int _APermissoes)
{
    struct stat st
    {
    };
    // One object holds one grant at a time; a second call before Desfazer would lose the
    // descriptor and mode needed to undo the first.
    if (FDescritor >= 0 || ::fstat(_ADescritor, &st) != 0)
        return false;
    // Uma ACL que já esteja ali (herdada de uma pasta) seria perdida: não se mexe nela.
    if (::fgetxattr(_ADescritor, NomeAcl, nullptr, 0) >= 0) {
        errno = EEXIST;
        return false;
    }
    // The three classes are copied from the mode, so nobody else's access changes: 0640 gives u=6,
    // g=4, o=0.
    const int u = int(st.st_mode >> 6) & 7;
    const int g = int(st.st_mode >> 3) & 7;
    const int o = int(st.st_mode) & 7;
    QByteArray acl;
    const uint32_t versao = htole32(POSIX_ACL_XATTR_VERSION);
    acl.append(reinterpret_cast<const char *>(&versao), sizeof versao);
    // The kernel accepts the entries only in this tag order: owner, named user, group, mask,
    // others.
    Entrada(acl, ACL_USER_OBJ, u, uint32_t(ACL_UNDEFINED_ID));
    Entrada(acl, ACL_USER, _APermissoes, _AUsuario);
    Entrada(acl, ACL_GROUP_OBJ, g, uint32_t(ACL_UNDEFINED_ID));
    // The mask limits the named user, so it must include the granted bits. With mode 0600 and
    // permission 2 it is 0|2 = 2, and the mode then shows 0620, although the group entry still
    // grants 0.
    Entrada(acl, ACL_MASK, g | _APermissoes, uint32_t(ACL_UNDEFINED_ID));
    Entrada(acl, ACL_OTHER, o, uint32_t(ACL_UNDEFINED_ID));
    // XATTR_CREATE makes the call fail if an ACL appeared after the check above, instead of
    // replacing it.
    if (::fsetxattr(_ADescritor, NomeAcl, acl.constData(), size_t(acl.size()), XATTR_CREATE) != 0)
        return false;
    // The duplicate lets the caller close its descriptor, and undoing reaches the same object even
    // if the path is renamed.
    FDescritor = ::fcntl(_ADescritor, F_DUPFD_CLOEXEC, 0);
    FModo = st.st_mode & 07777;
    if (FDescritor < 0) {
        const int e = errno;
        ::fremovexattr(_ADescritor, NomeAcl);
        ::fchmod(_ADescritor, FModo);
        errno = e;
        return false;
    }
    return true;
}

bool TzEntradaAcl::Desfazer()
{
    if (FDescritor < 0)
        return true;
    // Sem a ACL os bits do grupo seriam os da máscara: o modo de antes volta.
    const bool ok = RemoverAcl(FDescritor, FModo) && ::fchmod(FDescritor, FModo) == 0;
    ::close(FDescritor);
    FDescritor = -1;
    return ok;
}

TzAcessos::~TzAcessos() { Desfazer(); }

bool TzAcessos::Iniciar(const QString &_APasta)
{
    FUsuario = UsuarioServidorFirebird();
    if (FUsuario && Atravessavel(_APasta, *FUsuario))
        return true;
    // Forgetting the user makes every later Conceder return false.
    FUsuario.reset();
    return false;
}

bool TzAcessos::SouOServidor() const { return FUsuario && FUsuario->Uid == ::geteuid(); }

bool TzAcessos::Conceder(const QString &_ACaminho, int _APermissoes, bool _ALimpar)
{
    if (!FUsuario)
        return false;
    if (SouOServidor())
        return true;
    const int fd = ::open(QFile::encodeName(_ACaminho).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    auto e = std::make_unique<TzEntradaAcl>();
    // The old ACL goes first because TzEntradaAcl::Conceder refuses an object that has one. On
    // failure e is destroyed here and leaves nothing granted.
    const bool ok = (!_ALimpar || RemoverAcl(fd, 0700)) && e->Conceder(fd, FUsuario->Uid, _APermissoes);
    ::close(fd);
    if (ok)
        FEntradas.push_back(std::move(e));
    return ok;
}

bool TzAcessos::Desfazer()
{
    bool ok = true;
    int erro = 0;
    // A failure does not stop the loop: the remaining entries are still undone, and errno ends
    // with the error of the last one that failed, or 0.
    while (!FEntradas.empty()) {
        if (!FEntradas.back()->Desfazer()) {
            ok = false;
            erro = errno;
        }
        FEntradas.pop_back();
    }
    errno = erro;
    return ok;
}

} // namespace zAcessoServidor
