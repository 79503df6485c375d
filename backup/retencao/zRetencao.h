#pragma once
#include "backup/retencao/zGuardadosJob.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

// "Manter backups por (dias)": os arquivos que execuções anteriores do mesmo job guardaram
// (zGuardadosJob.h) e que passaram do prazo saem das pastas de destino e do FTP. Só o que o
// registro diz que o job fez; a data é a da execução no registro, nunca a do arquivo.

// Os dias da caixa: vazio (ou só brancos) é 0, que guarda tudo; nullopt quando não é um número
// inteiro de 0 para cima.
std::optional<int> DiasManter(const QString &_ATexto);
// A recusa de um valor que não serve, com a legenda da caixa e o valor; nullopt quando serve.
std::optional<QString> ProblemaManterDias(const QString &_ATexto);

// O lugar de um arquivo no FTP, como o registro o escreve: "ftp://" + servidor (em minúsculas,
// como digitado no job) + "/" + pasta + "/" (sem a última "/" quando a pasta é vazia).
QString LocalFTP(const QString &_AServidor, const QString &_APasta);
bool EhLocalFTP(const QString &_ALocal);
// O lugar de um objeto no S3: "s3:" + endpoint (em minúsculas) + "/" + bucket e prefixo + "/".
QString LocalS3(const QString &_AEndpoint, const QString &_ABucketPrefixo);
bool EhLocalS3(const QString &_ALocal);

// Um nome que o registro traz e que pode ser apagado: nada de "/", "." e "..", nem de controles.
bool NomeRetencaoSeguro(const QString &_ANome);

// O que sai: cada guardado de antes de _ALimite num dos lugares que o job nomeia hoje
// (_ALocais: as pastas de destino e o LocalFTP do envio), com um nome seguro que não é de um
// arquivo desta execução. Um lugar que o job deixou de nomear nunca é tocado.
QList<TzGuardado> AlvosRetencao(const QList<TzGuardado> &_AGuardados, const QDateTime &_ALimite,
                                const QSet<QString> &_AAtuais, const QSet<QString> &_ALocais);

enum class TzApagamento {
    Apagado,
    Ausente, // já não existia
    Trocado, // outro arquivo (ou link, ou pasta) com o nome: deixado no lugar
    Falha,
};
struct TzResultadoApagar
{
    TzApagamento Situacao = TzApagamento::Falha;
    QString Motivo; // de Trocado e Falha
};

// Apaga o nome do guardado na pasta aberta em _APasta só quando ali está o mesmo arquivo que a
// execução gravou: arquivo comum com o dispositivo, o inode e o tamanho registrados.
TzResultadoApagar ApagarGuardado(int _APasta, const TzGuardado &_AGuardado);
