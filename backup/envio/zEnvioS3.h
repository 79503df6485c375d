#pragma once
#include "backup/envio/zClienteS3.h"
#include "backup/execucao/zFalhaExecucao.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

// O que a etapa do S3 lê da janela (as caixas da página do envio) e das configurações.
struct TzParametrosS3
{
    QString Endpoint;      // EditHost
    QString BucketPrefixo; // EditDiretorio: "bucket" ou "bucket/pasta"
    QString ChaveAcesso;   // EditUsuario
    QString Segredo;       // EditSenhaServidor
    QString Regiao = QStringLiteral("us-east-1");
    bool EnderecoNoCaminho = true; // CheckBoxS3Caminho
    int ImutavelDias = 0;          // EditImutavelDias: Object Lock até hoje + dias (0: sem)
    qint64 TamanhoParte = 0;       // bytes; 0: ParteEnvioS3MiB
    QString ArquivoPendentes;      // registro dos envios em partes deste job (zPendentesS3)
};

// O cliente do destino dos parâmetros (EzErro quando uma caixa não serve).
TzClienteS3 ClienteS3(const TzParametrosS3 &_AParametros);

// Um arquivo que chegou inteiro e foi conferido (HEAD: tamanho e ETag).
struct TzEnviadoS3
{
    QString Nome;
    QString Chave;
    QString ETag;
    QString Versao;
    qint64 Tamanho = 0;
};

struct TzEventosS3
{
    std::function<void(const QString &)> Status;
    std::function<void(bool)> Enviando;
    std::function<void(int64_t)> Inicio;    // tamanho do arquivo
    std::function<void(int64_t)> Progresso; // bytes do arquivo já enviados
    std::function<void(const TzEnviadoS3 &)> Enviado;
};

// Envia _ADirDestino + nome de cada nome, na ordem, para o bucket e o prefixo; antes, aborta os
// envios em partes que uma execução morta deste job deixou (pelo registro). Até o tamanho da
// parte, um PUT só; acima, em partes, cada uma conferida pela ETag e repetida sozinha; a
// conclusão só com todas as partes, e numa falha o envio é abortado. Nunca lança: devolve as
// falhas (com o nome do arquivo quando a falha é dele), sem o segredo.
TzFalhasExecucao FalhasEnvioS3(const TzParametrosS3 &_AParametros, const QString &_ADirDestino,
                               const QStringList &_ANomes, const TzEventosS3 &_AEventos = {});
// O mesmo, com o texto de cada falha ("S3: ...").
QStringList EnviarArquivosS3(const TzParametrosS3 &_AParametros, const QString &_ADirDestino,
                             const QStringList &_ANomes, const TzEventosS3 &_AEventos = {});
