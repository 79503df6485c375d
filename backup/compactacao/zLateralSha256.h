#pragma once
#include <QString>
#include <QStringList>

// O arquivo "<compactado>.sha256" ao lado do compactado, no formato do sha256sum
// ("hash  nome"), que a execução grava: confere que os bytes são os que ela escreveu.
struct TzConferenciaSha256
{
    bool Existe = false; // havia o arquivo .sha256
    QString Esperado;    // o hash dele
    QString Calculado;   // o dos bytes (as peças em ordem)
    QString Erro;        // .sha256 ilegível ou bytes que não se leem

    bool Confere() const { return Existe && Erro.isEmpty() && Esperado == Calculado; }
};

// SHA-256 (hexadecimal, minúsculo) das peças lidas em ordem, como um arquivo só.
QString Sha256DasPecas(const QStringList &_APecas);

// Lê _AArquivo + ".sha256" (quando existe) e calcula o hash das peças.
TzConferenciaSha256 ConferirSha256(const QString &_AArquivo, const QStringList &_APecas);
