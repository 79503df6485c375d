#include "shared/zUtilArquivos.h"

#include "platform/zArquivoSeguro.h"
#include "platform/zCaminhos.h"
#include "platform/zCopiaTrecho.h"
#include "platform/zErroSistema.h"
#include "shared/zExcecao.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray Nome(const QString &_ACaminho) { return QFile::encodeName(_ACaminho); }

// Descritor fechado na saída do escopo, sem perder o errno de quem falhou antes.
struct TzDescritor
{
    int fd = -1;
    ~TzDescritor()
    {
        if (fd >= 0) {
            const int e = errno;
            ::close(fd);
            errno = e;
        }
    }
    // Fecha agora, vendo o erro (alguns sistemas só o dão no close).
    bool Fechar()
    {
        const int f = fd;
        fd = -1;
        return ::close(f) == 0;
    }
};

[[noreturn]] void Falhar(const QString &_AModelo, const QString &_ACaminho, int _AErro)
{
    throw EzErro(_AModelo.arg(_ACaminho, TextoErroWindows(_AErro)));
}

const QString FalhaAbrir = QStringLiteral("Não foi possível abrir o arquivo \"%1\". %2");
const QString FalhaCriar = QStringLiteral("Não foi possível criar o arquivo \"%1\". %2");
const QString FalhaGravar = QStringLiteral("Não foi possível gravar o arquivo \"%1\". %2");
const QString FalhaPasta = QStringLiteral("Não foi possível criar a pasta \"%1\". %2");

// Um arquivo que não for comum não é copiado.
bool ArquivoComum(const struct stat &_AInfo)
{
    if (S_ISREG(_AInfo.st_mode))
        return true;
    errno = S_ISDIR(_AInfo.st_mode) ? EISDIR : EINVAL;
    return false;
}

// Põe a cópia pronta no lugar do destino, de uma vez.
bool Renomear(const QByteArray &_ATemporario, const QByteArray &_ADestino, bool _ANaoSubstituir)
{
    if (!_ANaoSubstituir)
        return ::rename(_ATemporario.constData(), _ADestino.constData()) == 0;
    if (::renameat2(AT_FDCWD, _ATemporario.constData(), AT_FDCWD, _ADestino.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // Sistema de arquivos sem RENAME_NOREPLACE: link também falha quando o destino existe.
    if (::link(_ATemporario.constData(), _ADestino.constData()) != 0)
        return false;
    ::unlink(_ATemporario.constData());
    return true;
}

} // namespace

void GravarArquivo(const QString &_ATexto, const QString &_AArquivo, bool _ASobrescrever)
{
    const QFileInfo info(_AArquivo);
    if (_AArquivo.contains(QLatin1Char('/'))) {
        std::error_code ec;
        std::filesystem::create_directories(Nome(info.path()).toStdString(), ec);
        if (ec)
            Falhar(FalhaPasta, info.path(), ec.value());
    }
    if ((!_ASobrescrever && info.exists()) || SomenteLeitura(_AArquivo))
        return;
    if (info.isDir())
        Falhar(FalhaCriar, _AArquivo, EISDIR);
    // Gravado num temporário e trocado no fim: uma falha no meio não estraga o arquivo antigo.
    QSaveFile f(_AArquivo);
    f.setDirectWriteFallback(true);
    errno = 0;
    // Sem buffer: um disco cheio aparece no write e o commit não troca o arquivo pelo pedaço.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const int e = errno;
        if (e == 0)
            throw EzErro(FalhaCriar.arg(_AArquivo, f.errorString()));
        Falhar(FalhaCriar, _AArquivo, e);
    }
    const QByteArray bytes = _ATexto.toUtf8();
    errno = 0;
    if (f.write(bytes) != bytes.size() || !f.commit()) {
        const int e = errno;
        if (e == 0)
            throw EzErro(FalhaGravar.arg(_AArquivo, f.errorString()));
        Falhar(FalhaGravar, _AArquivo, e);
    }
}

