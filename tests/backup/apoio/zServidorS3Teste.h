#pragma once
#include "backup/envio/zEnvioS3.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// O radosgw dos testes (scripts/s3-teste.sh, fixture zm_s3 do CTest): dois usuários S3. O
// bucket, o objeto e a lista dos envios são vistos pelo curl da linha de comando, nunca pelo
// cliente que o teste confere.
class TzServidorS3Teste
{
public:
    TzServidorS3Teste();

    bool NoAr() const { return FNoAr; }
    // Por que não está no ar, para o GTEST_SKIP.
    QString Motivo() const { return FMotivo; }
    QString Endpoint() const; // "http://127.0.0.1:porta"
    QString Chave(int _AUsuario = 1) const { return FChaves.value(_AUsuario - 1); }
    QString Segredo(int _AUsuario = 1) const { return FSegredos.value(_AUsuario - 1); }

    // Os parâmetros de um job do usuário 1 neste servidor: partes de 5 MiB (o menor que o S3
    // aceita) e o registro dos envios em partes dentro de _APasta.
    TzParametrosS3 Parametros(const QString &_ABucketPrefixo, const QString &_APasta) const;
    // Um bucket novo do usuário 1, com nome único; com _ATrava, com Object Lock.
    QString NovoBucket(bool _ATrava = false) const;
    // Cota de tamanho do bucket (bytes), ligada.
    bool LimitarBucket(const QString &_ABucket, qint64 _ABytes) const;

    struct TzResposta
    {
        int Status = 0;
        QByteArray Corpo;
    };
    // Um pedido assinado pelo curl (usuário 1); a consulta já em ordem e codificada.
    TzResposta Pedir(const QString &_AMetodo, const QString &_ACaminho, const QStringList &_ACabecalhos = {}) const;
    QByteArray Baixar(const QString &_ABucket, const QString &_AChave) const;
    // As chaves dos envios em partes não concluídos no bucket.
    QStringList Uploads(const QString &_ABucket) const;
    // As versões de uma chave (num bucket com versões).
    QStringList Versoes(const QString &_ABucket, const QString &_AChave) const;

private:
    bool FNoAr = false;
    QString FMotivo;
    int FPorta = 0;
    QStringList FChaves;
    QStringList FSegredos;
};
