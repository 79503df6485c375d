#pragma once
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// Alguém no caminho que tira a oferta de TLS (scripts/proxy-sem-tls-teste.py): no FTP responde
// "500" ao AUTH TLS, no SMTP tira o STARTTLS do EHLO; repassa o resto ao servidor de 127.0.0.1.
// Parado no destrutor.
class TzProxySemTLSTeste
{
public:
    TzProxySemTLSTeste(int _APortaServidor, const char *_AModo); // "ftp" ou "smtp"
    ~TzProxySemTLSTeste();
    TzProxySemTLSTeste(const TzProxySemTLSTeste &) = delete;
    TzProxySemTLSTeste &operator=(const TzProxySemTLSTeste &) = delete;

    bool NoAr() const { return FPorta > 0; }
    QString Host() const; // "127.0.0.1:porta"
    int Porta() const { return FPorta; }
    QByteArray DoCliente() const; // tudo o que o cliente mandou

private:
    QTemporaryDir FPasta;
    QProcess FProcesso;
    int FPorta = 0;
};