bool SomenteLeitura(const QString &_AArquivo)
{
    const QByteArray n = Nome(_AArquivo);
    struct stat st
    {
    };
    if (::stat(n.constData(), &st) != 0)
        return false;
    if (::faccessat(AT_FDCWD, n.constData(), W_OK, AT_EACCESS) != 0)
        return true;
    // Para o root o access sempre diz que pode: vale o modo, como o atributo do Windows.
    return ::geteuid() == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

QString TextoErroWindows(int _ACodigo) { return TextoErroSistema(_ACodigo); }

QString TextoUltimoErroWindows()
{
    const int e = errno;
    return TextoErroWindows(e);
}

bool CopiarArquivo(const QString &_AOrigem, const QString &_ADestino, bool _AFalharSeExistir)
{
    TzDescritor origem{::open(Nome(_AOrigem).constData(), O_RDONLY | O_CLOEXEC)};
    struct stat st
    {
    };
    if (origem.fd < 0 || ::fstat(origem.fd, &st) != 0 || !ArquivoComum(st))
        return false;

    // Um link simbólico continua link: a cópia vai para o arquivo apontado.
    const QFileInfo info(_ADestino);
    const QString alvo = info.isSymLink() && info.exists() ? info.canonicalFilePath() : _ADestino;
    const QByteArray destino = Nome(alvo);
    struct stat sd
    {
    };
    if (::lstat(destino.constData(), &sd) == 0) {
        if (_AFalharSeExistir) {
            errno = EEXIST;
            return false;
        }
        if (!ArquivoComum(sd))
            return false;
        // Como no Windows, um executável em uso (ETXTBSY) ou um destino sem escrita recusa a
        // cópia; abrir para escrita, sem truncar, é o teste.
        TzDescritor teste{::open(destino.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
        if (teste.fd < 0)
            return false;
        if (SomenteLeitura(alvo)) {
            errno = EACCES;
            return false;
        }
    }

    // A cópia é feita com outro nome na mesma pasta e só no fim ganha o nome do destino:
    // uma cópia pela metade nunca fica com esse nome.
    const QFileInfo infoAlvo(alvo);
    QByteArray modelo =
        Nome(infoAlvo.absolutePath() + QStringLiteral("/.") + infoAlvo.fileName() + QStringLiteral(".zm-XXXXXX"));
    TzDescritor temp{::mkostemp(modelo.data(), O_CLOEXEC)};
    if (temp.fd < 0)
        return false;
    const auto falhar = [&] {
        const int e = errno;
        ::unlink(modelo.constData());
        errno = e;
        return false;
    };
    if (CopiarTrecho(origem.fd, 0, st.st_size, temp.fd) < 0 || ::fchmod(temp.fd, st.st_mode & 0777) != 0)
        return falhar();
    // A data de gravação vai junto, como na cópia do Windows.
    const timespec tempos[2] = {st.st_atim, st.st_mtim};
    ::futimens(temp.fd, tempos);
    if (::fsync(temp.fd) != 0 || !temp.Fechar())
        return falhar();
    if (!Renomear(modelo, destino, _AFalharSeExistir))
        return falhar();
    return true;
}

int64_t TamanhoArquivo(const QString &_AArquivo)
{
    struct stat st
    {
    };
    if (::stat(Nome(_AArquivo).constData(), &st) != 0)
        return -1;
    return S_ISDIR(st.st_mode) ? 0 : int64_t(st.st_size);
}

int DividirArquivo(const QString &_AArquivo, int64_t _ATamanhoPeca, const QString &_APasta, TzListaNumerada *_ALista)
{
    const QString base =
        _APasta.isEmpty() ? _AArquivo : zCaminhos::IncluirBarra(_APasta) + QFileInfo(_AArquivo).fileName();
    TzDescritor origem{::open(Nome(_AArquivo).constData(), O_RDONLY | O_CLOEXEC)};
    struct stat st
    {
    };
    if (origem.fd < 0 || ::fstat(origem.fd, &st) != 0)
        Falhar(FalhaAbrir, _AArquivo, errno);
    const int64_t total = st.st_size;
    // Tamanho 0 (ou negativo): o arquivo inteiro numa peça só.
    const int64_t tamanho = std::max<int64_t>(_ATamanhoPeca, 0);

    int n = 0;
    for (int64_t pos = 0;;) {
        ++n;
        const QString peca = base + QLatin1Char('.') + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
        const int64_t resta = total - pos;
        const int64_t quer = tamanho > 0 ? std::min(tamanho, resta) : resta;
        // Cada peça nasce nova sob um nome temporário: uma peça plantada (ou um link) com o
        // nome dela é trocada, nunca seguida.
        int64_t copiados = 0;
        try {
            zArquivoSeguro::TzArquivoNovo destino(peca, zArquivoSeguro::TzAcesso::Compactado);
            if (_ALista)
                _ALista->append({peca, std::min(tamanho, resta)});
            copiados = CopiarTrecho(origem.fd, pos, quer, destino.Descritor());
            if (copiados < 0)
                Falhar(FalhaGravar, peca, errno);
            destino.Concluir();
        } catch (const EzFalhaArquivo &e) {
            throw EzErro(e.Mensagem());
        }
        pos += copiados;
        if (tamanho == 0 || copiados < tamanho || pos >= total)
            break;
    }
    return n;
}

QString PastaProgramFiles() { return QStringLiteral("/opt"); }
