/*
 * Handles the files that gfix and gbak leave behind: it reads their logs, deletes stale files with
 * retries and moves existing ones aside. System failures travel as errno values, which are either
 * returned to the caller or turned into an EzErro with the system's text. Deleting and moving go
 * through zTravaArquivo, while the naming rules come from ProximoNomeLivre.
 */
#include "dbmender/zArquivosTrabalho.h"

#include "dbmender/zDbMenderNomes.h"
#include "platform/zCodificacao.h"
#include "platform/zTravaArquivo.h"
#include "shared/zExcecao.h"
#include "shared/zUtilArquivos.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

QString LerTextoLog(const QString &_ALog, int *_AErro)
{
    const int fd = ::open(QFile::encodeName(_ALog).constData(), O_RDONLY | O_CLOEXEC);
    // errno counts only after a failed open, since a successful call does not reset it.
    if (_AErro)
        *_AErro = fd < 0 ? errno : 0;
    if (fd < 0)
        return {};
    QFile f;
    // AutoCloseHandle hands the descriptor to the QFile, which closes it on leaving the function.
    f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    return zCodificacao::DecodificarComBom(f.readAll());
}

QString ErrosDoLog(const QString &_ALog)
{
    int erro = 0;
    const QString texto = LerTextoLog(_ALog, &erro);
    if (erro != 0)
        throw EzErro(QStringLiteral("Não é possível abrir o arquivo \"") + _ALog + QStringLiteral("\". ")
                     + TextoErroWindows(erro));
    QStringList erros;
    static const QRegularExpression fimDeLinha(QStringLiteral("\r\n|\r|\n"));
    for (const QString &linha : texto.split(fimDeLinha))
        if (linha.contains(QLatin1String("ERROR:")))
            erros << linha;
    return erros.join(QStringLiteral("\r\n"));
}

void ApagarComEspera(const QString &_AArquivo, const std::function<void()> &_AEsperar)
{
    if (!QFileInfo::exists(_AArquivo))
        return;
    int erro = 0;
    // The wait precedes every attempt, the first included, so an existing file costs at least one
    // wait. With the default pause the loop gives up after 31 × 100 ms, about 3.1 s.
    for (int tentativa = 0; tentativa < 31; ++tentativa) {
        if (_AEsperar)
            _AEsperar();
        else
            QThread::msleep(100);
        erro = zTravaArquivo::ApagarArquivoLivre(_AArquivo);
        if (erro == 0 || erro == ENOENT)
            return;
    }
    throw EzErro(TextoErroWindows(erro));
}

int AfastarParaNomeLivre(const QString &_AArquivo, QString *_ADestino, const QString &_ANomeBase)
{
    if (!ArquivoExiste(_AArquivo))
        return 0;
    // Outro processo pode ocupar o nome livre no meio: então vale o seguinte.
    int erro = EEXIST;
    for (int tentativa = 0; tentativa < 100 && erro == EEXIST; ++tentativa) {
        // _ANomeBase shapes only the target name; the file moved is still _AArquivo. An error
        // other than EEXIST ends the loop at once.
        const QString destino = ProximoNomeLivre(_ANomeBase.isEmpty() ? _AArquivo : _ANomeBase);
        erro = zTravaArquivo::MoverArquivoLivre(_AArquivo, destino);
        if (erro == 0 && _ADestino)
            *_ADestino = destino;
    }
    return erro;
}
