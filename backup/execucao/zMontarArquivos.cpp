/*
 * Splits a list of lines into archives: ordinary lines become items of the current archive, and a
 * "_" line names it and starts the next. One pass of the outer loop closes one archive.
 */
#include "backup/execucao/zMontarArquivos.h"

bool EhLinhaDivisao(const QString &_ALinha) { return _ALinha.startsWith(QLatin1Char('_')); }

QString MarcaDaLinha(const QString &_ALinha) { return _ALinha.section(QLatin1Char(';'), 0, 0); }

QString ExtensaoPara(bool _AUsar7Zip) { return _AUsar7Zip ? QStringLiteral(".7z") : QStringLiteral(".zip"); }

void MontarArquivos(TBackupFileLista &_AArquivos, const QStringList &_ALinhas, const QString &_ACarimbo,
                    const QString &_AExtensao)
{
    if (_AArquivos.empty())
        _AArquivos.push_back(std::make_unique<TBackupFile>());
    TBackupFile *atual = _AArquivos.front().get();
    qsizetype j = 0;
    do {
        QString marca;
        bool dividiu = false;
        while (j < _ALinhas.size()) {
            const QString &linha = _ALinhas.at(j++);
            if (EhLinhaDivisao(linha)) {
                marca = MarcaDaLinha(linha);
                atual->Prefix = marca;
                dividiu = true;
                break;
            }
            atual->BackupItems.append(TBackupItem(linha));
        }
        // Runs once even with no lines, so the first archive still gets a name. With _ACarimbo "X"
        // and ".zip", the lines "a", "_m;n", "b" give "X_m.zip" holding a and "X.zip" holding b.
        atual->FileBackup.append(_ACarimbo + marca + _AExtensao);
        if (dividiu) {
            _AArquivos.push_back(std::make_unique<TBackupFile>());
            atual = _AArquivos.back().get();
        }
    } while (j < _ALinhas.size());
}
