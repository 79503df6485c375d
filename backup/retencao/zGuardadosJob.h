#pragma once
#include "platform/zArquivoSeguro.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

// O que cada execução de um job deixou nas pastas de destino e no FTP, guardado na pasta de
// estado do próprio usuário ($XDG_STATE_HOME/zmalvero/, 0700), um arquivo por job. É isto, e
// nunca o "zMalveroBackup.log" de um destino que outros podem gravar, que decide o que a
// retenção apaga.

// Um job é o caminho absoluto e limpo do arquivo dele nesta máquina: o mesmo nome em outra
// pasta, ou em outra máquina que grava no mesmo destino, é outro job.
struct TzIdentidadeJob
{
    QString Caminho;
    QString Maquina;
    bool operator==(const TzIdentidadeJob &) const = default;
};
TzIdentidadeJob IdentidadeDoJob(const QString &_AArquivoJob);

// Um arquivo posto num lugar (pasta de destino como o job a escreve, com "/" no fim, ou um
// LocalFTP ou LocalS3) por uma execução que começou em Data. Dispositivo, Inode e Tamanho são os
// do arquivo gravado (vazios no FTP); no S3, Versao e ETag os do objeto enviado: só ele, e não
// outro com o mesmo nome, pode sair.
struct TzGuardado
{
    QDateTime Data;
    QString Local;
    QString Nome;
    QString Dispositivo;
    QString Inode;
    qint64 Tamanho = -1;
    QString Versao; // só no S3
    QString ETag;   // só no S3
    QString Chave() const { return Local + u'\n' + Nome; }
};

// O guardado de um arquivo que a execução gravou (uma cópia), e o de um nome na pasta aberta
// _APasta, lido sem seguir link (nullopt quando não é um arquivo comum).
TzGuardado GuardadoGravado(const QDateTime &_AData, const QString &_ALocal, const QString &_ANome,
                           const zArquivoSeguro::TzGravado &_AGravado);
std::optional<TzGuardado> GuardadoNaPasta(int _APasta, const QDateTime &_AData, const QString &_ALocal,
                                          const QString &_ANome);

// O arquivo do job na pasta de estado do usuário (zEstadoUsuario::Pasta).
QString ArquivoGuardados(const TzIdentidadeJob &_AJob);
// O registro dos temporários que os envios do job deixam nos servidores (zTemporariosServidor),
// ao lado, pela mesma identidade.
QString ArquivoTemporariosServidor(const TzIdentidadeJob &_AJob);
// O registro dos envios em partes do job no S3 (zPendentesS3), ao lado também.
QString ArquivoEnviosS3(const TzIdentidadeJob &_AJob);

struct TzLeituraGuardados
{
    QList<TzGuardado> Guardados;
    QString Erro; // vazio: lido, ou ainda não havia registro
};
// Só um arquivo comum do usuário, sem acesso de outros, do mesmo job; senão o erro e nada.
TzLeituraGuardados LerGuardados(const TzIdentidadeJob &_AJob);
// Grava inteiro pela gravação segura (0600); a pasta é criada 0700. EzFalhaArquivo em erro.
void GravarGuardados(const TzIdentidadeJob &_AJob, const QList<TzGuardado> &_AGuardados);

// O registro seguinte: os anteriores sem os que saíram (chaves) nem os regravados agora,
// e os desta execução.
QList<TzGuardado> JuntarGuardados(const QList<TzGuardado> &_AAnteriores, const QSet<QString> &_ASaidos,
                                  const QList<TzGuardado> &_ANovos);

// O texto do arquivo e a leitura dele, separados para os testes.
QByteArray TextoGuardados(const TzIdentidadeJob &_AJob, const QList<TzGuardado> &_AGuardados);
TzLeituraGuardados LerTextoGuardados(const QByteArray &_ATexto, const TzIdentidadeJob &_AJob);
