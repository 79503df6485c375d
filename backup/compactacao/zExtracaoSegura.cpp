/*
 * Turns archive entry names into lists of path parts and writes folders, files and links under one
 * root folder held open as a descriptor. Each write first walks from that root to the parent
 * folder, one part at a time, and then puts the final name in place with a rename or link that
 * fails if the name is taken. Folders made on the way stay at 0700 and are recorded in a list.
 * Concluir gives them their final mode and time, so it has to run after the last entry is written.
 * Failures in creating an entry are thrown as EzErro with the reason.
 */
#include "backup/compactacao/zExtracaoSegura.h"

#include "platform/zExcecao.h"
#include "platform/zNomeTemporario.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString Erro(int _AErrno) { return QString::fromLocal8Bit(std::strerror(_AErrno)); }

QString Exibir(const TzPartes &_APartes) { return QFile::decodeName(JuntarPartes(_APartes)); }

// Nunca por cima: renameat2 sem substituir; onde o sistema de arquivos não o tem, um link
// (que falha quando o nome existe) e a remoção do temporário.
int TrocarSemSubstituir(int _ADe, const char *_ANomeDe, int _APara, const char *_ANomePara)
{
    if (renameat2(_ADe, _ANomeDe, _APara, _ANomePara, RENAME_NOREPLACE) == 0)
        return 0;
    // EINVAL and ENOSYS mean the flag or the call is not supported. Other errors, EEXIST included,
    // go straight back to the caller.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // With flags 0 a temporary that is itself a symbolic link is linked as it is, not its target,
    // which CriarAtalho relies on.
    if (linkat(_ADe, _ANomeDe, _APara, _ANomePara, 0) != 0)
        return errno;
    unlinkat(_ADe, _ANomeDe, 0);
    return 0;
}

// Sets access and modification time to the same second, on the name inside _AFd when one is given,
// otherwise on _AFd itself. A negative time means none is known and leaves the times alone.
void DefinirHora(int _AFd, const char *_ANome, qint64 _AHora, int _AFlags)
{
    if (_AHora < 0)
        return;
    const struct timespec t[2] = {{time_t(_AHora), 0}, {time_t(_AHora), 0}};
    if (_ANome)
        utimensat(_AFd, _ANome, t, _AFlags);
    else
        futimens(_AFd, t);
}

// Owns a descriptor and closes it on every way out, exceptions included. It cannot be copied,
// since two owners would close the same number twice.
class TzFd
{
public:
    explicit TzFd(int _AFd) : F(_AFd) {}
    ~TzFd()
    {
        if (F >= 0)
            ::close(F);
    }
    TzFd(const TzFd &) = delete;
    TzFd &operator=(const TzFd &) = delete;
    int F;
};

} // namespace

QByteArray JuntarPartes(const TzPartes &_APartes)
{
    QByteArray r;
    for (const QByteArray &p : _APartes) {
        if (!r.isEmpty())
            r += '/';
        r += p;
    }
    return r;
}

// "/a//./b" splits into "", "a", "", "." and "b" and gives {a, b}. "a/../b" is refused even though
// it would resolve inside the folder.
TzCaminhoEntrada CaminhoDaEntrada(const QByteArray &_ANome)
{
    TzCaminhoEntrada c;
    for (const QByteArray &p : _ANome.split('/')) {
        if (p.isEmpty() || p == ".")
            continue;
        if (p == "..") {
            c.Recusa = QStringLiteral("entrada com \"..\", sairia da pasta");
            c.Partes.clear();
            return c;
        }
        c.Partes << p;
    }
    // Names such as "/" or "./" leave no part. They must be refused here because the writing
    // methods call last() on the list.
    if (c.Partes.isEmpty())
        c.Recusa = QStringLiteral("entrada sem nome");
    return c;
}

QString RecusaDoAtalho(const TzPartes &_AAtalho, const QByteArray &_AAlvo,
                       const std::function<bool(const TzPartes &)> &_AEhAtalho)
{
    if (_AAlvo.isEmpty())
        return QStringLiteral("atalho sem destino");
    if (_AAlvo.startsWith('/'))
        return QStringLiteral("atalho para fora da pasta (") + QFile::decodeName(_AAlvo) + QLatin1Char(')');
    // The target is resolved from the link's own folder, without touching the disk itself. For a
    // link a/b/l, "../../c" takes the stack from {a, b} to {a}, to {} and then to {c}, which is
    // accepted; one more ".." would find it empty and be refused.
    TzPartes pilha = _AAtalho.mid(0, _AAtalho.size() - 1);
    for (const QByteArray &p : _AAlvo.split('/')) {
        if (p.isEmpty() || p == ".")
            continue;
        // Tested before the next part is applied, so the folder reached so far is what counts,
        // including the one that holds the link.
        if (!pilha.isEmpty() && _AEhAtalho(pilha))
            return QStringLiteral("atalho que passa por outro atalho (") + QFile::decodeName(_AAlvo) + QLatin1Char(')');
        if (p == "..") {
            if (pilha.isEmpty())
                return QStringLiteral("atalho para fora da pasta (") + QFile::decodeName(_AAlvo) + QLatin1Char(')');
            pilha.removeLast();
        } else {
            pilha << p;
        }
    }
    return {};
}

