/*
 * Adds up the sizes of the archives of a run and formats the texts of its closing summary.
 */
#include "backup/execucao/zResumoBackup.h"

#include "shared/zUtilArquivos.h"

int64_t TotalKbArquivos(const TBackupFileLista &_AArquivos, const QString &_APasta)
{
    // Each file is cut to whole kb before it is added: two files of 1536 bytes give 1 + 1 = 2, not
    // 3.
    int64_t total = 0;
    for (const auto &arquivo : _AArquivos)
        for (const QString &nome : arquivo->FileBackup)
            total += qMax<int64_t>(TamanhoArquivo(_APasta + nome), 0) / 1024;
    return total;
}

QString TextoResumo(int64_t _ATotalKb, const QString &_ATempo, const QLocale &_ALocal)
{
    // Como o "%f" do Delphi: sem separador de milhar.
    QString numero = QString::number(double(_ATotalKb), 'f', 2);
    // QString::number writes a "." in any locale, so 1234 becomes "1234.00" and then "1234,00"
    // where the decimal sign is a comma.
    numero.replace(QLatin1Char('.'), _ALocal.decimalPoint());
    return QStringLiteral("Backup Finalizado! Com ") + numero + QStringLiteral(" kb Em ") + _ATempo;
}

QString TextoResumoVerificacao(int _AVerificados, int _ABases)
{
    return QStringLiteral("Backups verificados: %1 de %2").arg(_AVerificados).arg(_ABases);
}
