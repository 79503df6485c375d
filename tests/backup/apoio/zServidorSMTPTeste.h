#pragma once
#include "tests/comum/zVariavelAmbiente.h"

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>

// Um servidor SMTP só deste teste (scripts/smtp-teste.py, aiosmtpd) em 127.0.0.1, numa porta
// livre; guarda cada mensagem já decodificada. Parado no destrutor.
class TzServidorSMTPTeste
{
public:
    struct Opcoes
    {
        QString Usuario; // com usuário, o login é obrigatório
        QString Senha;
        QStringList Recusar; // destinatários recusados (550)
        QStringList RecusarRemetente;
        int DerrubarNaMensagem = 0; // fecha a conexão ao receber a mensagem N (1, 2, ...)
        QString Certificado;        // com certificado e chave, oferece STARTTLS sem exigi-lo
        QString Chave;
        bool TLSImplicito = false; // TLS desde a conexão, sem STARTTLS
        int Porta = 0;             // 0: uma livre
    };
    TzServidorSMTPTeste();
    explicit TzServidorSMTPTeste(const Opcoes &_AOpcoes);
    ~TzServidorSMTPTeste();
    TzServidorSMTPTeste(const TzServidorSMTPTeste &) = delete;
    TzServidorSMTPTeste &operator=(const TzServidorSMTPTeste &) = delete;

    bool NoAr() const { return FPorta > 0; }
    int Porta() const { return FPorta; }
    QString Host() const; // "127.0.0.1:porta"

    // As mensagens aceitas, na ordem de chegada: remetente, destinatarios, porta_cliente,
    // login, cabecalhos, assunto, corpo, anexos [{nome, tipo, codificacao, arquivo, tamanho}].
    QList<QJsonObject> Mensagens() const;
    QByteArray Bruta(int _ANumero) const; // a mensagem N como chegou
    // Um item por AUTH recebido, na ordem: "tls" quando veio por TLS, "texto" quando não.
    QStringList Autenticacoes() const;

private:
    // Sem certificado o servidor não oferece TLS: a senha só vai a ele com 127.0.0.1 em
    // HostsSemTLS, enquanto ele vive (um teste da recusa tira a permissão depois de criá-lo).
    std::optional<TzVariavelAmbiente> FSemTLS;
    QTemporaryDir FPasta;
    QProcess FProcesso;
    int FPorta = 0;
};
