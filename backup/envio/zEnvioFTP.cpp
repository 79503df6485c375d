#include "backup/envio/zEnvioFTP.h"

#include "backup/envio/zClienteFTP.h"
#include "backup/envio/zClienteSFTP.h"
#include "backup/envio/zEnderecoServidor.h"
#include "backup/envio/zFalhaPassageira.h"
#include "backup/envio/zPastaFTP.h"
#include "backup/envio/zRecusaServidor.h"
#include "backup/envio/zTemporariosServidor.h"
#include "backup/execucao/zSha256Arquivo.h"
#include "platform/zConfiguracoes.h"
#include "platform/zNomeTemporario.h"
#include "shared/zExcecao.h"
#include "shared/zUtilArquivos.h"

#include <chrono>
#include <fcntl.h>
#include <thread>

namespace {

void Avisar(const std::function<void(const QString &)> &_AEvento, const QString &_ATexto)
{
    if (_AEvento)
        _AEvento(_ATexto);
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

// Outra tentativa pode vencer: a rede, um servidor que sumiu, uma recusa temporária (4xx).
bool VaGanharOutraVez(const std::exception &_AErro)
{
    if (dynamic_cast<const EzFalhaPassageira *>(&_AErro))
        return true;
    const auto *recusa = dynamic_cast<const EzRecusaServidor *>(&_AErro);
    return recusa && recusa->Codigo() >= 400 && recusa->Codigo() < 500;
}

// Faz _AAcao até dar certo, até TentativasEnvio vezes; entre uma e outra espera 1x, 2x, 3x...
// EsperaTentativasEnvio e reconecta. A última falha (ou uma que não passa) sai.
class TzTentativas
{
public:
    TzTentativas(TzServidorArquivos &_ACliente, const QStringList &_ANiveis, const TzEventosFTP &_AEventos)
        : FCliente(_ACliente),
          FNiveis(_ANiveis),
          FEventos(_AEventos),
          FTentativas(zConfiguracoes::TentativasEnvio()),
          FEspera(zConfiguracoes::EsperaTentativasEnvio())
    {}

    void Reconectar()
    {
        FCliente.Desconectar();
        FCliente.Conectar();
        FCliente.EntrarNaPasta(FNiveis);
    }

    // _AAcao recebe o número da tentativa (1, 2, ...); _AStatus vazio: a linha de status não muda
    // (antes de conectar ela não mostra nada).
    void Fazer(const std::function<void(int)> &_AAcao, const QString &_AStatus)
    {
        for (int tentativa = 1;; ++tentativa) {
            try {
                _AAcao(tentativa);
                return;
            } catch (const std::exception &e) {
                FCliente.Desconectar();
                if (tentativa >= FTentativas || !VaGanharOutraVez(e))
                    throw;
                const int segundos = FEspera * tentativa;
                if (!_AStatus.isEmpty())
                    Avisar(FEventos.Status, QStringLiteral("%1 (tentativa %2 de %3 em %4 s)")
                                                .arg(_AStatus)
                                                .arg(tentativa + 1)
                                                .arg(FTentativas)
                                                .arg(segundos));
                Esperar(segundos);
            }
        }
    }

private:
    void Esperar(int _ASegundos) const
    {
        if (FEventos.Esperar)
            FEventos.Esperar(_ASegundos);
        else
            std::this_thread::sleep_for(std::chrono::seconds(_ASegundos));
    }

    TzServidorArquivos &FCliente;
    const QStringList &FNiveis;
    const TzEventosFTP &FEventos;
    int FTentativas;
    int FEspera;
};

// Um temporário que não se apagou e que o servidor já não mostra saiu de outro jeito; uma falha
// passageira não diz nada, e ele fica para a próxima.
bool Ausente(TzServidorArquivos &_ACliente, const QString &_ANome)
{
    try {
        return _ACliente.Tamanho(_ANome) < 0;
    } catch (const std::exception &e) {
        return !VaGanharOutraVez(e);
    }
}

// O que uma execução anterior deste job deixou nesta pasta sai do servidor e do registro;
// devolve se havia algo (a sessão usada, ou caída, não serve ao primeiro arquivo).
bool LimparTemporarios(TzServidorArquivos &_ACliente, TzTemporariosDoJob &_ARegistro, const TzLugarServidor &_ALugar,
                       const TzEventosFTP &_AEventos)
{
    const QStringList nomes = _ARegistro.DesteLugar();
    for (const QString &nome : nomes) {
        try {
            _ACliente.Apagar(nome);
            Avisar(_AEventos.TemporarioApagado,
                   QStringLiteral("Temporário de uma execução anterior apagado do servidor: ")
                       + _ALugar.Descricao(nome));
        } catch (const std::exception &) {
            if (!Ausente(_ACliente, nome))
                continue;
        }
        _ARegistro.Esquecer(nome);
    }
    return !nomes.isEmpty();
}

TzLugarServidor LugarDoEnvio(const TzParametrosFTP &_AParametros, const QString &_APasta)
{
    const bool sftp = _AParametros.Protocolo == TzProtocoloEnvio::SFTP;
    const TzEnderecoServidor endereco = SepararHostPorta(_AParametros.Host, sftp ? 22 : 21);
    return {sftp ? QStringLiteral("sftp") : QStringLiteral("ftp"), endereco.Host.toLower(), endereco.Porta,
            _AParametros.Usuario, _APasta};
}

// O SHA-256 do arquivo local: o que a execução deu, ou lido dele na primeira vez que se pede.
class TzHashLocal
{
public:
    TzHashLocal(const QString &_ALocal, const QString &_ADaExecucao) : FLocal(_ALocal), FHash(_ADaExecucao) {}
    const QString &Valor()
    {
        if (FHash.isEmpty()) {
            QString erro;
            FHash = Sha256NaPasta(AT_FDCWD, FLocal, &erro);
            if (FHash.isEmpty())
                throw EzErro(QStringLiteral("o SHA-256 do arquivo local não pôde ser lido: ") + erro);
        }
        return FHash;
    }

private:
    QString FLocal;
    QString FHash;
};

// Um arquivo: grava com o nome temporário (continuando, numa nova tentativa, do que o servidor
// já tem), confere o tamanho e o hash (quando o servidor o dá) e só então lhe dá o nome final.
void EnviarUm(TzServidorArquivos &_ACliente, TzTentativas &_ATentativas, const QString &_ALocal,
              const QString &_ATemporario, const QString &_ANome, const QString &_AStatus,
              const TzEventosFTP &_AEventos, TzHashLocal &_AHash)
{
    const int64_t tamanho = TamanhoArquivo(_ALocal);
    bool doComeco = false;
    _ATentativas.Fazer(
        [&](int _ATentativa) {
            if (_ATentativa > 1)
                _ATentativas.Reconectar();
            _ACliente.Armazenar(_ALocal, _ATemporario, _ATentativa > 1 && !doComeco);
            doComeco = false;
            // O servidor pode levar um tempo para somar o hash de um arquivo grande.
            Avisar(_AEventos.Status, _AStatus + QStringLiteral(" (conferindo)"));
            // O que chegou tem de ter o tamanho do que saiu antes de ganhar o nome (-1: o servidor
            // não diz); a diferença é passageira: a tentativa seguinte continua dali.
            if (const int64_t remoto = _ACliente.Tamanho(_ATemporario); remoto >= 0 && remoto != tamanho)
                throw EzFalhaPassageira(
                    QStringLiteral("chegou ao servidor com %1 bytes, e não %2").arg(remoto).arg(tamanho));
            // Do mesmo tamanho mas outros bytes: continuar não conserta, vai de novo do começo.
            if (const QString remoto = _ACliente.Sha256(_ATemporario); !remoto.isEmpty() && remoto != _AHash.Valor()) {
                doComeco = true;
                throw EzFalhaPassageira(
                    QStringLiteral("chegou ao servidor com SHA-256 %1, e não %2").arg(remoto, _AHash.Valor()));
            }
            _ACliente.Renomear(_ATemporario, _ANome);
            Avisar(_AEventos.Status, _AStatus);
        },
        _AStatus);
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

std::unique_ptr<TzServidorArquivos> NovoClienteServidor(const TzParametrosFTP &_AParametros)
{
    if (_AParametros.Protocolo == TzProtocoloEnvio::FTP) {
        auto c = std::make_unique<TzClienteFTP>();
        PrepararClienteFTP(*c, _AParametros);
        return c;
    }
    if (_AParametros.Protocolo != TzProtocoloEnvio::SFTP)
        throw EzErro(QStringLiteral("S3 não é um servidor de arquivos: vai pela etapa do S3"));
    auto c = std::make_unique<TzClienteSFTP>();
    const TzEnderecoServidor endereco = SepararHostPorta(_AParametros.Host, 22);
    c->Host = endereco.Host;
    c->Porta = endereco.Porta;
    c->Usuario = _AParametros.Usuario;
    c->Senha = _AParametros.Senha;
    return c;
}

TzEtapaFalha EtapaEnvio(const TzParametrosFTP &_AParametros)
{
    return _AParametros.Protocolo == TzProtocoloEnvio::SFTP ? TzEtapaFalha::SFTP : TzEtapaFalha::FTP;
}

TzFalhasExecucao FalhasEnvioFTP(const TzParametrosFTP &_AParametros, const QString &_ADirDestino,
                                const QStringList &_ANomes, const TzEventosFTP &_AEventos)
{
    TzFalhasExecucao erros;
    const TzEtapaFalha etapa = EtapaEnvio(_AParametros);
    const auto falhar = [&erros, etapa](const QString &_ANome, const QString &_ACausa) {
        erros.Adicionar({etapa, -1, _ANome, _ACausa});
    };
    const QString rotulo = etapa == TzEtapaFalha::SFTP ? QStringLiteral("SFTP") : QStringLiteral("FTP");
    const QString prefixo = rotulo + QStringLiteral(": ");
    try {
        std::unique_ptr<TzServidorArquivos> cliente = NovoClienteServidor(_AParametros);
        cliente->AoIniciarTransferencia = _AEventos.Inicio;
        cliente->AoProgredir = _AEventos.Progresso;
        const QString pasta = PastaFTPComBarras(_AParametros.Pasta);
        const QStringList niveis = NiveisPastaFTP(pasta);
        TzTentativas tentativas(*cliente, niveis, _AEventos);
        tentativas.Fazer([&](int) { tentativas.Reconectar(); }, {});
        Avisar(_AEventos.Status, rotulo);
        Avisar(_AEventos.PastaComBarras, pasta);
        const TzLugarServidor lugar = LugarDoEnvio(_AParametros, pasta);
        TzTemporariosDoJob registro(_AParametros.ArquivoTemporarios, lugar);
        if (!registro.Erro().isEmpty())
            falhar({}, registro.Erro());
        if (LimparTemporarios(*cliente, registro, lugar, _AEventos))
            tentativas.Fazer([&](int) { tentativas.Reconectar(); }, {});
        const TzMarcaEnviando marca(_AEventos.Enviando);
        // Uma sessão de comando por arquivo: no TLS 1.3 a conexão de dados retoma a sessão TLS
        // do comando (o vsftpd exige, require_ssl_reuse) com um bilhete que o servidor aceita
        // uma vez só, e o bilhete novo que ele manda na conexão de dados um envio não chega a
        // ler; o segundo arquivo da mesma sessão seria recusado ("522") ao acaso.
        bool primeiro = true;
        for (const QString &nome : _ANomes) {
            const QString status = prefixo + _ADirDestino + nome;
            if (!primeiro)
                tentativas.Fazer([&](int) { tentativas.Reconectar(); }, status);
            primeiro = false;
            Avisar(_AEventos.Status, status);
            // Enviado com um nome temporário e renomeado no servidor só no fim: um envio pela
            // metade nunca fica com o nome do arquivo, e uma troca de nome recusada é uma
            // falha do arquivo.
            const QString temporario = TemporarioFTP(nome);
            try {
                // Anotado antes do primeiro byte: uma execução morta daqui em diante deixa o rastro.
                registro.Anotar(temporario);
                TzHashLocal hash(_ADirDestino + nome, _AParametros.Sha256.value(nome));
                EnviarUm(*cliente, tentativas, _ADirDestino + nome, temporario, nome, status, _AEventos, hash);
                registro.Esquecer(temporario);
                if (_AEventos.Enviado)
                    _AEventos.Enviado(nome);
            } catch (const std::exception &e) {
                falhar(nome, MensagemDaExcecao(e));
                // Sessão nova, na mesma pasta, para o próximo arquivo; o pedaço enviado sai.
                tentativas.Fazer([&](int) { tentativas.Reconectar(); }, status);
                try {
                    cliente->Apagar(temporario);
                    registro.Esquecer(temporario);
                } catch (const std::exception &) {
                    // Nada foi gravado com esse nome, ou o servidor não deixa apagar: a
                    // falha que vale é a do envio. O registro fica: a próxima execução apaga.
                }
                // O DELE não abre conexão de dados: a sessão nova serve ao próximo arquivo.
                primeiro = true;
            }
        }
        cliente->Desconectar();
    } catch (const std::exception &e) {
        falhar({}, MensagemDaExcecao(e));
    }
    return erros;
}

QStringList EnviarArquivosFTP(const TzParametrosFTP &_AParametros, const QString &_ADirDestino,
                              const QStringList &_ANomes, const TzEventosFTP &_AEventos)
{
    return FalhasEnvioFTP(_AParametros, _ADirDestino, _ANomes, _AEventos).Textos();
}
