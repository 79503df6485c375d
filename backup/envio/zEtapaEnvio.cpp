#include "backup/envio/zEtapaEnvio.h"

#include <chrono>
#include <climits>
#include <thread>

namespace {

void AdicionarErros(const TzContextoEtapa &_AEtapa, const QStringList &_AErros)
{
    for (const QString &erro : _AErros)
        _AEtapa.AdicionarErro(erro);
}

} // namespace

QStringList NomesDosArquivos(const TBackupFileLista &_AArquivos)
{
    QStringList nomes;
    for (const auto &arquivo : _AArquivos)
        nomes.append(arquivo->FileBackup);
    return nomes;
}

void ExecutarEtapaFTP(const TzContextoFTP &_AContexto, const TBackupFileLista &_AArquivos)
{
    const TzContextoEtapa &etapa = _AContexto.Etapa;
    // A barra é de int: arquivos acima de 2 GiB andam em passos maiores.
    int64_t escala = 1;
    TzEventosFTP e;
    e.Status = [&etapa](const QString &_ATexto) { etapa.MostrarStatus(_ATexto); };
    e.PastaComBarras = _AContexto.PastaComBarras;
    e.Enviando = [&etapa](bool _AEnviando) {
        if (etapa.EmCurso)
            *etapa.EmCurso = _AEnviando;
    };
    e.Inicio = [&etapa, &escala](int64_t _ATamanho) {
        escala = _ATamanho / INT_MAX + 1;
        etapa.Maximo(int(_ATamanho / escala));
        etapa.Valor(0);
    };
    // A tela atende enquanto o arquivo vai: repinta e o botão de cancelar responde.
    e.Progresso = [&etapa, &escala](int64_t _AFeitos) {
        etapa.Valor(int(_AFeitos / escala));
        etapa.AtenderTela();
    };
    e.Enviado = _AContexto.Enviado;
    e.TemporarioApagado = _AContexto.TemporarioApagado;
    // A espera antes de uma nova tentativa não congela a tela.
    e.Esperar = [&etapa](int _ASegundos) {
        const auto fim = std::chrono::steady_clock::now() + std::chrono::seconds(_ASegundos);
        while (std::chrono::steady_clock::now() < fim) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            etapa.AtenderTela();
        }
    };
    AdicionarErros(etapa, EnviarArquivosFTP(_AContexto.Parametros, etapa.DirDestino, NomesDosArquivos(_AArquivos), e));
}

void ExecutarEtapaEmail(const TzContextoEmail &_AContexto, const TBackupFileLista &_AArquivos)
{
    const TzContextoEtapa &etapa = _AContexto.Etapa;
    TzParametrosEmail p = _AContexto.Parametros;
    p.Corpo = CorpoEmailBackup(_AContexto.Conexoes, _AContexto.Pastas, _AContexto.Exclusoes, _AContexto.Destinos);
    const auto status = [&etapa](const QString &_ATexto) { etapa.MostrarStatus(_ATexto); };
    AdicionarErros(etapa, EnviarArquivosEmail(p, etapa.DirDestino, NomesDosArquivos(_AArquivos), status));
}
