#pragma once
#include "backup/envio/zHashFTP.h"
#include "backup/envio/zServidorArquivos.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <curl/curl.h>
#include <functional>
#include <memory>
#include <optional>

class TzSessaoCurl;

// Porta do FTPS implícito (como a 465 do SMTP).
inline constexpr int PortaFTPComTLS = 990;

// O libcurl 7.87 e 7.88 não liga o TLS na conexão de dados do modo ativo (o servidor recebe texto
// puro e a gravação falha; corrigido no 8.0): com ele, no modo ativo só a conexão de comando, a
// do login, vai em TLS.
bool TLSNosDadosDoModoAtivo();

// Cliente FTP sobre o libcurl: uma sessão de comando aberta por Conectar, em que se muda de
// pasta, cria pasta e grava arquivos (binário, substituindo ou continuando). Os prazos e o teto
// de envio são os da sessão (TzSessaoCurl). Na porta 990, TLS desde a conexão; nas outras, TLS
// explícito (AUTH TLS) no login e nos dados, exigido quando há senha (HostsSemTLS à parte).
// Recusas do servidor saem como EzRecusaServidor; falhas de rede e de arquivo, como EzErro.
class TzClienteFTP : public TzServidorArquivos
{
public:
    TzClienteFTP();
    ~TzClienteFTP() override;
    TzClienteFTP(const TzClienteFTP &) = delete;
    TzClienteFTP &operator=(const TzClienteFTP &) = delete;

    bool Passivo = true;
    QString Host;
    int Porta = 21;
    QString Usuario = QStringLiteral("Anonymous");
    QString Senha;

    void Conectar() override;
    bool Conectado() const;
    void Desconectar() override;

    void MudarPasta(const QString &_APasta);
    void CriarPasta(const QString &_APasta);
    // Cada nível: entra; recusado, cria e entra.
    void EntrarNaPasta(const QStringList &_ANiveis) override;
    void AbrirPasta(const QStringList &_ANiveis) override;
    // Grava o arquivo local com o nome remoto na pasta atual: do começo (STOR), ou, com
    // _AContinuar, do tamanho que o servidor informa (SIZE, depois APPE do resto).
    void Armazenar(const QString &_ALocal, const QString &_ARemoto, bool _AContinuar = false) override;
    // Bytes do arquivo remoto na pasta atual pelo SIZE, sem conexão de dados; -1 quando o
    // servidor não diz. Um arquivo que não existe é erro.
    int64_t Tamanho(const QString &_ARemoto) override;
    // O SHA-256 que o servidor calcula: HASH quando o FEAT o anuncia com SHA-256, senão XSHA256;
    // vazio quando ele não tem nenhum dos dois (o FEAT é lido uma vez por cliente) ou recusa.
    QString Sha256(const QString &_ARemoto) override;
    // RNFR e RNTO na mesma sessão, na pasta atual; a recusa é erro.
    void Renomear(const QString &_ADe, const QString &_APara) override;
    // DELE na pasta atual; a recusa sai como EzRecusaServidor.
    void Apagar(const QString &_ARemoto) override;
    // Os nomes da pasta atual (NLST), pela conexão de dados com o TLS do envio.
    QStringList ListarNomes() override;

private:
    QByteArray Url(const QString &_ANome) const;
    void Comando(const QString &_AComando, const QString &_AArgumento);
    // Comandos seguidos na mesma sessão (CURLOPT_QUOTE).
    void Comandos(const QList<QByteArray> &_ALinhas);
    // Comandos cuja recusa não é erro; devolve a linha final da resposta ao último.
    QByteArray Perguntar(const QList<QByteArray> &_ALinhas);
    void Executar(bool _AFalharNaRecusa);
    static curl_socket_t AoAbrirSocket(void *_AEu, curlsocktype _ATipo, curl_sockaddr *_AEndereco);
    static int AoTransferir(void *_AEu, int64_t, int64_t, int64_t _ATotalEnvio, int64_t _AEnviado);

    std::unique_ptr<TzSessaoCurl> FSessao;
    bool FEnviando = false;
    bool FReabriu = false;
    std::optional<TzOfertaHashFTP> FOfertaHash;
    bool FSemXSha256 = false; // o servidor não conhece o XSHA256
};
