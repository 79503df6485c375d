#pragma once
#include <QString>

// Servidor digitado como "nome" ou "nome:porta".
struct TzEnderecoServidor
{
    QString Host;
    int Porta = 0;
    bool operator==(const TzEnderecoServidor &) const = default;
};

// Separa no primeiro ":"; sem porta, ou com porta que não é número de 1 a 65535, vale a padrão.
TzEnderecoServidor SepararHostPorta(const QString &_ATexto, int _APortaPadrao);
