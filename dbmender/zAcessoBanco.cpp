#include "dbmender/zAcessoBanco.h"

#include "shared/zExcecao.h"
#include "shared/zUtilArquivos.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString nomeUsuario(uid_t _AUid)
{
    const passwd *p = ::getpwuid(_AUid);
    return p ? QString::fromLocal8Bit(p->pw_name) : QString::number(_AUid);
}

QString nomeGrupo(gid_t _AGid)
{
    const group *g = ::getgrgid(_AGid);
    return g ? QString::fromLocal8Bit(g->gr_name) : QString::number(_AGid);
}

// O dono e o grupo do modelo; o que o sistema não deixa dar vai para o texto devolvido.
QString copiarDono(int _AFd, const struct stat &_AModelo, const struct stat &_ANovo)
{
    if (::fchown(_AFd, _AModelo.st_uid, _AModelo.st_gid) == 0)
        return {};
    QStringList r;
    // Sem ser root: o dono fica quem roda; o grupo só quando ele é membro do grupo.
    if (_ANovo.st_uid != _AModelo.st_uid)
        r << QStringLiteral("o dono ficou %1, não %2 como o do antigo (só o root dá um arquivo a outro usuário)")
                 .arg(nomeUsuario(_ANovo.st_uid), nomeUsuario(_AModelo.st_uid));
    if (_ANovo.st_gid != _AModelo.st_gid && ::fchown(_AFd, uid_t(-1), _AModelo.st_gid) != 0)
        r << QStringLiteral("o grupo ficou %1, não %2 como o do antigo (%3)")
                 .arg(nomeGrupo(_ANovo.st_gid), nomeGrupo(_AModelo.st_gid), TextoErroWindows(errno));
    return r.join(QStringLiteral("; "));
}

} // namespace

QString CopiarAcesso(const QString &_ABanco, const QString &_AModelo)
{
    struct stat modelo
    {
    };
    struct stat novo
    {
    };
    const bool temModelo =
        !_AModelo.isEmpty() && ::stat(QFile::encodeName(_AModelo).constData(), &modelo) == 0 && S_ISREG(modelo.st_mode);
    const int fd = ::open(QFile::encodeName(_ABanco).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    bool ok = fd >= 0 && ::fstat(fd, &novo) == 0;
    QString nota;
    // O chown antes do chmod: ele zeraria bits especiais postos antes.
    if (ok && temModelo)
        nota = copiarDono(fd, modelo, novo);
    if (ok)
        ok = ::fchmod(fd, temModelo ? modelo.st_mode & 0777 : 0600) == 0;
    const int erro = errno;
    if (fd >= 0)
        ::close(fd);
    if (!ok)
        throw EzErro(QStringLiteral("Não foi possível ajustar as permissões de ") + _ABanco + QStringLiteral("\r\n")
                     + TextoErroWindows(erro));
    return nota;
}
