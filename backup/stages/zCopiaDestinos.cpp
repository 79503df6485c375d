/*
 * Copies the finished backup files from one folder to one destination, going on after a failure.
 * Each failure is recorded in the caller's text with the destination's line number, and that tag
 * is what TemFalhaDaLinha looks for later.
 */
#include "backup/stages/zCopiaDestinos.h"

#include "shared/zUtilArquivos.h"
#include "shared/zUtilMini.h"

#include <QDir>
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
                       const QString &_ADestino, QString &_AErros)
{
    for (const auto &arquivo : _AArquivos)
        for (const QString &nome : arquivo->FileBackup) {
            const QString alvo = _ADestino + nome;
            // Sem a pasta a cópia falha e é listada como as outras.
            QDir().mkpath(QFileInfo(alvo).absolutePath());
            if (!CopiarArquivo(_AOrigem + nome, alvo, false))
                AdicionarItemLista(_AErros, TextoNaoCopiado(_ALinha, alvo), QStringLiteral("\r\n"));
        }
}
