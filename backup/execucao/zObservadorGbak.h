#pragma once
#include <QString>

// Quem acompanha o arquivo que o gbak grava, enquanto ele grava (a compressão antecipada).
// A etapa Firebird avisa; quem roda a execução decide o que fazer com o aviso.
class IzObservadorGbak
{
public:
    virtual ~IzObservadorGbak() = default;
    // O gbak começou a gravar _AArquivo (que pode ainda não existir).
    virtual void ComecouGbak(const QString &_AArquivo) = 0;
    // O gbak daquele arquivo terminou; _AOk: o backup foi feito e o arquivo não muda mais.
    virtual void TerminouGbak(bool _AOk) = 0;
};
