// O núcleo do estágio do zip sobre uma pasta, para o benchmark-zip.sh comparar com zip e 7z.
// Uso: zZipPasta PASTA ARQUIVO.zip [EXCLUSÕES]    (threads: ZMALVERO_THREADS_ZIP)
//      zZipPasta --listar PASTA                   (só a listagem, contra o find)
#include "backup/compactacao/zZipEscritor.h"
#include "backup/execucao/zSelecaoZip.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("--listar")) {
        const QString pasta = QDir::cleanPath(QDir(args[2]).absolutePath());
        std::printf("%lld arquivos\n", static_cast<long long>(ArquivosDoItem(pasta, pasta + u'/', {}).size()));
        return 0;
    }
    if (args.size() < 3) {
        std::fprintf(stderr, "Uso: zZipPasta PASTA ARQUIVO.zip [EXCLUSÕES]\n       zZipPasta --listar PASTA\n");
        return 2;
    }
    const QString pasta = QDir::cleanPath(QDir(args[1]).absolutePath());
    const QString exclusoes = args.size() > 3 ? args[3] : QString();
    const TzSelecaoZip selecao = SelecaoDoItem(pasta, pasta + QLatin1Char('/'), exclusoes);
    const TzZipEscritor::TzResultado r = TzZipEscritor().Gravar(args[2], selecao.Origens);
    std::printf("%lld entradas\nsha256 %s\n", static_cast<long long>(r.Entradas), qPrintable(r.Sha256));
    const QStringList erros = selecao.Falhas + r.Erros();
    if (!erros.isEmpty()) {
        std::fprintf(stderr, "%s\n", erros.join(u'\n').toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
