#include "dbmender/zCopiaTrabalho.h"

#include "dbmender/zBancoEmUso.h"
#include "platform/zNomeTemporario.h"
#include "platform/zTravaArquivo.h"
#include "shared/zExcecao.h"
#include "shared/zUtilArquivos.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TzCopiaTrabalho::TzCopiaTrabalho(const QString &_AOriginal)
{
    const QFileInfo info(_AOriginal);
    // Cópias de execuções mortas no meio: do usuário, sem ninguém usando.
    zNomeTemporario::RemoverSobras(info.absolutePath());
    const zTravaArquivo::TzTravaExclusiva trava(_AOriginal);
    if (trava.Erro() == EBUSY)
        throw EzBancoEmUso(_AOriginal);
    const QString copia = info.absolutePath() + QLatin1Char('/') + zNomeTemporario::NovoNome(info.fileName());
    const auto falhar = [&](int _AErro) {
        throw EzErro(QStringLiteral("Não foi possível copiar ") + _AOriginal + QStringLiteral(" para ") + copia
                     + QStringLiteral("\r\n") + TextoErroWindows(_AErro));
    };
    if (!trava.Obtida())
        falhar(trava.Erro());
    if (!CopiarArquivo(_AOriginal, copia, true))
        falhar(errno);
    FCaminho = copia;
    // A cópia leva o modo do original; é um arquivo de trabalho, só do usuário.
    const int fd = ::open(QFile::encodeName(copia).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st
    {
    };
    const bool ok = fd >= 0 && ::fchmod(fd, 0600) == 0 && ::fstat(fd, &st) == 0;
    const int erro = errno;
    if (fd >= 0)
        ::close(fd);
    if (!ok) {
        ::unlink(QFile::encodeName(copia).constData());
        falhar(erro);
    }
    FDispositivo = st.st_dev;
    FInode = st.st_ino;
}

TzCopiaTrabalho::~TzCopiaTrabalho()
{
    // Só a cópia que se fez: um nome que outro trocou no meio fica.
    struct stat st
    {
    };
    const QByteArray nome = QFile::encodeName(FCaminho);
    if (::lstat(nome.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == FDispositivo && st.st_ino == FInode)
        ::unlink(nome.constData());
}