unsigned ModoRestaurado(unsigned _AModo, bool _APasta)
{
    // Only a mode of exactly 0 takes the default; 0104755, for example, becomes 0755.
    if (_AModo == 0)
        return _APasta ? 0700 : 0600;
    return _AModo & 0777;
}

TzDestinoExtracao::TzDestinoExtracao(const QString &_APasta) : FPasta(_APasta)
{
    const QByteArray p = QFile::encodeName(_APasta);
    // Only the last level is created, so a missing parent is an error. EEXIST passes even for a
    // plain file, which the O_DIRECTORY open below then rejects.
    if (::mkdir(p.constData(), 0700) != 0 && errno != EEXIST)
        throw EzErro(QStringLiteral("Não foi possível criar a pasta ") + _APasta + QStringLiteral(": ") + Erro(errno));
    FRaiz = ::open(p.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (FRaiz < 0)
        throw EzErro(QStringLiteral("Não foi possível abrir a pasta ") + _APasta + QStringLiteral(": ") + Erro(errno));
}

TzDestinoExtracao::~TzDestinoExtracao()
{
    if (FRaiz >= 0)
        ::close(FRaiz);
}

// Returns a descriptor of the folder that holds the last part, which the caller must close. A path
// of one part yields a duplicate of the root, so closing it leaves FRaiz open.
int TzDestinoExtracao::AbrirPai(const TzPartes &_APartes, bool _ACriar)
{
    int atual = ::dup(FRaiz);
    for (qsizetype i = 0; i + 1 < _APartes.size(); ++i) {
        const QByteArray &p = _APartes[i];
        // O_NOFOLLOW guards only the final component of a path, which is why the parts are opened
        // one by one.
        int proxima = ::openat(atual, p.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (proxima < 0 && errno == ENOENT && _ACriar) {
            // The -1 stands for no known time. If the folder's own entry comes later, CriarPasta
            // replaces both values.
            if (::mkdirat(atual, p.constData(), 0700) == 0)
                FCriadas.append({_APartes.mid(0, i + 1), 0700, -1});
            proxima = ::openat(atual, p.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
        // Saved first because close may change errno.
        const int erro = errno;
        ::close(atual);
        if (proxima < 0) {
            if (erro == ELOOP || erro == ENOTDIR)
                throw EzErro(QStringLiteral("o caminho passa por um atalho ou arquivo (")
                             + Exibir(_APartes.mid(0, i + 1)) + QLatin1Char(')'));
            throw EzErro(Erro(erro));
        }
        atual = proxima;
    }
    return atual;
}

void TzDestinoExtracao::CriarPasta(const TzPartes &_APartes, unsigned _AModo, qint64 _AHora)
{
    TzFd pai(AbrirPai(_APartes, true));
    const QByteArray &nome = _APartes.last();
    // Kept at 0700 for now: an entry mode without write permission, such as 0555, would stop its
    // own contents from being created.
    if (::mkdirat(pai.F, nome.constData(), 0700) == 0) {
        FCriadas.append({_APartes, ModoRestaurado(_AModo, true), _AHora});
        return;
    }
    const int erro = errno;
    struct stat st;
    // A folder that was there before the extraction is accepted but has no record, so its mode and
    // time stay untouched.
    if (erro == EEXIST && fstatat(pai.F, nome.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)) {
        // Uma pasta que esta extração criou pelo caminho de outra entrada ganha o modo dela.
        for (TzPastaCriada &c : FCriadas)
            if (c.Partes == _APartes) {
                c.Modo = ModoRestaurado(_AModo, true);
                c.Hora = _AHora;
            }
        return;
    }
    throw EzErro(erro == EEXIST ? QStringLiteral("já existe e não é pasta") : Erro(erro));
}

bool TzDestinoExtracao::GravarArquivo(const TzPartes &_APartes, unsigned _AModo, qint64 _AHora,
                                      const std::function<bool(int)> &_AEscrever)
{
    TzFd pai(AbrirPai(_APartes, true));
    const QByteArray &nome = _APartes.last();
    // Spares writing all the data for a name already taken. The final rename still decides, as the
    // name may appear meanwhile.
    if (struct stat st; fstatat(pai.F, nome.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        throw EzErro(QStringLiteral("já existe, não foi sobrescrito"));
    const zNomeTemporario::TzCriado t = zNomeTemporario::CriarTravado(pai.F, QFile::decodeName(nome), false);
    if (t.Descritor < 0)
        throw EzErro(QStringLiteral("temporário não criado: ") + Erro(errno));
    TzFd arquivo(t.Descritor);
    const QByteArray temporario = QFile::encodeName(t.Nome);
    bool ok = false;
    try {
        ok = _AEscrever(arquivo.F);
    } catch (...) {
        unlinkat(pai.F, temporario.constData(), 0);
        throw;
    }
    if (!ok) {
        unlinkat(pai.F, temporario.constData(), 0);
        return false;
    }
    // Mode and time come after the data, since writing would move the modification time, and
    // before the rename, so the final name appears already complete.
    fchmod(arquivo.F, ModoRestaurado(_AModo, false));
    DefinirHora(arquivo.F, nullptr, _AHora, 0);
    if (const int erro = TrocarSemSubstituir(pai.F, temporario.constData(), pai.F, nome.constData())) {
        unlinkat(pai.F, temporario.constData(), 0);
        throw EzErro(erro == EEXIST ? QStringLiteral("já existe, não foi sobrescrito") : Erro(erro));
    }
    return true;
}

void TzDestinoExtracao::MoverArquivo(int _APastaOrigem, const QByteArray &_ANomeOrigem, const TzPartes &_APartes,
                                     unsigned _AModo, qint64 _AHora)
{
    TzFd origem(::openat(_APastaOrigem, _ANomeOrigem.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st;
    // A link fails at the open and a folder fails S_ISREG, so only a regular file is moved.
    if (origem.F < 0 || fstat(origem.F, &st) != 0 || !S_ISREG(st.st_mode))
        throw EzErro(QStringLiteral("o 7-Zip não o extraiu"));
    TzFd pai(AbrirPai(_APartes, true));
    fchmod(origem.F, ModoRestaurado(_AModo, false));
    DefinirHora(origem.F, nullptr, _AHora, 0);
    // Neither rename nor link crosses file systems. On failure the source keeps its name, though
    // its mode and time have already changed.
    if (const int erro =
            TrocarSemSubstituir(_APastaOrigem, _ANomeOrigem.constData(), pai.F, _APartes.last().constData()))
        throw EzErro(erro == EEXIST ? QStringLiteral("já existe, não foi sobrescrito") : Erro(erro));
}

// The target is stored as given, so RecusaDoAtalho has to be consulted before this call.
void TzDestinoExtracao::CriarAtalho(const TzPartes &_APartes, const QByteArray &_AAlvo, qint64 _AHora)
{
    TzFd pai(AbrirPai(_APartes, true));
    const QByteArray &nome = _APartes.last();
    if (struct stat st; fstatat(pai.F, nome.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        throw EzErro(QStringLiteral("já existe, não foi sobrescrito"));
    const QByteArray temporario = QFile::encodeName(zNomeTemporario::NovoNome(QFile::decodeName(nome)));
    if (symlinkat(_AAlvo.constData(), pai.F, temporario.constData()) != 0)
        throw EzErro(Erro(errno));
    // The time is set by name without following, otherwise it would land on whatever the link
    // points to.
    DefinirHora(pai.F, temporario.constData(), _AHora, AT_SYMLINK_NOFOLLOW);
    if (const int erro = TrocarSemSubstituir(pai.F, temporario.constData(), pai.F, nome.constData())) {
        unlinkat(pai.F, temporario.constData(), 0);
        throw EzErro(erro == EEXIST ? QStringLiteral("já existe, não foi sobrescrito") : Erro(erro));
    }
}

// A missing name, or one that cannot be examined, counts as not being a link.
bool TzDestinoExtracao::EhAtalho(const TzPartes &_APartes) const
{
    struct stat st;
    return fstatat(FRaiz, JuntarPartes(_APartes).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
}

void TzDestinoExtracao::Concluir()
{
    // Deepest first, because each folder is reached by its path from the root: if "a" got mode
    // 0600 before "a/b", an ordinary user could no longer open "a/b".
    std::stable_sort(FCriadas.begin(), FCriadas.end(),
                     [](const TzPastaCriada &a, const TzPastaCriada &b) { return a.Partes.size() > b.Partes.size(); });
    for (const TzPastaCriada &c : FCriadas) {
        TzFd pasta(
            ::openat(FRaiz, JuntarPartes(c.Partes).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (pasta.F < 0)
            continue;
        fchmod(pasta.F, c.Modo);
        DefinirHora(pasta.F, nullptr, c.Hora, 0);
    }
    // With the list empty, a second call changes nothing.
    FCriadas.clear();
}
