#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <curl/curl.h>

// O que se lê das respostas XML do S3 e os textos das falhas.

// O texto do primeiro elemento com esse nome (vazio quando não há).
QString CampoXmlS3(const QByteArray &_AXml, const QString &_AElemento);

struct TzUploadS3
{
    QString Chave;
    QString Id;
    bool operator==(const TzUploadS3 &) const = default;
};
// Uma página de ListMultipartUploads: os envios e, quando há mais, de onde seguir.
struct TzPaginaUploadsS3
{
    QList<TzUploadS3> Uploads;
    bool Truncada = false;
    QString ProximaChave;
    QString ProximoId;
};
TzPaginaUploadsS3 LerUploadsS3(const QByteArray &_AXml);

// A ETag que o S3 dá a um objeto de várias partes: o MD5 dos MD5 das partes, "-" e quantas são.
QString ETagMultipartS3(const QList<QByteArray> &_AMd5Partes);
// A ETag sem as aspas.
QString ETagSemAspas(const QString &_AETag);

// Uma resposta do S3 que não foi sucesso.
struct TzFalhaS3
{
    QString Destino; // endpoint e bucket (TzDestinoS3::Descricao)
    CURLcode Resultado = CURLE_OK;
    long Status = 0;   // HTTP (0: nenhuma resposta)
    QString Codigo;    // <Code> do S3 (SignatureDoesNotMatch, NoSuchBucket...)
    QString TextoCurl; // falha sem resposta: o texto da sessão (host, porta, prazo, TLS)
};
// Em português, com o endpoint e o bucket: endereço que não resolve, conexão recusada,
// assinatura recusada (chave secreta errada ou relógio desta máquina fora da hora), bucket que
// não existe, acesso negado, cota esgotada, e o código do S3 para as demais.
QString TextoFalhaS3(const TzFalhaS3 &_AFalha);
// Vale tentar de novo (rede, prazo, 5xx, partes que não chegaram inteiras); recusas não.
bool FalhaS3Passageira(const TzFalhaS3 &_AFalha);
