#include "backup/core/zConferenciaJob.h"

#include "shared/zIniArquivo.h"
#include "shared/zUtilTexto.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Um job de verdade tem poucos kB; acima disto não é job (e não é lido inteiro na memória).
constexpr qint64 TamanhoMaximoJob = 16 * 1024 * 1024;

QString Mensagem(const char *_ATexto, const QString &_AArquivo) { return QString::fromUtf8(_ATexto).arg(_AArquivo); }

} // namespace

std::optional<QString> ProblemaDoArquivoJob(const QString &_AArquivo, const QString &_ASecao)
{
    const QFileInfo info(_AArquivo);
    if (!info.exists())
        return Mensagem("Arquivo do job não encontrado: %1", _AArquivo);
    if (info.isDir())
        return Mensagem("O arquivo do job é uma pasta: %1", _AArquivo);
    // Um FIFO ou um dispositivo travaria a leitura ou não teria fim.
    if (!info.isFile())
        return Mensagem("O arquivo do job não é um arquivo comum: %1", _AArquivo);
    if (info.size() == 0)
        return Mensagem("Arquivo do job vazio: %1", _AArquivo);
    if (info.size() > TamanhoMaximoJob)
        return Mensagem("O arquivo do job é grande demais para ser um job: %1", _AArquivo);

    QFile f(_AArquivo);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("Não foi possível ler o arquivo do job %1: %2").arg(_AArquivo, f.errorString());
    const QByteArray bytes = f.readAll();
    if (bytes.isEmpty())
        return Mensagem("Arquivo do job vazio: %1", _AArquivo);
    // O gravador termina toda linha com CR LF; um corte (disco cheio, queda de energia) deixa
    // a última pela metade ou um trecho de zeros.
    if (bytes.contains('\0') || (!bytes.endsWith('\n') && !bytes.endsWith('\r')))
        return Mensagem("Arquivo do job incompleto (cortado no meio da gravação): %1", _AArquivo);
    TzIniArquivo ini;
    ini.CarregarBytes(bytes);
    if (!ini.ExisteSecao(_ASecao))
        return QStringLiteral("O arquivo não é um job do zMalveroBackup (sem a seção [%1]): %2")
            .arg(_ASecao, _AArquivo);
    return std::nullopt;
}

std::optional<QString> ProblemaDosDestinos(const QStringList &_ALinhas)
{
    if (_ALinhas.isEmpty())
        return QStringLiteral("Nenhuma pasta de destino informada.");
    for (qsizetype i = 0; i < _ALinhas.size(); ++i)
        if (AparaBrancos(_ALinhas.at(i)).isEmpty())
            return QStringLiteral("Pasta de destino em branco: linha [%1] das pastas de destino.").arg(i);
    return std::nullopt;
}
