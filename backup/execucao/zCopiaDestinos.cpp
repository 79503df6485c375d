#include "backup/execucao/zCopiaDestinos.h"

#include "platform/zArquivoSeguro.h"
#include "platform/zPastaPrivada.h"
#include "shared/zUtilMini.h"

#include <QFileInfo>

QString TextoNaoCopiado(int _ALinha, const QString &_AAlvo)
{
    return QStringLiteral("Não Copiado: [%1]").arg(_ALinha) + _AAlvo;
}

bool TemFalhaDaLinha(const QString &_AErros, int _ALinha)
{
    return _AErros.contains(QStringLiteral(": [%1]").arg(_ALinha));
}

void CopiarParaDestino(const TBackupFileLista &_AArquivos, const QString &_AOrigem, int _ALinha,
                       const QString &_ADestino, QString &_AErros,
                       const std::function<void(const QString &_ANome)> &_AChegou)
{
    for (const auto &arquivo : _AArquivos)
        for (const QString &nome : arquivo->FileBackup) {
            const QString alvo = _ADestino + nome;
            // Copiado para um temporário ao lado do alvo e trocado por cima dele: um link
            // plantado no nome do alvo é substituído, nunca seguido. Sem a pasta a cópia falha
            // e é listada como as outras.
            try {
                zPastaPrivada::CriarSeFaltar(QFileInfo(alvo).absolutePath());
                zArquivoSeguro::CopiarNovo(_AOrigem + nome, alvo, zArquivoSeguro::TzAcesso::Compactado);
            } catch (const std::exception &) {
                AdicionarItemLista(_AErros, TextoNaoCopiado(_ALinha, alvo), QStringLiteral("\r\n"));
                continue;
            }
            // CopiarNovo só volta com todos os bytes gravados, no disco e no nome do alvo.
            if (_AChegou)
                _AChegou(nome);
        }
}
