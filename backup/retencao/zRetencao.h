#pragma once
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

// "Manter backups por (dias)": os arquivos que execuções anteriores do mesmo job registraram em
// "zMalveroBackup.log" e que passaram do prazo saem das pastas de destino e do FTP. Só o que o
// registro diz que o job fez; a data é a da execução no registro, nunca a do arquivo.

inline const QString ChaveManterDias = QStringLiteral("EditManterDias");

// Os dias da caixa: vazio (ou só brancos) é 0, que guarda tudo; nullopt quando não é um número
// inteiro de 0 para cima.
std::optional<int> DiasManter(const QString &_ATexto);
// A recusa de um valor que não serve, com a caixa, a chave e o valor; nullopt quando serve.
std::optional<QString> ProblemaManterDias(const QString &_ATexto);

// O lugar de um arquivo no FTP, como o registro o escreve: "ftp://" + servidor (em minúsculas,
// como digitado no job) + "/" + pasta + "/" (sem a última "/" quando a pasta é vazia).
QString LocalFTP(const QString &_AServidor, const QString &_APasta);
bool EhLocalFTP(const QString &_ALocal);
// A pasta de um LocalFTP desse servidor; nullopt quando o lugar é de outro servidor ou local.
std::optional<QString> PastaDoLocalFTP(const QString &_ALocal, const QString &_AServidor);

// Um nome que o registro traz e que pode ser apagado: nada de "/", "." e "..", nem de controles.
bool NomeRetencaoSeguro(const QString &_ANome);

// Um arquivo que uma execução anterior registrou num lugar (pasta local com "/" no fim, ou um
// LocalFTP), com a data de início daquela execução.
struct TzGuardadoRetencao
{
    QDateTime Data;
    QString Local;
    QString Nome;
};

struct TzHistoricoRetencao
{
    QList<TzGuardadoRetencao> Guardados; // "Guardado [n]:" e "Enviado FTP:"
    QList<TzGuardadoRetencao> Apagados;  // "Apagado:" e "Apagado do FTP:"
};

// Os blocos do registro cujo "Job:" é _AJob (mesmo caminho absoluto). Só as linhas do próprio
// registro contam (as de erro vêm recuadas); nomes inseguros e pastas que não são caminhos
// absolutos limpos ficam de fora.
TzHistoricoRetencao LerHistoricoRetencao(const QString &_ATexto, const QString &_AJob);

struct TzAlvoRetencao
{
    QString Local;
    QString Nome;
    bool operator==(const TzAlvoRetencao &) const = default;
};

// O que sai: cada (lugar, nome) cuja execução mais recente que o registrou começou antes de
// _ALimite, que não foi apagado depois disso e cujo nome não é de um arquivo desta execução.
// Na ordem em que aparecem no registro.
QList<TzAlvoRetencao> AlvosRetencao(const TzHistoricoRetencao &_AHistorico, const QDateTime &_ALimite,
                                    const QSet<QString> &_AAtuais);

// Apaga _APasta + _ANome só se for um arquivo comum (um link ou uma pasta fica). Devolve o erro;
// vazio quando apagou ou quando já não existia (*_AApagou diz qual).
QString ApagarGuardado(const QString &_APasta, const QString &_ANome, bool *_AApagou);
