/*
 * Runs the built-in zip step without depending on the form: progress, status, errors and the
 * destination folder come through the context. For each zip name it gathers the files of the
 * items, writes the zip and reports a failure, then moves on to the next name.
 */
#include "backup/stages/zEtapaZip.h"

#include "backup/stages/zSelecaoZip.h"
#include "backup/stages/zZipEscritor.h"

#include <QScopedValueRollback>

void ExecutarEtapaZip(const TzContextoZip &_AContexto, const TBackupFileLista &_AArquivos)
{
    const TzContextoEtapa &etapa = _AContexto.Etapa;
    // A barra não anda nesta etapa.
    etapa.Maximo(100);
    // Stands in when the context has no flag, since the rollback needs a variable to refer to; it
    // is declared first so that it outlives the rollback.
    bool semMarca = false;
    const QScopedValueRollback emZip(etapa.EmCurso ? *etapa.EmCurso : semMarca, true);
    const QString exclusoes = ExclusoesDoMemo(_AContexto.Exclusoes);

    TzZipEscritor zip;
    zip.AoArquivo([&etapa](const QString &_ACaminho) { etapa.MostrarStatus(QStringLiteral("Arquivo: ") + _ACaminho); });
    for (const auto &arquivo : _AArquivos) {
        for (const QString &nome : arquivo->FileBackup) {
            QStringList arquivos;
            for (const TBackupItem &item : arquivo->BackupItems)
                arquivos += ArquivosDoItem(item.Dir, item.FileName, exclusoes);
            const TzZipEscritor::TzResultado r = zip.Gravar(etapa.DirDestino + nome, arquivos);
            if (!r.Erro.isEmpty())
                etapa.AdicionarErro(QStringLiteral("CompactarZip: ") + nome + u' ' + r.Erro);
        }
    }
}
