#include "backup/execucao/zConferenciaJob.h"

#include "shared/zExcecao.h"
#include "shared/zUtilTexto.h"

#include <QFile>
#include <QFileInfo>

#include <climits>

namespace {

[[noreturn]] void Recusar(const char *_ATexto, const QString &_AArquivo)
{
    throw EzErro(QString::fromUtf8(_ATexto).arg(_AArquivo));
}

// Nenhuma chamada do sistema aceita o caminho (com a "/" que a execução põe no fim) acima de
// PATH_MAX - 1 bytes, nem um nome acima de NAME_MAX: recusado antes que alguma pasta seja feita,
// e sem montar milhões de pastas uma a uma.
std::optional<QString> ProblemaDoTamanho(const QString &_ALinha, qsizetype _AIndice)
{
    const QByteArray caminho = QFile::encodeName(_ALinha);
    const qsizetype tamanho = caminho.size() + (caminho.endsWith('/') ? 0 : 1);
    if (tamanho > PATH_MAX - 1)
        return QStringLiteral("Pasta de destino longa demais (%1 bytes; o limite do sistema é %2): linha [%3] das "
                              "pastas de destino.")
            .arg(tamanho)
            .arg(PATH_MAX - 1)
            .arg(_AIndice);
    for (const QByteArray &nome : caminho.split('/'))
        if (nome.size() > NAME_MAX)
            return QStringLiteral("Nome longo demais na pasta de destino (%1 bytes; o limite do sistema é %2): "
                                  "linha [%3] das pastas de destino: %4...")
                .arg(nome.size())
                .arg(NAME_MAX)
                .arg(_AIndice)
                .arg(QFile::decodeName(nome.left(40)));
    return std::nullopt;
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
    for (qsizetype i = 0; i < _ALinhas.size(); ++i) {
        if (AparaBrancos(_ALinhas.at(i)).isEmpty())
            return QStringLiteral("Pasta de destino em branco: linha [%1] das pastas de destino.").arg(i);
        if (const auto problema = ProblemaDoTamanho(_ALinhas.at(i), i))
            return problema;
    }
    return std::nullopt;
}
