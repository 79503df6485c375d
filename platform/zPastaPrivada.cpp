/*
 * Creates and checks folders that belong to the user alone, and provides a temporary folder that
 * lasts as long as its object. Garantir makes missing parents through CriarSeFaltar, then checks
 * the last folder by its descriptor and sets it to 0700. GravavelPorOutros judges from mode and
 * group whether other users can write. Failures in creating or checking leave through
 * FalharArquivo, which does not return, so descriptors are closed before it is called.
 */
#include "platform/zPastaPrivada.h"

#include "platform/zErroSistema.h"
#include "platform/zNomeTemporario.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zPastaPrivada {
namespace {

const QString FalhaPasta = QStringLiteral("Não foi possível criar a pasta \"%1\".");
const QString FalhaLink = QStringLiteral("A pasta \"%1\" é um link simbólico: recusada.");
const QString FalhaDono = QStringLiteral("A pasta \"%1\" pertence a outro usuário: recusada.");
const QString FalhaNaoPasta = QStringLiteral("\"%1\" não é uma pasta: recusada.");

QString SemBarraFinal(QString _APasta)
{
    // Stops at one character, so "/" remains the root instead of becoming empty.
    while (_APasta.size() > 1 && _APasta.endsWith(u'/'))
        _APasta.chop(1);
    return _APasta;
}

// O grupo tem outros usuários além do que executa o programa.
bool GrupoDeOutros(gid_t _AGrupo)
{
    std::vector<char> buffer(16384);
    group g{};
    group *achado = nullptr;
    // A group that cannot be looked up counts as shared with others.
    if (::getgrgid_r(_AGrupo, &g, buffer.data(), buffer.size(), &achado) != 0 || !achado)
        return true;
    passwd p{};
    passwd *eu = nullptr;
    std::vector<char> bufferUsuario(16384);
    if (::getpwuid_r(::geteuid(), &p, bufferUsuario.data(), bufferUsuario.size(), &eu) != 0 || !eu)
        return true;
    // gr_mem need not list users who have the group as their primary one, so an empty list proves
    // nothing by itself; the last test also asks that it be this user's primary group.
    for (char **m = achado->gr_mem; m && *m; ++m)
        if (qstrcmp(*m, eu->pw_name) != 0)
            return true;
    // O grupo particular do usuário (o primário dele, sem outros membros listados).
    return eu->pw_gid != _AGrupo;
}

} // namespace

// Works from the top down: with just /a present, /a/b/c first recurses to make /a/b. Folders
// already there keep their mode, and a link to an existing folder is accepted.
void CriarSeFaltar(const QString &_APasta)
{
    const QString pasta = SemBarraFinal(_APasta);
    if (pasta.isEmpty())
        return;
    struct stat st
    {
    };
    const QByteArray nome = QFile::encodeName(pasta);
    if (::stat(nome.constData(), &st) == 0)
        return;
    const qsizetype barra = pasta.lastIndexOf(u'/');
    if (barra > 0)
        CriarSeFaltar(pasta.left(barra));
    // EEXIST means that another process made it after the stat, which serves as well.
    if (::mkdir(nome.constData(), 0700) != 0 && errno != EEXIST)
        FalharArquivo(FalhaPasta, pasta, errno);
}

void Garantir(const QString &_APasta)
{
    const QString pasta = SemBarraFinal(_APasta);
    const qsizetype barra = pasta.lastIndexOf(u'/');
    if (barra > 0)
        CriarSeFaltar(pasta.left(barra));
    const QByteArray nome = QFile::encodeName(pasta);
    if (::mkdir(nome.constData(), 0700) != 0 && errno != EEXIST)
        FalharArquivo(FalhaPasta, pasta, errno);
    // Aberta sem seguir link e conferida pelo descritor: nada troca a pasta entre os dois.
    const int fd = ::open(nome.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        struct stat l
        {
        };
        // Saved before lstat can overwrite errno. Both open flags can refuse a link, so the error
        // code alone does not tell a link from a plain file.
        const int e = errno;
        if (::lstat(nome.constData(), &l) == 0 && S_ISLNK(l.st_mode))
            FalharArquivo(FalhaLink, pasta, ELOOP);
        FalharArquivo(e == ENOTDIR ? FalhaNaoPasta : FalhaPasta, pasta, e);
    }
    struct stat st
    {
    };
    const bool lido = ::fstat(fd, &st) == 0;
    const int e = errno;
    const bool dono = lido && st.st_uid == ::geteuid();
    // fchmod runs just when the owner is right and the mode differs: 0755 or 02700 is brought to
    // 0700.
    const bool ajustado = dono && ((st.st_mode & 07777) == 0700 || ::fchmod(fd, 0700) == 0);
    // Copied before close, which may change errno; it has meaning just when fchmod failed.
    const int ea = errno;
    ::close(fd);
    if (!lido)
        FalharArquivo(FalhaPasta, pasta, e);
    if (!dono)
        FalharArquivo(FalhaDono, pasta, EPERM);
    if (!ajustado)
        FalharArquivo(FalhaPasta, pasta, ea);
}

bool GravavelPorOutros(const QString &_APasta)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(SemBarraFinal(_APasta)).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    return GravavelPorOutros(st);
}

// The sticky bit does not count: 01777 is writable by others. With 0775 the answer depends on
// GrupoDeOutros.
bool GravavelPorOutros(const struct stat &_APasta)
{
    if (_APasta.st_mode & S_IWOTH)
        return true;
    return (_APasta.st_mode & S_IWGRP) && GrupoDeOutros(_APasta.st_gid);
}

TzPastaTemporaria::TzPastaTemporaria(const QString &_APai) : FPai(SemBarraFinal(_APai))
{
    // Stays open for the life of the object, so creation and removal act on the same parent even
    // if its path is renamed.
    FPaiFd = ::open(QFile::encodeName(FPai).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (FPaiFd < 0)
        FalharArquivo(FalhaPasta, FPai, errno);
    const zNomeTemporario::TzCriado c = zNomeTemporario::CriarTravado(FPaiFd, QString(), true);
    if (c.Descritor < 0) {
        // A constructor that throws does not run the destructor, so the parent is closed by hand,
        // with errno saved first.
        const int e = errno;
        ::close(FPaiFd);
        FalharArquivo(FalhaPasta, FPai + QStringLiteral("/") + QLatin1String(zNomeTemporario::PrefixoTemporario), e);
    }
    FDescritor = c.Descritor;
    FNome = c.Nome;
    // With "/" as parent the prefix is dropped, which avoids a path starting with "//".
    FCaminho = (FPai == QStringLiteral("/") ? QString() : FPai) + u'/' + FNome + u'/';
}

TzPastaTemporaria::~TzPastaTemporaria()
{
    // Fechada a trava, sai como uma sobra, com o que restou dentro.
    ::close(FDescritor);
    // RemoverSobra skips what is still locked, hence the close before it; it works relative to
    // FPaiFd, which is therefore closed last.
    zNomeTemporario::RemoverSobra(FPaiFd, FNome);
    ::close(FPaiFd);
}

} // namespace zPastaPrivada
