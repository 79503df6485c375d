// Custo do casamento de máscaras: o caso que explode um retrocesso ingênuo e os do dia a dia.
#include "shared/zListarArquivos.h"

#include <benchmark/benchmark.h>

namespace {

// Com um "c" no fim nenhum "a" casa na última posição, e o retrocesso literal
// tentaria cada combinação de seis "a": C(n, 6).
void Adversaria(benchmark::State &_AEstado)
{
    QString nome(static_cast<qsizetype>(_AEstado.range(0)), u'a');
    if (_AEstado.range(1))
        nome += u'c';
    const QString mascara = QStringLiteral("*a*a*a*a*a*a*b");
    for (auto _ : _AEstado)
        benchmark::DoNotOptimize(XLike(nome, mascara, true));
}
BENCHMARK(Adversaria)->ArgsProduct({{10, 100, 1000, 10000}, {0, 1}})->ArgNames({"n", "c"});

void Comum(benchmark::State &_AEstado, const char *_ANome, const char *_AMascara, bool _ADiferenciar)
{
    const QString nome = QString::fromUtf8(_ANome);
    const QString mascara = QString::fromUtf8(_AMascara);
    for (auto _ : _AEstado)
        benchmark::DoNotOptimize(XLike(nome, mascara, _ADiferenciar));
}
BENCHMARK_CAPTURE(Comum, extensao_com_caixa, "DADOS_2024.FDB", "*.fdb", true);
BENCHMARK_CAPTURE(Comum, extensao_sem_caixa, "dados_2024.FDB", "*.fdb", false);
BENCHMARK_CAPTURE(Comum, versao, "gbak_2.5.8.27089.exe", "gbak_2.5*.exe", false);
BENCHMARK_CAPTURE(Comum, negacao, "relatorio.tmp", ">*.tmp", false);
BENCHMARK_CAPTURE(Comum, interrogacoes, "log20240315.txt", "log????03??.txt", false);

void Lista(benchmark::State &_AEstado)
{
    const QString nome = QStringLiteral("backup_semanal.zip");
    const QString lista = QStringLiteral("*.tmp; *.bak; ~*; *.lck; *temp*");
    for (auto _ : _AEstado)
        benchmark::DoNotOptimize(XLikeLista(nome, lista, u';', false));
}
BENCHMARK(Lista);

} // namespace

BENCHMARK_MAIN();
