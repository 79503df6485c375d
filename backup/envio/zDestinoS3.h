#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// Onde um job guarda no S3, lido das caixas da página do envio: o endpoint ("https://host",
// "http://host:porta"; sem esquema vale https), o bucket e o prefixo das chaves ("bucket/pasta"),
// a região da assinatura e o endereçamento (no caminho, "host/bucket", ou no nome,
// "bucket.host").
struct TzDestinoS3
{
    QString Endpoint; // como digitado, para os textos de erro
    QString Esquema;  // "https" ou "http"
    QString Host;
    int Porta = 0;
    QString Bucket;
    QString Prefixo; // vazio, ou terminado em "/"
    QString Regiao;
    bool EnderecoNoCaminho = true;

    // "endpoint, bucket B": entra em todo texto de erro.
    QString Descricao() const;
    // Endereço do objeto (chave vazia: o bucket) com a consulta já em ordem e codificada, como
    // a assinatura V4 do libcurl 7.88 a assina (ele não ordena nem codifica a consulta).
    QByteArray Url(const QString &_AChave, const QList<QPair<QString, QString>> &_AConsulta = {}) const;
    // A chave de um arquivo enviado: o prefixo e o nome.
    QString Chave(const QString &_ANome) const { return Prefixo + _ANome; }
};

// Lê as caixas; EzErro em português quando um valor não serve (endpoint com caminho ou
// controles, bucket vazio ou com caracteres que o S3 não aceita, região vazia).
TzDestinoS3 DestinoS3(const QString &_AEndpoint, const QString &_ABucketPrefixo, const QString &_ARegiao,
                      bool _AEnderecoNoCaminho);

// Codificação da RFC 3986 do S3: só A-Z a-z 0-9 - _ . ~ ficam; com _ABarras, "/" também.
QByteArray CodificarS3(const QString &_ATexto, bool _ABarras);
