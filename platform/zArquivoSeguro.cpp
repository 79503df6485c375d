/*
 * Writes, copies and installs files so that the final name shows either the old content or the
 * complete new one. TzArquivoNovo keeps the folder open as a descriptor and creates a temporary
 * file in it; the caller fills that file through Gravar or Descritor, then calls Concluir to set
 * permissions, sync and rename. If Concluir is not reached, or fails before the rename, the
 * destructor removes the temporary file. GravarNovo and both forms of CopiarNovo are built on that
 * class, while PorNoLugar applies the same final steps to a file that is already written.
 */
#include "platform/zArquivoSeguro.h"

#include "platform/zConfiguracoes.h"
#include "platform/zCopiaTrecho.h"
#include "platform/zErroSistema.h"
#include "platform/zNomeTemporario.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zArquivoSeguro {
namespace {

const QString FalhaCriar = QStringLiteral("Não foi possível criar o arquivo \"%1\".");
const QString FalhaGravar = QStringLiteral("Não foi possível gravar o arquivo \"%1\".");
const QString FalhaAbrir = QStringLiteral("Não foi possível abrir o arquivo \"%1\".");
const QString FalhaRecusado =
    QStringLiteral("O arquivo \"%1\" não é um arquivo comum do usuário que executa o programa: recusado.");

// Pasta e nome de um caminho; sem "/", a pasta atual.
QString PastaDe(const QString &_ACaminho)
{
    // "/a/b" gives "/a", "/a" gives "/" (left(0) would be empty) and "a" gives ".".
    const qsizetype barra = _ACaminho.lastIndexOf(u'/');
    if (barra < 0)
        return QStringLiteral(".");
    return barra == 0 ? QStringLiteral("/") : _ACaminho.left(barra);
}

// Without a "/", lastIndexOf gives -1 and mid(0) keeps the whole text. A path ending in "/" gives
// an empty name, which the TzArquivoNovo constructor refuses.
QString NomeDe(const QString &_ACaminho) { return _ACaminho.mid(_ACaminho.lastIndexOf(u'/') + 1); }

// Keeps errno, because callers close first and report the failure afterwards. Setting the
// descriptor to -1 makes a second call do nothing, which the nested catch blocks of the copy
// functions rely on.
void Fechar(int &_AFd)
{
    if (_AFd >= 0) {
        const int e = errno;
        ::close(_AFd);
        errno = e;
    }
    _AFd = -1;
}

bool AplicarPermissao(int _AFd, const TzPermissao &_APermissao)
{
    // The group changes before the mode: with 0640 applied first, the file's previous group could
    // read it for a moment. uid -1 leaves the owner as it is.
    if (_APermissao.Grupo >= 0 && ::fchown(_AFd, uid_t(-1), gid_t(_APermissao.Grupo)) != 0)
        return false;
    return ::fchmod(_AFd, mode_t(_APermissao.Modo)) == 0;
}

// copy_file_range onde o sistema de arquivos deixa (clona ou copia no núcleo); senão a
// cópia em blocos, que mantém os buracos.
bool CopiarConteudo(int _AOrigem, int64_t _ATamanho, int _ADestino)
{
    int64_t feito = 0;
    while (feito < _ATamanho) {
        const ssize_t n = ::copy_file_range(_AOrigem, nullptr, _ADestino, nullptr, size_t(_ATamanho - feito), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        feito += n;
    }
    if (feito == _ATamanho)
        return true;
    // A partial copy_file_range has moved the destination's offset, so both content and position
    // go back to zero before the block copy starts over from the first byte.
    if (::ftruncate(_ADestino, 0) != 0 || ::lseek(_ADestino, 0, SEEK_SET) != 0)
        return false;
    return CopiarTrecho(_AOrigem, 0, _ATamanho, _ADestino) == _ATamanho;
}

// Um arquivo comum do usuário, aberto sem seguir link (_ANome relativo a _APasta).
int AbrirProprio(int _APasta, const QString &_ANome, const QString &_ACaminho, struct stat &_AInfo)
{
    // O_NONBLOCK keeps the open from hanging on a FIFO with no writer, which the S_ISREG test then
    // refuses. O_NOFOLLOW makes a link in the last component fail with ELOOP, reported as refused.
    const int fd =
        ::openat(_APasta, QFile::encodeName(_ANome).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        FalharArquivo(errno == ELOOP ? FalhaRecusado : FalhaAbrir, _ACaminho, errno);
    // The checks use the open descriptor, not the path, so the file examined is the same one that
    // is read later.
    if (::fstat(fd, &_AInfo) != 0 || !S_ISREG(_AInfo.st_mode) || _AInfo.st_uid != ::geteuid()) {
        int f = fd;
        Fechar(f);
        FalharArquivo(FalhaRecusado, _ACaminho, EPERM);
    }
    return fd;
}

int AbrirProprio(const QString &_ACaminho, struct stat &_AInfo)
{
    return AbrirProprio(AT_FDCWD, _ACaminho, _ACaminho, _AInfo);
}

// O conteúdo e a data de gravação da origem aberta no novo, que então vai para o lugar.
void CopiarAberto(int &_AOrigem, const struct stat &_AInfo, TzArquivoNovo &_AAlvo)
{
    try {
        if (!CopiarConteudo(_AOrigem, _AInfo.st_size, _AAlvo.Descritor()))
            FalharArquivo(FalhaGravar, _AAlvo.Final(), errno);
        // Set after the content, since writing updates the modification time. The result is not
        // checked, so a date that cannot be set does not stop the copy.
        const timespec tempos[2] = {_AInfo.st_atim, _AInfo.st_mtim};
        ::futimens(_AAlvo.Descritor(), tempos);
        _AAlvo.Concluir();
    } catch (...) {
        // _AOrigem is a reference: the caller sees -1 afterwards, and its own catch does not close
        // the descriptor twice.
        Fechar(_AOrigem);
        throw;
    }
    Fechar(_AOrigem);
}

} // namespace

TzPermissao PermissaoDe(TzAcesso _AAcesso)
{
    TzPermissao p;
    if (_AAcesso != TzAcesso::Compactado)
        return p;
    const QString grupo = zConfiguracoes::GrupoArquivos();
    if (grupo.isEmpty())
        return p;
    const QByteArray nome = grupo.toUtf8();
    std::vector<char> buffer(16384);
    group g{};
    group *achado = nullptr;
    // A group that does not exist gives 0 with a null result, so both are tested and that case is
    // reported as ENOENT. The group's strings live in buffer; just the numeric gid leaves the
    // function.
    const int r = ::getgrnam_r(nome.constData(), &g, buffer.data(), buffer.size(), &achado);
    if (r != 0 || !achado)
        throw EzFalhaArquivo(QStringLiteral("A configuração GrupoArquivos (ZMALVERO_GRUPO_ARQUIVOS ou zmalvero.conf) "
                                            "não é um grupo deste sistema: \"%1\".")
                                 .arg(grupo),
                             r != 0 ? r : ENOENT);
    p.Modo = 0640;
    p.Grupo = achado->gr_gid;
    return p;
}

TzArquivoNovo::TzArquivoNovo(const QString &_AFinal, TzAcesso _AAcesso)
    : FFinal(_AFinal),
      FPasta(PastaDe(_AFinal)),
      FNomeFinal(QFile::encodeName(NomeDe(_AFinal))),
      // Um GrupoArquivos que não existe falha antes de gravar um byte, não depois do arquivo inteiro.
      FPermissao(PermissaoDe(_AAcesso))
{
    if (FNomeFinal.isEmpty())
        FalharArquivo(FalhaCriar, _AFinal, EISDIR);
    // A falha nomeia o arquivo pedido, também quando é a pasta dele que falta.
    FDirFd = ::open(QFile::encodeName(FPasta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (FDirFd < 0)
        FalharArquivo(FalhaCriar, _AFinal, errno);
    Criar();
}

TzArquivoNovo::TzArquivoNovo(int _APasta, const QString &_ANome, const QString &_AFinal, TzAcesso _AAcesso)
    : FFinal(_AFinal),
      FPasta(PastaDe(_AFinal)),
      FNomeFinal(QFile::encodeName(_ANome)),
      FPermissao(PermissaoDe(_AAcesso))
{
    // A "/" in the name could lead out of the open folder.
    if (FNomeFinal.isEmpty() || _ANome.contains(u'/'))
        FalharArquivo(FalhaCriar, _AFinal, EINVAL);
    FDirFd = ::fcntl(_APasta, F_DUPFD_CLOEXEC, 0);
    if (FDirFd < 0)
        FalharArquivo(FalhaCriar, _AFinal, errno);
    Criar();
}

void TzArquivoNovo::Criar()
{
    const zNomeTemporario::TzCriado c = zNomeTemporario::CriarTravado(FDirFd, QFile::decodeName(FNomeFinal), false);
    if (c.Descritor < 0) {
        // The destructor does not run for an object whose constructor throws, so the folder is
        // closed here.
        const int e = errno;
        Fechar(FDirFd);
        FalharArquivo(FalhaCriar, FFinal, e);
    }
    FDescritor = c.Descritor;
    FNomeTemporario = QFile::encodeName(c.Nome);
}

TzArquivoNovo::~TzArquivoNovo()
{
    Descartar();
    Fechar(FDirFd);
}

QString TzArquivoNovo::Temporario() const
{
    return (FPasta == QStringLiteral("/") ? QString() : FPasta) + u'/' + QFile::decodeName(FNomeTemporario);
}

void TzArquivoNovo::Descartar()
{
    // After a successful Concluir the descriptor is -1 and the temporary name no longer exists, so
    // nothing is removed.
    if (FDescritor < 0)
        return;
    ::unlinkat(FDirFd, FNomeTemporario.constData(), 0);
    Fechar(FDescritor);
}

void TzArquivoNovo::Gravar(const QByteArray &_ABytes)
{
    if (!EscreverTudo(FDescritor, _ABytes.constData(), _ABytes.size()))
        FalharArquivo(FalhaGravar, FFinal, errno);
}

void TzArquivoNovo::Concluir()
{
    // The fsync comes before the rename so that a crash cannot leave the final name on content
    // that never reached the disk. A failure here leaves FDescritor open, and the destructor then
    // deletes the temporary file.
    if (!AplicarPermissao(FDescritor, FPermissao) || ::fsync(FDescritor) != 0)
        FalharArquivo(FalhaGravar, FFinal, errno);
    // Troca ainda com a trava: a limpeza de outra execução não apaga o temporário no meio.
    if (::renameat(FDirFd, FNomeTemporario.constData(), FDirFd, FNomeFinal.constData()) != 0)
        FalharArquivo(FalhaCriar, FFinal, errno);
    Fechar(FDescritor);
    ::fsync(FDirFd);
}

void GravarNovo(const QString &_AFinal, const QByteArray &_ABytes, TzAcesso _AAcesso)
{
    TzArquivoNovo f(_AFinal, _AAcesso);
    f.Gravar(_ABytes);
    f.Concluir();
}

void CopiarNovo(const QString &_AOrigem, const QString &_AAlvo, TzAcesso _AAcesso)
{
    struct stat st
    {
    };
    int origem = AbrirProprio(_AOrigem, st);
    try {
        TzArquivoNovo alvo(_AAlvo, _AAcesso);
        CopiarAberto(origem, st, alvo);
    } catch (...) {
        // Needed when the TzArquivoNovo constructor throws before CopiarAberto takes over the
        // descriptor; after CopiarAberto it is already -1.
        Fechar(origem);
        throw;
    }
}

TzGravado CopiarNovo(const TzLugar &_AOrigem, const TzLugar &_AAlvo, TzAcesso _AAcesso)
{
    struct stat st
    {
    };
    int origem = AbrirProprio(_AOrigem.Pasta, _AOrigem.Nome, _AOrigem.Caminho, st);
    TzGravado r;
    try {
        TzArquivoNovo alvo(_AAlvo.Pasta, _AAlvo.Nome, _AAlvo.Caminho, _AAcesso);
        struct stat novo
        {
        };
        // O inode do temporário é o que fica sob o nome final depois da troca.
        if (::fstat(alvo.Descritor(), &novo) != 0)
            FalharArquivo(FalhaGravar, _AAlvo.Caminho, errno);
        r = {novo.st_dev, novo.st_ino, qint64(st.st_size)};
        CopiarAberto(origem, st, alvo);
    } catch (...) {
        Fechar(origem);
        throw;
    }
    return r;
}

void PorNoLugar(const QString &_APronto, const QString &_AFinal, TzAcesso _AAcesso)
{
    struct stat st
    {
    };
    // Resolved first, so an invalid GrupoArquivos throws before the file is opened or changed.
    const TzPermissao permissao = PermissaoDe(_AAcesso);
    int fd = AbrirProprio(_APronto, st);
    const bool ok = AplicarPermissao(fd, permissao) && ::fsync(fd) == 0;
    Fechar(fd);
    if (!ok)
        FalharArquivo(FalhaGravar, _AFinal, errno);
    if (::rename(QFile::encodeName(_APronto).constData(), QFile::encodeName(_AFinal).constData()) != 0)
        FalharArquivo(FalhaCriar, _AFinal, errno);
    // The rename has already happened, so a folder that cannot be opened or synced is not reported
    // as a failure.
    const int pasta = ::open(QFile::encodeName(PastaDe(_AFinal)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (pasta >= 0) {
        ::fsync(pasta);
        ::close(pasta);
    }
}

std::optional<TzGravado> ArquivoNoCaminho(const QString &_ACaminho)
{
    struct stat st
    {
    };
    if (::lstat(QFile::encodeName(_ACaminho).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return TzGravado{st.st_dev, st.st_ino, qint64(st.st_size)};
}

} // namespace zArquivoSeguro
