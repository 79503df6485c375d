#pragma once
#include <QList>
#include <QString>

// Os envios em partes que uma execução começou e ainda não concluiu nem abortou, guardados na
// pasta de estado do usuário (zEstadoUsuario) antes da primeira parte: a execução seguinte
// aborta os que uma execução morta deixou, e só esses (as partes soltas custam dinheiro).
struct TzPendenteS3
{
    QString Endpoint;
    QString Bucket;
    QString Chave;
    QString Id;
    bool operator==(const TzPendenteS3 &) const = default;
};

struct TzLeituraPendentesS3
{
    QList<TzPendenteS3> Pendentes;
    QString Erro; // vazio: lido, ou ainda não havia registro
};

// Só um arquivo comum do usuário, sem acesso de outros; um ilegível dá o erro e nada.
TzLeituraPendentesS3 LerPendentesS3(const QString &_AArquivo);
// Grava inteiro (0600, pasta 0700); EzFalhaArquivo em erro.
void GravarPendentesS3(const QString &_AArquivo, const QList<TzPendenteS3> &_APendentes);
