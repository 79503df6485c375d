#pragma once
#include <QString>
#include <optional>

// Uma base no formato antigo de uma linha: "servidor/porta:caminho -USER usuario -PAS senha".
struct TzLinhaFirebirdAntiga
{
    QString Servidor;
    QString Porta;
    QString Base;
    // Ausentes quando a linha não traz "-user" / "-pas": o quadro fica com o padrão.
    std::optional<QString> Usuario;
    std::optional<QString> Senha;
};

TzLinhaFirebirdAntiga LerLinhaFirebirdAntiga(const QString &_ALinha);
