/*
 * Walks the destination path one name at a time, holding descriptors for the folders passed, so
 * that checks and opens work from a folder already held and not from a path looked up again. The
 * constructor walks what exists and stops without error at the first missing name; Abrir continues
 * from there and creates the rest. What is still in FFaltam, taken from FDescritor, is where the
 * next walk starts.
 */
#include "backup/execucao/zPastaDestino.h"

#include "platform/zErroSistema.h"
#include "platform/zPastaPrivada.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// O limite de links de um caminho no núcleo (MAXSYMLINKS).
constexpr int MaximoLinks = 40;

int AbrirRaiz(bool _AAbsoluto) { return ::open(_AAbsoluto ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC); }

// Quem não é o usuário nem o dono da pasta que contém o nome pode tê-lo posto ali.
bool DeOutro(const struct stat &_ANome, const struct stat &_APai)
{
    // With the program running as user 1000 in a folder owned by 0, a name owned by 1001 gives
    // true; one owned by 0 or 1000 gives false.
    return _ANome.st_uid != ::geteuid() && _ANome.st_uid != _APai.st_uid;
}

} // namespace

TzPastaDestino::TzPastaDestino(const QString &_APasta) : FPasta(_APasta)
{
    FFaltam = _APasta.split(u'/', Qt::SkipEmptyParts);
    FDescritor = AbrirRaiz(_APasta.startsWith(u'/'));
    if (FDescritor < 0) {
        FErro =
            QStringLiteral("Não foi possível abrir a pasta de destino \"%1\": ").arg(FPasta) + TextoErroSistema(errno);
        return;
    }
    Andar(false);
}

TzPastaDestino::~TzPastaDestino()
{
    if (FDescritor >= 0)
        ::close(FDescritor);
    for (const int fd : std::as_const(FAcima))
        ::close(fd);
}

// The source is left with -1 and an empty FAcima, so its destructor closes nothing and each
// descriptor has one owner.
TzPastaDestino::TzPastaDestino(TzPastaDestino &&_AOutra) noexcept
    : FPasta(std::move(_AOutra.FPasta)),
      FDescritor(std::exchange(_AOutra.FDescritor, -1)),
      FFaltam(std::move(_AOutra.FFaltam)),
      FFeito(std::move(_AOutra.FFeito)),
      FAcima(std::exchange(_AOutra.FAcima, {})),
      FLinks(_AOutra.FLinks),
      FRecusada(_AOutra.FRecusada),
      FErro(std::move(_AOutra.FErro))
{}

int TzPastaDestino::Abrir()
{
    // A refusal is final: later calls skip the walk and return -1. A folder already open in full
    // also skips it and gives back the same descriptor.
    if (!FRecusada && FDescritor >= 0 && !FFaltam.isEmpty()) {
        FErro.clear();
        Andar(true);
    }
    return FErro.isEmpty() && FFaltam.isEmpty() ? FDescritor : -1;
}

