#pragma once
#include <QString>
#include <QTemporaryDir>

// Uma autoridade certificadora só deste teste e o certificado do servidor assinado por ela,
// para 127.0.0.1 e localhost (scripts/certificados-teste.sh).
class TzCertificadosTeste
{
public:
    TzCertificadosTeste();
    bool Prontos() const { return FProntos; }
    QString Autoridade() const; // ca.pem
    QString Certificado() const;
    QString Chave() const;

private:
    QTemporaryDir FPasta;
    bool FProntos = false;
};
