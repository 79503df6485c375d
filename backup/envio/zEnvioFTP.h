#pragma once
#include "backup/execucao/zFalhaExecucao.h"
#include "backup/execucao/zProtocoloEnvio.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

// O que a etapa de FTP lê da janela.
struct TzParametrosFTP
{
    QString Host; // "nome" ou "nome:porta" (21 no FTP, 22 no SFTP, por padrão)
    bool Passivo = false;
    QString Usuario;
    QString Senha;
    QString Pasta; // níveis separados por "/" (ou "\")
    TzProtocoloEnvio Protocolo = TzProtocoloEnvio::FTP;
    // Registro dos temporários deste job nos servidores (zTemporariosServidor); vazio: sem registro.
    QString ArquivoTemporarios;
    // SHA-256 de cada arquivo pelo nome, o que a execução gravou; um nome que falta é lido do
    // arquivo, e só quando o servidor dá o hash do que recebeu.
    QHash<QString, QString> Sha256;
};

class TzClienteFTP;
class TzServidorArquivos;

// Servidor, porta (21 por padrão), modo e login dos parâmetros no cliente.
void PrepararClienteFTP(TzClienteFTP &_ACliente, const TzParametrosFTP &_AParametros);

// O cliente do protocolo dos parâmetros, pronto para conectar.
std::unique_ptr<TzServidorArquivos> NovoClienteServidor(const TzParametrosFTP &_AParametros);

// Como a etapa fala com a janela.
struct TzEventosFTP
{
    std::function<void(const QString &)> Status;            // linha de status
    std::function<void(const QString &)> PastaComBarras;    // a pasta reescrita com "/"
    std::function<void(bool)> Enviando;                     // EmFTP
    std::function<void(int64_t)> Inicio;                    // tamanho da transferência
    std::function<void(int64_t)> Progresso;                 // bytes enviados
    std::function<void(const QString &)> Enviado;           // o nome que o servidor aceitou inteiro
    std::function<void(int)> Esperar;                       // segundos antes de uma nova tentativa
    std::function<void(const QString &)> TemporarioApagado; // de uma execução anterior, no servidor
};

// Envia _ADirDestino + nome de cada nome, na ordem, para a pasta do servidor; antes, apaga dela
// os temporários que uma execução anterior deste job deixou (pelo registro). Cada envio é
// tentado até TentativasEnvio vezes, com esperas que crescem, continuando do que o servidor já
// tem; o tamanho é conferido antes do nome final e, quando o servidor dá o SHA-256 do que
// recebeu, também o hash (diferente, a tentativa seguinte envia do começo). Nunca lança: devolve as falhas
// (FTP ou SFTP, com o nome do arquivo quando a falha é dele), sem a senha.
TzFalhasExecucao FalhasEnvioFTP(const TzParametrosFTP &_AParametros, const QString &_ADirDestino,
                                const QStringList &_ANomes, const TzEventosFTP &_AEventos = {});
// O mesmo, com o texto de cada falha ("FTP: ..." ou "SFTP: ...").
QStringList EnviarArquivosFTP(const TzParametrosFTP &_AParametros, const QString &_ADirDestino,
                              const QStringList &_ANomes, const TzEventosFTP &_AEventos = {});
