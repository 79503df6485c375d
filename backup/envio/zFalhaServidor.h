#pragma once
#include <QString>
#include <curl/curl.h>

// O que se sabe de uma execução do libcurl que falhou.
struct TzFalhaServidor
{
    CURLcode Resultado = CURLE_OK;
    long Codigo = 0;  // última resposta do servidor nesta execução (0: nenhuma)
    QString Resposta; // a linha dessa resposta
    QString Detalhe;  // texto do libcurl (vazio: o genérico do código)
    QString Host;
    int Porta = 0;
    int TempoLimite = 0; // segundos sem um byte andar (TempoLimiteRede)
};

// Texto em português para as falhas comuns (nome que não resolve, conexão recusada, login
// recusado, tempo esgotado, arquivo recusado, disco cheio no servidor, certificado recusado),
// com host e porta; para as demais, o texto do libcurl depois do servidor. A resposta do
// servidor, quando houve, vem no fim.
QString TextoFalhaServidor(const TzFalhaServidor &_AFalha);
