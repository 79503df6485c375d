// O estágio do 7-Zip sobre uma pasta (o script e o 7-Zip, como numa execução), para o
// benchmark-7zip.sh comparar com o 7z à mão.
// Uso: z7ZipPasta PASTA DESTINO ARQUIVO.7z   (threads: ZMALVERO_THREADS_ZIP; memória: ZMALVERO_MEMORIA_7ZIP)
#include "backup/compactacao/zEtapa7Zip.h"
#include "platform/zConfiguracoes.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <memory>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "Uso: z7ZipPasta PASTA DESTINO ARQUIVO.7z\n");
        return 2;
    }
    TzFalhasExecucao erros;
    TzContexto7Zip c;
    c.Etapa.DirDestino = QDir::cleanPath(QDir(args[2]).absolutePath()) + u'/';
    c.Etapa.Erros = &erros;
    c.Programa = QStringLiteral("/usr/bin/7z");
    c.MemoriaMiB = zConfiguracoes::Memoria7Zip();
    c.Threads = zConfiguracoes::ThreadsZip();
    TBackupFileLista arquivos;
    auto a = std::make_unique<TBackupFile>();
    a->BackupItems.append(TBackupItem(QDir::cleanPath(QDir(args[1]).absolutePath()) + u'/'));
    a->FileBackup.append(args[3]);
    arquivos.push_back(std::move(a));
    ExecutarEtapa7Zip(c, arquivos);
    if (!erros.Vazia()) {
        std::fprintf(stderr, "%s\n", erros.Texto().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
