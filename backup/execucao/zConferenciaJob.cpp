#include "backup/execucao/zConferenciaJob.h"

#include "shared/zExcecao.h"
#include "shared/zUtilTexto.h"

#include <QFileInfo>

namespace {

[[noreturn]] void Recusar(const char *_ATexto, const QString &_AArquivo)
{
    throw EzErro(QString::fromUtf8(_ATexto).arg(_AArquivo));
}

} // namespace

TzIniArquivo LerJobConferido(const QString &_AArquivo, const QString &_ASecao)
{
    // O tipo e o tamanho antes só para dar a cada caso a sua mensagem; a leitura (LerBytesIni)
    // recusa de novo o que mudar no meio tempo.
    const QFileInfo info(_AArquivo);
    if (!info.exists())
        Recusar("Arquivo do job não encontrado: %1", _AArquivo);
    if (info.isDir())
        Recusar("O arquivo do job é uma pasta: %1", _AArquivo);
    // Um FIFO ou um dispositivo travaria a leitura ou não teria fim.
    if (!info.isFile())
        Recusar("O arquivo do job não é um arquivo comum: %1", _AArquivo);
    if (info.size() > TamanhoMaximoIni)
        Recusar("O arquivo do job é grande demais para ser um job: %1", _AArquivo);

    const QByteArray bytes = LerBytesIni(_AArquivo);
    if (bytes.isEmpty())
        Recusar("Arquivo do job vazio: %1", _AArquivo);
    // O gravador termina toda linha com CR LF; um corte (disco cheio, queda de energia) deixa
    // a última pela metade ou um trecho de zeros.
    if (bytes.contains('\0') || (!bytes.endsWith('\n') && !bytes.endsWith('\r')))
        Recusar("Arquivo do job incompleto (cortado no meio da gravação): %1", _AArquivo);
    TzIniArquivo ini;
    ini.CarregarBytes(bytes);
    if (!ini.ExisteSecao(_ASecao))
        throw EzErro(
            QStringLiteral("O arquivo não é um job do zMalveroBackup (sem a seção [%1]): %2").arg(_ASecao, _AArquivo));
    return ini;
}

void ExigirChaves(const TzIniArquivo &_AJob, const QString &_ASecao, const QStringList &_AChaves,
                  const QString &_AArquivo)
{
    for (const QString &chave : _AChaves)
        if (!_AJob.ExisteChave(_ASecao, chave))
            throw EzErro(QStringLiteral("O job não tem a chave %1 na seção [%2]: %3").arg(chave, _ASecao, _AArquivo));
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
