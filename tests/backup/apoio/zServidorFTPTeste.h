#pragma once
#include "tests/comum/zVariavelAmbiente.h"

#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>
#include <optional>

// Um vsftpd só deste teste (scripts/ftp-teste.sh): usuário local temporário, pasta raiz e porta
// livre em 127.0.0.1. Com certificado e chave, oferece TLS explícito (AUTH TLS) sem exigi-lo.
// Parado no destrutor.
class TzServidorFTPTeste
{
public:
    struct Opcoes
    {
        QString Certificado;
        QString Chave;
        qint64 Taxa = 0;        // bytes/s de cada sessão (0: sem limite), para um envio durar
        bool Implicito = false; // com certificado: TLS desde a conexão, na porta 990
        // Um ProFTPD com mod_digest (scripts/proftpd-teste.sh), que dá o SHA-256 do que recebeu;
        // sem Taxa, Implicito nem Religar.
        bool ComHash = false;
    };
    explicit TzServidorFTPTeste(const QString &_ACertificado = {}, const QString &_AChave = {});
    explicit TzServidorFTPTeste(const Opcoes &_AOpcoes);
    ~TzServidorFTPTeste();
    TzServidorFTPTeste(const TzServidorFTPTeste &) = delete;
    TzServidorFTPTeste &operator=(const TzServidorFTPTeste &) = delete;

    bool NoAr() const { return FNoAr; }
    QString Raiz() const; // a pasta do login, vista daqui
    int Porta() const { return FPorta; }
    QString Usuario() const { return FUsuario; }
    QString Senha() const { return FSenha; }
    QString Host() const; // "127.0.0.1:porta"
    QString Log() const;  // conversa registrada pelo servidor

    // Derruba as sessões abertas (os processos filhos do servidor), como uma queda da rede.
    void DerrubarSessoes() const;
    // Derruba o servidor inteiro (quem escuta e as sessões) por SIGKILL: novas conexões são
    // recusadas até Religar, que o sobe de novo com o mesmo usuário, porta e raiz.
    void Derrubar() const;
    bool Religar(qint64 _ATaxa = 0) const;
    // Para as sessões abertas (SIGSTOP) sem fechar os sockets: o servidor deixa de ler e de
    // responder no meio de um arquivo. Quem escuta segue atendendo as sessões novas.
    void CongelarSessoes() const;

private:
    void Matar(bool _AServidorTambem) const;

    // Sem certificado o servidor não oferece TLS: a senha só vai a ele com 127.0.0.1 em
    // HostsSemTLS, enquanto ele vive (um teste da recusa tira a permissão depois de criá-lo).
    std::optional<TzVariavelAmbiente> FSemTLS;
    QTemporaryDir FPasta;
    QString FScript;
    QString FLog;
    bool FNoAr = false;
    int FPorta = 0;
    QString FUsuario;
    QString FSenha;
};

// Uma porta de 127.0.0.1 em que ninguém escuta (acabou de ser liberada).
int PortaSemServidor();
