#pragma once
#include <QByteArray>
#include <QtGlobal>

// Troca uma variável de ambiente durante um teste e devolve o valor anterior ao sair.
class TzVariavelAmbiente
{
public:
    TzVariavelAmbiente(const char *_ANome, const QByteArray &_AValor)
        : FNome(_ANome), FAnterior(qgetenv(_ANome)), FTinha(qEnvironmentVariableIsSet(_ANome))
    {
        qputenv(_ANome, _AValor);
    }
    ~TzVariavelAmbiente()
    {
        if (FTinha)
            qputenv(FNome, FAnterior);
        else
            qunsetenv(FNome);
    }
    TzVariavelAmbiente(const TzVariavelAmbiente &) = delete;
    TzVariavelAmbiente &operator=(const TzVariavelAmbiente &) = delete;

private:
    const char *FNome;
    QByteArray FAnterior;
    bool FTinha;
};
