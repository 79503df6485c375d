#pragma once
#include <QByteArray>
#include <QString>

// A chave que um servidor SSH apresentou, como o OpenSSH a mostra e a guarda.
struct TzChaveServidorSSH
{
    QString Tipo;     // "ssh-ed25519", "ssh-rsa", ...; vazio: desconhecido
    QByteArray Bruta; // o blob da chave
};

// "SHA256:" e o base64 sem "=" do SHA-256 do blob, como o ssh-keygen -l.
QString ImpressaoDigitalSSH(const QByteArray &_ABruta);

// O known_hosts em uso: o da configuração, ou o ~/.ssh/known_hosts do usuário.
QString ArquivoHostsConhecidosEmUso();

// Recusas, com host, porta, a impressão digital e como aceitar a chave depois de conferi-la.
QString TextoChaveDesconhecida(const QString &_AHost, int _APorta, const QString &_AArquivo,
                               const TzChaveServidorSSH &_AChave);
QString TextoChaveTrocada(const QString &_AHost, int _APorta, const QString &_AArquivo,
                          const TzChaveServidorSSH &_AChave);
