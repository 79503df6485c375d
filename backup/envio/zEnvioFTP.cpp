#include "backup/envio/zEnvioFTP.h"

#include "backup/envio/zClienteFTP.h"
#include "backup/envio/zEnderecoServidor.h"
#include "backup/envio/zPastaFTP.h"
#include "backup/envio/zRecusaServidor.h"
#include "platform/zNomeTemporario.h"
#include "shared/zExcecao.h"
#include "shared/zUtilArquivos.h"

namespace {

void Avisar(const std::function<void(const QString &)> &_AEvento, const QString &_ATexto)
{
    if (_AEvento)
        _AEvento(_ATexto);
}

// Cada nível: entra; recusado, cria e entra. Qualquer erro aqui encerra a etapa.
void EntrarNaPasta(TzClienteFTP &_ACliente, const QStringList &_ANiveis)
{
    for (const QString &nivel : _ANiveis) {
        try {
            _ACliente.MudarPasta(nivel);
        } catch (const EzRecusaServidor &) {
            _ACliente.CriarPasta(nivel);
            _ACliente.MudarPasta(nivel);
        }
    }
}

// EmFTP ligado enquanto os arquivos vão, desligado também num erro.
struct TzMarcaEnviando
{
    const std::function<void(bool)> &Evento;
    explicit TzMarcaEnviando(const std::function<void(bool)> &_AEvento) : Evento(_AEvento)
    {
        if (Evento)
            Evento(true);
    }
    ~TzMarcaEnviando()
    {
        if (Evento)
            Evento(false);
    }
};

// Nome temporário no servidor, na pasta do arquivo.
QString TemporarioFTP(const QString &_ANome)
{
    const qsizetype barra = _ANome.lastIndexOf(u'/');
    return _ANome.left(barra + 1) + zNomeTemporario::NovoNome(_ANome.mid(barra + 1));
}

} // namespace

void PrepararClienteFTP(TzClienteFTP &_ACliente, const TzParametrosFTP &_AParametros)
{
    const TzEnderecoServidor endereco = SepararHostPorta(_AParametros.Host, 21);
    _ACliente.Passivo = _AParametros.Passivo;
    _ACliente.Host = endereco.Host;
    _ACliente.Porta = endereco.Porta;
    _ACliente.Usuario = _AParametros.Usuario;
    _ACliente.Senha = _AParametros.Senha;
}

QStringList EnviarArquivosFTP(const TzParametrosFTP &_AParametros, const QString &_ADirDestino,
                              const QStringList &_ANomes, const TzEventosFTP &_AEventos)
{
    QStringList erros;
    TzClienteFTP cliente;
    cliente.AoIniciarTransferencia = _AEventos.Inicio;
    cliente.AoProgredir = _AEventos.Progresso;
    try {
        PrepararClienteFTP(cliente, _AParametros);
        cliente.Conectar();
        try {
            Avisar(_AEventos.Status, QStringLiteral("FTP"));
            const QString pasta = PastaFTPComBarras(_AParametros.Pasta);
            Avisar(_AEventos.PastaComBarras, pasta);
            const QStringList niveis = NiveisPastaFTP(pasta);
            EntrarNaPasta(cliente, niveis);
            const TzMarcaEnviando marca(_AEventos.Enviando);
            // Uma sessão de comando por arquivo: no TLS 1.3 a conexão de dados retoma a sessão TLS
            // do comando (o vsftpd exige, require_ssl_reuse) com um bilhete que o servidor aceita
            // uma vez só, e o bilhete novo que ele manda na conexão de dados um envio não chega a
            // ler; o segundo arquivo da mesma sessão seria recusado ("522") ao acaso.
            bool bilheteUsado = false;
            for (const QString &nome : _ANomes) {
                if (bilheteUsado) {
                    cliente.Desconectar();
                    cliente.Conectar();
                    EntrarNaPasta(cliente, niveis);
                }
                bilheteUsado = true;
                Avisar(_AEventos.Status, QStringLiteral("FTP: ") + _ADirDestino + nome);
                // Enviado com um nome temporário e renomeado no servidor só no fim: um envio pela
                // metade nunca fica com o nome do arquivo, e uma troca de nome recusada é uma
                // falha do arquivo.
                const QString temporario = TemporarioFTP(nome);
                try {
                    cliente.Armazenar(_ADirDestino + nome, temporario);
                    // O que chegou tem de ter o tamanho do que saiu antes de ganhar o nome.
                    const int64_t local = TamanhoArquivo(_ADirDestino + nome);
                    if (const int64_t remoto = cliente.Tamanho(temporario); remoto >= 0 && remoto != local)
                        throw EzErro(
                            QStringLiteral("chegou ao servidor com %1 bytes, e não %2 (SIZE)").arg(remoto).arg(local));
                    cliente.Renomear(temporario, nome);
                    if (_AEventos.Enviado)
                        _AEventos.Enviado(nome);
                } catch (const std::exception &e) {
                    erros.append(QStringLiteral("FTP: ") + nome + QLatin1Char(' ') + MensagemDaExcecao(e));
                    // Sessão nova, na mesma pasta, para o próximo arquivo; o pedaço enviado sai.
                    cliente.Desconectar();
                    cliente.Conectar();
                    EntrarNaPasta(cliente, niveis);
                    try {
                        cliente.Apagar(temporario);
                    } catch (const std::exception &) {
                        // Nada foi gravado com esse nome, ou o servidor não deixa apagar: a
                        // falha que vale é a do envio.
                    }
                    // O DELE não abre conexão de dados: a sessão nova serve ao próximo arquivo.
                    bilheteUsado = false;
                }
            }
        } catch (...) {
            cliente.Desconectar();
            throw;
        }
        cliente.Desconectar();
    } catch (const std::exception &e) {
        erros.append(QStringLiteral("FTP: ") + MensagemDaExcecao(e));
    }
    return erros;
}
