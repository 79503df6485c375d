#pragma once
#include "backup/envio/zDestinoS3.h"
#include "backup/envio/zRespostaS3.h"
#include "shared/zExcecao.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

// Uma falha do S3 com o que se sabe dela (status, código): o texto já está em português.
class EzFalhaS3 : public EzErro
{
public:
    explicit EzFalhaS3(const TzFalhaS3 &_AFalha) : EzErro(TextoFalhaS3(_AFalha)), FFalha(_AFalha) {}
    const TzFalhaS3 &Falha() const noexcept { return FFalha; }
    bool Passageira() const { return FalhaS3Passageira(FFalha); }

private:
    TzFalhaS3 FFalha;
};

// O que um HEAD diz de um objeto.
struct TzCabecaS3
{
    bool Existe = false;
    qint64 Tamanho = -1;
    QString ETag; // sem aspas
    QString Versao;
    QDateTime TravadoAte; // inválida: sem Object Lock
};

// O que o S3 devolve ao gravar um objeto inteiro.
struct TzGravadoS3
{
    QString ETag;
    QString Versao; // vazio num bucket sem versões
};

// Object Lock de um objeto: modo (COMPLIANCE, GOVERNANCE) e até quando.
struct TzTravaS3
{
    QString Modo;
    QDateTime Ate; // inválida: sem trava
};

// Cliente S3 sobre o libcurl: assinatura V4 do próprio libcurl (CURLOPT_AWS_SIGV4) com o corpo
// assinado pelo SHA-256 (x-amz-content-sha256: o servidor confere cada byte) e o Content-MD5.
// Cada pedido abre uma sessão (TzSessaoCurl: prazos, teto de envio, certificado conferido).
// Falhas saem como EzFalhaS3.
class TzClienteS3
{
public:
    TzClienteS3(const TzDestinoS3 &_ADestino, const QString &_AChaveAcesso, const QString &_ASegredo);

    const TzDestinoS3 &Destino() const { return FDestino; }

    // Bytes enviados do corpo do pedido em curso.
    std::function<void(int64_t)> AoProgredir;

    // Sem versão, a atual.
    TzCabecaS3 Cabeca(const QString &_AChave, const QString &_AVersao = {});
    TzGravadoS3 Colocar(const QString &_AChave, const QByteArray &_ADados, const TzTravaS3 &_ATrava = {});
    QString IniciarMultipart(const QString &_AChave, const TzTravaS3 &_ATrava = {});
    // A ETag (sem aspas) que o servidor deu à parte.
    QString EnviarParte(const QString &_AChave, const QString &_AId, int _ANumero, const QByteArray &_ADados);
    TzGravadoS3 ConcluirMultipart(const QString &_AChave, const QString &_AId, const QStringList &_AETags);
    void AbortarMultipart(const QString &_AChave, const QString &_AId);
    // Os envios de várias partes não concluídos sob o prefixo, todas as páginas.
    QList<TzUploadS3> ListarMultipart(const QString &_APrefixo);
    // Põe a trava numa versão já gravada (PutObjectRetention).
    void Travar(const QString &_AChave, const QString &_AVersao, const TzTravaS3 &_ATrava);
    // O bucket tem Object Lock ligado.
    bool ComObjectLock();
    // Apaga uma versão (vazia: o objeto, num bucket sem versões).
    void Apagar(const QString &_AChave, const QString &_AVersao);

    struct TzResposta
    {
        long Status = 0;
        QByteArray Corpo;
        QHash<QByteArray, QByteArray> Cabecalhos; // nomes em minúsculas
    };
    // Um pedido assinado; um status fora de 2xx é EzFalhaS3 (com o <Code> do corpo).
    TzResposta Pedir(const char *_AMetodo, const QString &_AChave, const QList<QPair<QString, QString>> &_AConsulta,
                     const QByteArray &_ACorpo = {}, const QList<QByteArray> &_ACabecalhos = {});

private:
    TzDestinoS3 FDestino;
    QByteArray FChave;
    QByteArray FSegredo;
};

// Cabeçalhos do Object Lock de uma trava (nenhum sem data).
QList<QByteArray> CabecalhosTravaS3(const TzTravaS3 &_ATrava);
