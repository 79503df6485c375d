#pragma once
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

// O que a etapa de FTP lê da janela.
struct TzParametrosFTP
{
    QString Host; // "nome" ou "nome:porta" (21 por padrão)
    bool Passivo = false;
    QString Usuario;
    QString Senha;
    QString Pasta; // níveis separados por "/" (ou "\")
};

class TzClienteFTP;

// Servidor, porta (21 por padrão), modo e login dos parâmetros no cliente.
void PrepararClienteFTP(TzClienteFTP &_ACliente, const TzParametrosFTP &_AParametros);

// Como a etapa fala com a janela.
struct TzEventosFTP
{
    std::function<void(const QString &)> Status;         // linha de status
    std::function<void(const QString &)> PastaComBarras; // a pasta reescrita com "/"
    std::function<void(bool)> Enviando;                  // EmFTP
    std::function<void(int64_t)> Inicio;                 // tamanho da transferência
    std::function<void(int64_t)> Progresso;              // bytes enviados
    std::function<void(const QString &)> Enviado;        // o nome que o servidor aceitou inteiro
};

// Envia _ADirDestino + nome de cada nome, na ordem, para a pasta do servidor. Nunca lança:
// devolve as entradas de erro ("FTP: ..."), sem a senha.
QStringList EnviarArquivosFTP(const TzParametrosFTP &_AParametros, const QString &_ADirDestino,
                              const QStringList &_ANomes, const TzEventosFTP &_AEventos = {});