void TzPastaDestino::Andar(bool _ACriar)
{
    const auto falhar = [this](int _AErro) {
        FErro =
            QStringLiteral("Não foi possível abrir a pasta de destino \"%1\": ").arg(FPasta) + TextoErroSistema(_AErro);
    };
    const auto recusar = [this](const QString &_AMotivo, const QString &_ANome) {
        FRecusada = true;
        FErro = QStringLiteral("Pasta de destino \"%1\" recusada: \"%2\" ").arg(FPasta, _ANome) + _AMotivo;
    };
    while (!FFaltam.isEmpty()) {
        const QString nome = FFaltam.constFirst();
        if (nome == QLatin1String(".")) {
            FFaltam.removeFirst();
            continue;
        }
        if (nome == QLatin1String("..")) {
            // Um ".." volta pelo caminho já conferido; acima do começo, o núcleo resolve.
            const int acima =
                FAcima.isEmpty() ? ::openat(FDescritor, "..", O_PATH | O_DIRECTORY | O_CLOEXEC) : FAcima.takeLast();
            if (acima < 0)
                return falhar(errno);
            ::close(std::exchange(FDescritor, acima));
            if (!FFeito.isEmpty())
                FFeito.removeLast();
            FFaltam.removeFirst();
            continue;
        }
        const QByteArray n = QFile::encodeName(nome);
        const QString mostrado = u'/' + (FFeito + QStringList{nome}).join(u'/');
        struct stat pai
        {
        };
        struct stat st
        {
        };
        if (::fstat(FDescritor, &pai) != 0)
            return falhar(errno);
        if (::fstatat(FDescritor, n.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT)
                return falhar(errno);
            // The constructor's walk ends here with no error; the names left in FFaltam make
            // Existente return -1 and give Abrir its starting point.
            if (!_ACriar)
                return;
            // Criada aqui ou por outro no mesmo instante: o que ficou passa pela mesma conferência.
            if (::mkdirat(FDescritor, n.constData(), 0700) != 0 && errno != EEXIST)
                return falhar(errno);
            continue;
        }
        const bool paiAberto = zPastaPrivada::GravavelPorOutros(pai);
        if (S_ISLNK(st.st_mode)) {
            // Links are judged more strictly than folders: a parent owned by another user is
            // enough to require the owner check, even when others cannot write to it.
            if ((paiAberto || pai.st_uid != ::geteuid()) && DeOutro(st, pai))
                return recusar(QStringLiteral("é um link que outro usuário pode ter posto ali."), mostrado);
            // Counted over the whole walk, not per name, so links that point at each other end in
            // ELOOP instead of looping forever.
            if (++FLinks > MaximoLinks)
                return falhar(ELOOP);
            QByteArray alvo(PATH_MAX, '\0');
            const ssize_t t = ::readlinkat(FDescritor, n.constData(), alvo.data(), alvo.size());
            // readlinkat neither reports truncation nor adds a terminator: a result that fills the
            // buffer may be cut short, so it is treated as too long.
            if (t < 0 || t >= alvo.size())
                return falhar(t < 0 ? errno : ENAMETOOLONG);
            alvo.truncate(t);
            const QString destino = QFile::decodeName(alvo);
            FFaltam.removeFirst();
            // The target is walked name by name under the same checks: with "c" still to go, a
            // link to "a/b" leaves "a", "b", "c".
            FFaltam = destino.split(u'/', Qt::SkipEmptyParts) + FFaltam;
            if (destino.startsWith(u'/')) {
                // An absolute target restarts from the root, so the folders passed so far no
                // longer serve for ".." and are closed.
                const int raiz = AbrirRaiz(true);
                if (raiz < 0)
                    return falhar(errno);
                ::close(std::exchange(FDescritor, raiz));
                for (const int fd : std::as_const(FAcima))
                    ::close(fd);
                FAcima.clear();
                FFeito.clear();
            }
            continue;
        }
        if (!S_ISDIR(st.st_mode))
            return falhar(ENOTDIR);
        if (paiAberto && DeOutro(st, pai))
            return recusar(QStringLiteral("é uma pasta de outro usuário numa pasta que outros podem gravar."),
                           mostrado);
        const int fd = ::openat(FDescritor, n.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return falhar(errno);
        struct stat aberta
        {
        };
        // Device and inode show whether the folder opened is the one the owner check saw; a swap
        // between fstatat and openat ends in a refusal.
        if (::fstat(fd, &aberta) != 0 || aberta.st_dev != st.st_dev || aberta.st_ino != st.st_ino) {
            ::close(fd);
            return recusar(QStringLiteral("foi trocada enquanto era aberta."), mostrado);
        }
        FAcima.append(std::exchange(FDescritor, fd));
        FFeito.append(nome);
        FFaltam.removeFirst();
    }
    // Inteira: um descritor que lê a pasta, para o fsync dela depois de uma troca de nome.
    if (const int leitura = ::openat(FDescritor, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); leitura >= 0)
        ::close(std::exchange(FDescritor, leitura));
}
