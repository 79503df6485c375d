#pragma once
#include "tests/comum/zVariavelAmbiente.h"

#include <QString>
#include <QTemporaryDir>
#include <optional>

// Um sshd só deste teste (scripts/sftp-teste.sh), nunca o do sistema: a sua chave de servidor,
// o seu sshd_config, uma porta livre em 127.0.0.1 e um usuário temporário com senha e chave.
// Enquanto vive, o known_hosts dele é o do cliente (ArquivoHostsConhecidos). Parado no destrutor.
class TzServidorSFTPTeste
{
public:
    TzServidorSFTPTeste();
    ~TzServidorSFTPTeste();
    TzServidorSFTPTeste(const TzServidorSFTPTeste &) = delete;
    TzServidorSFTPTeste &operator=(const TzServidorSFTPTeste &) = delete;

    bool NoAr() const { return FPorta > 0 && !FUsuario.isEmpty(); }
    int Porta() const { return FPorta; }
    QString Host() const; // "127.0.0.1:porta"
    QString Usuario() const { return FUsuario; }
    QString Senha() const { return FSenha; }
    QString Raiz() const;            // a casa do usuário; cheio/ tem 256 KiB, proibida/ é de root
    QString HostsConhecidos() const; // known_hosts com a chave deste servidor
    QString ChaveServidorPublica() const;
    QString ChaveCliente() const;         // autorizada, sem frase
    QString ChaveClienteComFrase() const; // a mesma, com a frase Frase()
    QString Frase() const { return QStringLiteral("frase-do-teste"); }
    QString Arquivo(const QString &_ANome) const; // um arquivo da pasta do servidor
    QString LogSFTP() const;                      // cada open e close do sftp-server
    QString LogSSHD() const;

    // Queda do servidor inteiro (SIGKILL) e a volta dele, com a mesma chave, porta e usuário.
    void Derrubar() const;
    bool Religar() const;

private:
    QTemporaryDir FPasta;
    std::optional<TzVariavelAmbiente> FConhecidos;
    int FPorta = 0;
    QString FUsuario;
    QString FSenha;
};
