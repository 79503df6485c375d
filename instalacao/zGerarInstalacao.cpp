// Gera na compilação os arquivos da instalação que repetiriam o que o código já diz:
//   zGerarInstalacao manual <programa>   página de manual (troff), a mesma descrição do --help
//   zGerarInstalacao mime                tipo MIME dos jobs, o mesmo que o programa registra
#include "backup/execucao/zTipoArquivoJob.h"
#include "backup/execucao/zUsoBackup.h"
#include "dbmender/zUsoDbMender.h"
#include "platform/zDesktop.h"
#include "sqlshell/zUsoZSQL.h"

#include <cstdio>

namespace {

int escrever(const QString &_ATexto)
{
    const QByteArray b = _ATexto.toUtf8();
    const bool ok = std::fwrite(b.constData(), 1, size_t(b.size()), stdout) == size_t(b.size());
    return ok && std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    const QString pedido = argc > 1 ? QString::fromUtf8(argv[1]) : QString();
    if (pedido == QLatin1String("mime") && argc == 2) {
        zDesktop::TzRegistroTipo r;
        r.NomeTipo = QLatin1String(NomeTipoJob);
        r.Extensao = QLatin1String(ExtensaoJob);
        return escrever(zDesktop::TextoPacoteMime(r));
    }
    if (pedido == QLatin1String("manual") && argc == 3) {
        for (const TzUsoPrograma &uso : {UsoZMalveroBackup(), UsoDbMender(), UsoZSQL()})
            if (uso.Nome == QString::fromUtf8(argv[2]))
                return escrever(PaginaManual(uso));
    }
    std::fputs("uso: zGerarInstalacao manual <programa> | mime\n", stderr);
    return 2;
}
