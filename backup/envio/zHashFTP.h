#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

// O hash de um arquivo calculado pelo próprio servidor FTP, pelo que ele anuncia no FEAT: o
// comando HASH (com o algoritmo escolhido por OPTS HASH) ou o XSHA256, mais antigo.
struct TzOfertaHashFTP
{
    bool Hash = false;            // HASH com SHA-256 entre os algoritmos
    bool Sha256Escolhido = false; // e ele já é o da sessão (marcado com "*")
    bool XSha256 = false;         // XSHA256 anunciado
};

// As linhas da resposta ao FEAT, como chegaram.
TzOfertaHashFTP OfertaHashFTP(const QList<QByteArray> &_ALinhas);

// O SHA-256 (64 algarismos, minúsculos) da linha final da resposta: "213 SHA-256 0-N hash nome"
// ao HASH, "250 hash" ao XSHA256; vazio quando ela não traz um SHA-256.
QString Sha256DaRespostaFTP(const QByteArray &_ALinha);
