/*
 * Connects the senders to the screen. Each step builds the events its sender expects, passes the
 * file names in order and hands the returned failures to Etapa.Juntar. The callbacks hold
 * references to the context and to a local scale, which is valid because the send finishes before
 * the step function returns. FTP and S3 share the progress bar wiring, while e-mail reports status
 * text alone.
 */
#include "backup/envio/zEtapaEnvio.h"

#include <chrono>
#include <climits>
#include <thread>

namespace {

// A barra é de int: arquivos acima de 2 GiB andam em passos maiores.
template <typename TEventos> void LigarAndamento(TEventos &_AEventos, const TzContextoEtapa &_AEtapa, int64_t &_AEscala)
{
    _AEventos.Status = [&_AEtapa](const QString &_ATexto) { _AEtapa.MostrarStatus(_ATexto); };
    _AEventos.Enviando = [&_AEtapa](bool _AEnviando) {
        if (_AEtapa.EmCurso)
            *_AEtapa.EmCurso = _AEnviando;
    };
    _AEventos.Inicio = [&_AEtapa, &_AEscala](int64_t _ATamanho) {
        // Keeps the maximum within int. For 3 GiB (3221225472 bytes) the scale is 1 + 1 = 2 and
        // the bar goes to 1610612736. An empty file gives scale 1 and maximum 0, so the division
        // in Progresso is never by zero.
        _AEscala = _ATamanho / INT_MAX + 1;
        _AEtapa.Maximo(int(_ATamanho / _AEscala));
        _AEtapa.Valor(0);
    };
    // A tela atende enquanto o arquivo vai: repinta e o botão de cancelar responde.
    _AEventos.Progresso = [&_AEtapa, &_AEscala](int64_t _AFeitos) {
        // Must use the scale set by Inicio for the same file, or the value would not match the
        // maximum.
        _AEtapa.Valor(int(_AFeitos / _AEscala));
        _AEtapa.AtenderTela();
    };
}

// Os eventos de uma etapa com a barra e o nome que chegou ligados à tela.
template <typename TEventos, typename TContexto> TEventos EventosDaEtapa(const TContexto &_AContexto, int64_t &_AEscala)
{
    // Returning by value is fine: the lambdas refer to the context and the scale, not to this
    // local object.
    TEventos e;
    LigarAndamento(e, _AContexto.Etapa, _AEscala);
    e.Enviado = _AContexto.Enviado;
    return e;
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
    // Declared before the events because they write to it by reference during the send.
    int64_t escala = 1;
    TzEventosFTP e = EventosDaEtapa<TzEventosFTP>(_AContexto, escala);
    e.PastaComBarras = _AContexto.PastaComBarras;
    e.TemporarioApagado = _AContexto.TemporarioApagado;
    // A espera antes de uma nova tentativa não congela a tela.
    e.Esperar = [&etapa](int _ASegundos) {
        // Sleeps in slices of 100 ms, so a 3 s wait serves the screen about 30 times. The steady
        // clock keeps the wait right if the system time is changed meanwhile.
        const auto fim = std::chrono::steady_clock::now() + std::chrono::seconds(_ASegundos);
        while (std::chrono::steady_clock::now() < fim) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            etapa.AtenderTela();
        }
    };
    etapa.Juntar(FalhasEnvioFTP(_AContexto.Parametros, etapa.DirDestino, NomesDosArquivos(_AArquivos), e));
}

void ExecutarEtapaS3(const TzContextoS3 &_AContexto, const TBackupFileLista &_AArquivos)
{
    int64_t escala = 1;
    const TzEventosS3 e = EventosDaEtapa<TzEventosS3>(_AContexto, escala);
    _AContexto.Etapa.Juntar(
        FalhasEnvioS3(_AContexto.Parametros, _AContexto.Etapa.DirDestino, NomesDosArquivos(_AArquivos), e));
}

void ExecutarEtapaEmail(const TzContextoEmail &_AContexto, const TBackupFileLista &_AArquivos)
{
    const TzContextoEtapa &etapa = _AContexto.Etapa;
    // A copy, because the context is const and the body is filled in here, replacing whatever
    // Corpo held.
    TzParametrosEmail p = _AContexto.Parametros;
    p.Corpo = CorpoEmailBackup(_AContexto.Conexoes, _AContexto.Pastas, _AContexto.Exclusoes, _AContexto.Destinos);
    const auto status = [&etapa](const QString &_ATexto) { etapa.MostrarStatus(_ATexto); };
    etapa.Juntar(FalhasEnvioEmail(p, etapa.DirDestino, NomesDosArquivos(_AArquivos), status));
}
