#pragma once
#include <QProcess>
#include <QString>

// Um Xvfb só deste teste, numa tela livre, parado no destrutor: o programa roda com uma tela
// de verdade, como numa sessão em que ninguém está olhando.
class TzTelaXvfbTeste
{
public:
    TzTelaXvfbTeste();
    ~TzTelaXvfbTeste();
    TzTelaXvfbTeste(const TzTelaXvfbTeste &) = delete;
    TzTelaXvfbTeste &operator=(const TzTelaXvfbTeste &) = delete;

    bool NoAr() const { return FNoAr; }
    QString Display() const { return QStringLiteral(":%1").arg(FNumero); }

private:
    QProcess FXvfb;
    int FNumero = 0;
    bool FNoAr = false;
};
