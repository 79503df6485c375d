// Carga de um job com muitas bases: ler o arquivo e cada chave de cada seção "fb_", como a
// carga da janela faz. Tem de crescer em linha com o número de seções.
#include "shared/zIniArquivo.h"

#include <benchmark/benchmark.h>

namespace {

QByteArray JobComBases(int _ABases)
{
    QByteArray t = "[zfrmBackup]\r\nEditDestino=/srv/backup/\r\nCheckBoxUsar7Zip=1\r\n\r\n";
    for (int i = 0; i < _ABases; ++i)
        t += "[fb_" + QByteArray::number(i) + "]\r\nEditServidor=srv\r\nEditPorta=3050\r\nEditBase=/dados/base"
             + QByteArray::number(i) + ".fdb\r\nEditUser=SYSDBA\r\nEditSenha=abc\r\n\r\n";
    return t;
}

void CarregarJob(benchmark::State &_AEstado)
{
    const QByteArray bytes = JobComBases(int(_AEstado.range(0)));
    const QStringList chaves = {QStringLiteral("EditServidor"), QStringLiteral("EditPorta"), QStringLiteral("EditBase"),
                                QStringLiteral("EditUser"), QStringLiteral("EditSenha")};
    for (auto _ : _AEstado) {
        TzIniArquivo ini;
        ini.CarregarBytes(bytes);
        qsizetype total = 0;
        for (const QString &s : ini.Secoes())
            if (s.startsWith(QLatin1String("fb_")) && ini.ExisteSecao(s))
                for (const QString &k : chaves)
                    total += ini.Ler(s, k).size();
        benchmark::DoNotOptimize(total);
    }
    _AEstado.SetComplexityN(_AEstado.range(0));
}
BENCHMARK(CarregarJob)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

BENCHMARK_MAIN();
