#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// Uma linha de origem de um arquivo de backup: a pasta e o caminho (ou máscara) como escrito.
struct TBackupItem
{
    TBackupItem() = default;
    // Dir é a parte de pasta da linha; FileName, a linha inteira.
    explicit TBackupItem(const QString &_ALinha);

    QString Dir;
    QString FileName;
};

// Um arquivo compactado de uma execução.
struct TBackupFile
{
    QList<TBackupItem> BackupItems;
    // Nomes relativos a FDirDestino; só a montagem dos nomes acrescenta.
    QStringList FileBackup;
    // Marca de divisão ("_nome"); vazia no arquivo sem marca.
    QString Prefix;
};

// A lista de arquivos de uma execução é dona dos arquivos (endereços estáveis durante a execução).
using TBackupFileLista = std::vector<std::unique_ptr<TBackupFile>>;

// Pasta de um caminho: o texto antes da última "/", sem a barra final, menos quando ela é a
// raiz ou vem depois de outra barra; vazio quando não há barra.
QString DiretorioDoItem(const QString &_ALinha);
