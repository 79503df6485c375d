#pragma once
#include <QString>

// Banco de dados como o usuário o digita: "servidor/porta:caminho", "servidor:caminho" ou só o
// caminho (aberto localmente). Um servidor IPv6 vai entre colchetes, que ficam no nome, como o
// cliente do Firebird os espera: "[::1]/3050:caminho".
struct TzConexaoTexto
{
    QString Servidor; // vazio: local
    int Porta = -1;   // -1: a padrão
    QString Caminho;  // arquivo ou apelido
    bool operator==(const TzConexaoTexto &) const = default;
};

// EzErro quando falta o caminho ou a porta não é um número de 1 a 65535.
TzConexaoTexto InterpretarConexao(const QString &_ATexto);

// O mesmo servidor e porta com outro caminho (só o caminho quando o texto não tem servidor).
QString TrocarCaminhoConexao(const QString &_ATexto, const QString &_ACaminho);
// O caminho do texto, sem verificar nada (vazio quando falta).
QString CaminhoConexao(const QString &_ATexto);
