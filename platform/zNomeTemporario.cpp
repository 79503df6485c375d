/*
 * Creates and cleans up temporary files and folders that share a name prefix, using flock to tell
 * those in use from leftovers. CriarTravado makes an entry, locks it and returns the open
 * descriptor, which holds the lock until closed. RemoverSobras lists a folder, filters the names
 * with EhTemporario and hands each match to RemoverSobra, which deletes files and folders only
 * after locking them. Both sides check after locking that the name still leads to the same object,
 * because creating and locking are separate steps.
 */
#include "platform/zNomeTemporario.h"

#include <QFile>
#include <QStringList>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zNomeTemporario {
namespace {

constexpr int TamanhoAleatorio = 6;
// Limite de um nome na maioria dos sistemas de arquivos (bytes).
constexpr qsizetype LimiteNome = 255;

QString Aleatorio()
{
    static const char letras[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[TamanhoAleatorio];
    if (::getrandom(bytes, sizeof bytes, 0) != ssize_t(sizeof bytes))
        for (unsigned char &b : bytes)
            b = static_cast<unsigned char>(::random());
    QString r;
    // sizeof counts the terminating zero, hence the -1: the index runs from 0 to 61. Byte 200
    // gives 200 % 62 = 14, the letter O.
    for (unsigned char b : bytes)
        r += QLatin1Char(letras[b % (sizeof letras - 1)]);
    return r;
}

int TravarSemEsperar(int _AFd)
{
    int r;
    do {
        // LOCK_NB makes a lock held elsewhere fail at once with EWOULDBLOCK; only an interrupting
        // signal causes another try.
        r = ::flock(_AFd, LOCK_EX | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    return r;
}

// O nome ainda leva ao mesmo objeto: uma limpeza que o removeu antes da trava não o deixa
// órfão nas mãos de quem o criou.
bool AindaNoLugar(int _APasta, const QByteArray &_ANome, int _AFd)
{
    struct stat a
    {
    };
    struct stat b
    {
    };
    return ::fstat(_AFd, &a) == 0 && ::fstatat(_APasta, _ANome.constData(), &b, AT_SYMLINK_NOFOLLOW) == 0
           && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool RemoverConteudo(int _APasta);

bool RemoverEntrada(int _APasta, const char *_ANome)
{
    struct stat st
    {
    };
    // An entry that has already vanished counts as removed.
    if (::fstatat(_APasta, _ANome, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (S_ISDIR(st.st_mode)) {
        // O_NOFOLLOW makes the open fail if the folder was swapped for a link after fstatat, so
        // the deletion cannot wander outside the tree.
        const int fd = ::openat(_APasta, _ANome, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool ok = RemoverConteudo(fd);
        ::close(fd);
        return ok && ::unlinkat(_APasta, _ANome, AT_REMOVEDIR) == 0;
    }
    return ::unlinkat(_APasta, _ANome, 0) == 0;
}

// Os nomes de uma pasta aberta, sem "." e "..".
QList<QByteArray> Nomes(int _APasta)
{
    QList<QByteArray> nomes;
    // closedir closes the descriptor given to fdopendir, so a copy is used and _APasta stays open
    // for the caller. The copy shares the read position: a second listing through the same
    // descriptor would not start from the beginning.
    const int copia = ::dup(_APasta);
    if (copia < 0)
        return nomes;
    DIR *d = ::fdopendir(copia);
    if (!d) {
        ::close(copia);
        return nomes;
    }
    while (const dirent *e = ::readdir(d)) {
        const QByteArray nome(e->d_name);
        if (nome != "." && nome != "..")
            nomes.append(nome);
    }
    ::closedir(d);
    return nomes;
}

bool RemoverConteudo(int _APasta)
{
    bool ok = true;
    // The removal stands to the left of && so that one failure does not stop the remaining entries
    // from being tried.
    for (const QByteArray &nome : Nomes(_APasta))
        ok = RemoverEntrada(_APasta, nome.constData()) && ok;
    return ok;
}

} // namespace

// Uma sobra: do usuário, não travada; a trava tomada aqui impede que alguém a use no meio.
bool RemoverSobra(int _APasta, const QString &_ANomeTexto)
{
    const QByteArray nomeBytes = QFile::encodeName(_ANomeTexto);
    const char *_ANome = nomeBytes.constData();
    struct stat st
    {
    };
    if (::fstatat(_APasta, _ANome, &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_uid != ::geteuid())
        return false;
    // The link itself goes, never its target. It is not locked, as O_NOFOLLOW would refuse to open
    // it.
    if (S_ISLNK(st.st_mode))
        return ::unlinkat(_APasta, _ANome, 0) == 0;
    if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode))
        return false;
    // O_NONBLOCK keeps the open from hanging if the entry has meanwhile become a FIFO.
    const int fd = ::openat(_APasta, _ANome,
                            O_RDONLY | (S_ISDIR(st.st_mode) ? O_DIRECTORY : 0) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The lock stays held until close, after the removal, so CriarTravado cannot take this entry
    // halfway through.
    bool ok = TravarSemEsperar(fd) == 0 && AindaNoLugar(_APasta, QByteArray(_ANome), fd);
    if (ok)
        ok = S_ISDIR(st.st_mode) ? RemoverConteudo(fd) && ::unlinkat(_APasta, _ANome, AT_REMOVEDIR) == 0
                                 : ::unlinkat(_APasta, _ANome, 0) == 0;
    ::close(fd);
    return ok;
}

QString NovoNome(const QString &_ADica)
{
    QString nome = QLatin1String(PrefixoTemporario) + Aleatorio();
    if (_ADica.isEmpty())
        return nome;
    nome += u'-';
    QString dica = _ADica;
    // The limit is in encoded bytes, not characters. Prefix, random part and hyphen take 7 + 6 + 1
    // = 14, leaving 241; a hint of 200 "ã" in UTF-8 is 400 bytes and is cut to 120 characters.
    while (!dica.isEmpty() && QFile::encodeName(nome + dica).size() > LimiteNome)
        dica.chop(1);
    return nome + dica;
}

bool EhTemporario(const QString &_ANome)
{
    const QString prefixo = QLatin1String(PrefixoTemporario);
    if (!_ANome.startsWith(prefixo) || _ANome.size() < prefixo.size() + TamanhoAleatorio)
        return false;
    // ".zmtmp-AbC123" and ".zmtmp-AbC123-a.zip" match, ".zmtmp-AbC1234" does not. The six
    // characters themselves are not checked.
    return _ANome.size() == prefixo.size() + TamanhoAleatorio || _ANome.at(prefixo.size() + TamanhoAleatorio) == u'-'
           || _ANome.at(prefixo.size() + TamanhoAleatorio) == u'.';
}

int RemoverSobras(const QString &_APasta)
{
    const int pasta = ::open(QFile::encodeName(_APasta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (pasta < 0)
        return 0;
    int removidas = 0;
    for (const QByteArray &nome : Nomes(pasta))
        if (EhTemporario(QFile::decodeName(nome)) && RemoverSobra(pasta, QFile::decodeName(nome)))
            ++removidas;
    ::close(pasta);
    return removidas;
}

TzCriado CriarTravado(int _APasta, const QString &_ADica, bool _AEhPasta)
{
    // A new name is tried when the current one is taken, or when a cleanup locked or removed the
    // entry before it could be locked here.
    for (int tentativa = 0; tentativa < 100; ++tentativa) {
        TzCriado c;
        c.Nome = NovoNome(_ADica);
        const QByteArray nome = QFile::encodeName(c.Nome);
        if (_AEhPasta) {
            if (::mkdirat(_APasta, nome.constData(), 0700) != 0) {
                if (errno == EEXIST)
                    continue;
                return {};
            }
            c.Descritor = ::openat(_APasta, nome.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        } else {
            c.Descritor = ::openat(_APasta, nome.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (c.Descritor < 0 && errno == EEXIST)
                continue;
        }
        if (c.Descritor < 0)
            return {};
        // Sem flock (alguns compartilhamentos de rede): segue sem trava; a limpeza de outra
        // execução também não consegue travar, e então não remove.
        if ((TravarSemEsperar(c.Descritor) == 0 || errno != EWOULDBLOCK) && AindaNoLugar(_APasta, nome, c.Descritor))
            return c;
        ::close(c.Descritor);
    }
    // Callers read errno, and the close above may have changed it.
    errno = EEXIST;
    return {};
}

} // namespace zNomeTemporario
