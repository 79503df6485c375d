#pragma once
#include "backup/envio/zEnvioEmail.h"
#include "backup/envio/zEnvioFTP.h"
#include "backup/envio/zEnvioS3.h"
#include "backup/execucao/zBackupTipos.h"
#include "backup/execucao/zContextoEtapa.h"

#include <functional>

// As etapas de envio: cada arquivo da execução (DirDestino + nome), na ordem, pelo FTP, pelo S3
// ou por e-mail. Nunca lançam: cada falha vira uma entrada de Erros.

// Os nomes de todos os arquivos, na ordem.
QStringList NomesDosArquivos(const TBackupFileLista &_AArquivos);

// EmCurso fica ligado enquanto os arquivos vão; a barra anda com os bytes enviados.
struct TzContextoFTP
{
    TzContextoEtapa Etapa;
    TzParametrosFTP Parametros;
    std::function<void(const QString &)> PastaComBarras;    // a pasta reescrita com "/"
    std::function<void(const QString &)> Enviado;           // o nome que o servidor aceitou inteiro
    std::function<void(const QString &)> TemporarioApagado; // de uma execução anterior
};

void ExecutarEtapaFTP(const TzContextoFTP &_AContexto, const TBackupFileLista &_AArquivos);

struct TzContextoS3
{
    TzContextoEtapa Etapa;
    TzParametrosS3 Parametros;
    std::function<void(const TzEnviadoS3 &)> Enviado; // o objeto que chegou inteiro e foi conferido
};

void ExecutarEtapaS3(const TzContextoS3 &_AContexto, const TBackupFileLista &_AArquivos);

// Parametros.Corpo é montado aqui: as conexões (sem senha) e os textos dos memos.
struct TzContextoEmail
{
    TzContextoEtapa Etapa;
    TzParametrosEmail Parametros;
    QStringList Conexoes; // o texto de cada base, sem a senha
    QString Pastas;       // memos com CR LF entre as linhas
    QString Exclusoes;
    QString Destinos;
};

void ExecutarEtapaEmail(const TzContextoEmail &_AContexto, const TBackupFileLista &_AArquivos);
