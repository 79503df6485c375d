/*
 * Formats the record of one run as a block of text and appends it to a log file.
 * TextoRegistroExecucao builds the block with CR LF line ends; GravarRegistroExecucao rotates a
 * log that has grown too large, then writes the block as UTF-8. The two are linked only by that
 * text. Writing failures come back as a message, and an empty string means success.
 */
#include "backup/core/zRegistroExecucao.h"

#include "shared/zUtilArquivos.h"
#include "shared/zUtilMini.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString Fim = QStringLiteral("\r\n");

QString DataHora(const QDateTime &_AMomento) { return _AMomento.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

QString Bytes(qint64 _ATamanho)
{
    // A negative size marks a file that was not made; zero still prints as "0 bytes".
    return _ATamanho < 0 ? QStringLiteral("não feito") : QStringLiteral("%1 bytes").arg(_ATamanho);
}

// The duration is kept in milliseconds and formatted from microseconds: 1500 goes in as 1500000.
QString LinhaBase(const TzRegistroExecucao::Base &_ABase)
{
    return QStringLiteral("Base: ") + _ABase.Conexao + QStringLiteral(" | backup: ") + Bytes(_ABase.Tamanho)
           + QStringLiteral(" | gbak: ") + FormatarMicrossegundos(_ABase.Milissegundos * 1000);
}

QString LinhaArquivo(const TzRegistroExecucao::Arquivo &_AArquivo)
{
    QString r = QStringLiteral("Arquivo: ") + _AArquivo.Nome + QStringLiteral(" | ") + Bytes(_AArquivo.Tamanho);
    // A negative count leaves the entries out of the line, while zero is printed.
    if (_AArquivo.Entradas >= 0)
        r += QStringLiteral(" | %1 entradas").arg(_AArquivo.Entradas);
    if (!_AArquivo.Defeito.isEmpty())
        r += QStringLiteral(" | com defeito: ") + _AArquivo.Defeito;
    return r;
}

QString LinhaDestino(const TzRegistroExecucao::Destino &_ADestino)
{
    const QString r = QStringLiteral("Destino [%1]: ").arg(_ADestino.Linha) + _ADestino.Pasta;
    if (_ADestino.Linha == 0)
        return r + QStringLiteral(" | onde os arquivos são feitos");
    return r + QStringLiteral(" | copiados: %1 de %2").arg(_ADestino.Copiados).arg(_ADestino.Pedidos);
}

// Um texto de várias linhas com CR LF, sem a quebra final.
QString Linhas(const QString &_ATexto)
{
    QString t = _ATexto;
    // CR LF is reduced first. If lone CRs were replaced before it, each CR LF would turn into two
    // line breaks.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.replace(QLatin1Char('\n'), Fim);
}

int Abrir(const QString &_AArquivo)
{
    // Acrescenta sem nunca seguir um link plantado no lugar do registro; só o dono lê.
    const QByteArray c = QFile::encodeName(_AArquivo);
    // The mode 0600 applies only when this call creates the file; an existing log keeps its own.
    return ::open(c.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
}

QString Girar(const QString &_AArquivo)
{
    const QFileInfo info(_AArquivo);
    // The size is tested before the new block goes in, so the log can pass the limit by the last
    // block written. A log that does not exist yet needs no rotation.
    if (!info.isFile() || info.size() < TamanhoMaximoRegistro)
        return {};
    // rename replaces an earlier ".1", so just one older log is kept.
    const QByteArray de = QFile::encodeName(_AArquivo), para = QFile::encodeName(_AArquivo + QStringLiteral(".1"));
    if (::rename(de.constData(), para.constData()) != 0)
        return QStringLiteral("Não foi possível girar o registro ") + _AArquivo + QStringLiteral(": ")
               + TextoErroWindows(errno);
    return {};
}

} // namespace

QString TextoRegistroExecucao(const TzRegistroExecucao &_ARegistro)
{
    QString r = QStringLiteral("==== zMalveroBackup ====") + Fim;
    r += QStringLiteral("Início: ") + DataHora(_ARegistro.Inicio) + Fim;
    r += QStringLiteral("Fim: ") + DataHora(_ARegistro.Fim) + Fim;
    r += QStringLiteral("Job: ") + _ARegistro.Job + Fim;
    for (const auto &b : _ARegistro.Bases)
        r += LinhaBase(b) + Fim;
    for (const auto &a : _ARegistro.Arquivos)
        r += LinhaArquivo(a) + Fim;
    for (const auto &d : _ARegistro.Destinos)
        r += LinhaDestino(d) + Fim;
    r += QStringLiteral("FTP: ") + (_ARegistro.Ftp.isEmpty() ? QStringLiteral("não pedido") : _ARegistro.Ftp) + Fim;
    r += QStringLiteral("Email: ") + (_ARegistro.Email.isEmpty() ? QStringLiteral("não pedido") : _ARegistro.Email)
         + Fim;
    if (!_ARegistro.Erros.isEmpty())
        r += QStringLiteral("Erros:") + Fim + Linhas(_ARegistro.Erros) + Fim;
    if (!_ARegistro.AvisoFalha.isEmpty())
        r += QStringLiteral("Aviso de falha por e-mail: ") + Linhas(_ARegistro.AvisoFalha) + Fim;
    // Only Erros decides the result: text in AvisoFalha alone still leaves SUCESSO.
    r += QStringLiteral("Resultado: ")
         + (_ARegistro.Erros.isEmpty() ? QStringLiteral("SUCESSO") : QStringLiteral("FALHA")) + Fim;
    return r;
}

QString GravarRegistroExecucao(const QString &_APasta, const QString &_ABloco)
{
    const QString arquivo = _APasta + NomeRegistroExecucao;
    // If the rotation fails, the block is not written and the caller gets the reason.
    if (const QString erro = Girar(arquivo); !erro.isEmpty())
        return erro;
    const int fd = Abrir(arquivo);
    if (fd < 0)
        return QStringLiteral("Não foi possível gravar o registro ") + arquivo + QStringLiteral(": ")
               + TextoErroWindows(errno);
    const QByteArray b = _ABloco.toUtf8();
    qint64 feito = 0;
    int erro = 0;
    // write may accept only part of the data: if it takes 600 of 1000 bytes, the next call starts
    // at 600 with 400 left. A call interrupted by a signal is simply repeated.
    while (feito < b.size()) {
        const ssize_t n = ::write(fd, b.constData() + feito, size_t(b.size() - feito));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A return of 0 does not set errno, so a full disk is reported instead of a stale
            // code.
            erro = n < 0 ? errno : ENOSPC;
            break;
        }
        feito += n;
    }
    // The file is closed after a failed write too. An error from close counts only when there was
    // none before, so the first cause is the one reported.
    if (::close(fd) != 0 && erro == 0)
        erro = errno;
    if (erro != 0)
        return QStringLiteral("Não foi possível gravar o registro ") + arquivo + QStringLiteral(": ")
               + TextoErroWindows(erro);
    return {};
}
