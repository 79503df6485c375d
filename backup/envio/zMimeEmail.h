#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// Cabeçalhos de e-mail como um cliente de e-mail os escreve.

// Uma entrada de uma lista de endereços: como foi escrita e o endereço que vai ao envelope.
struct TzEnderecoEmail
{
    QString Nome;     // nome de exibição, sem aspas (pode ser vazio)
    QString Endereco; // caixa@dominio
    bool operator==(const TzEnderecoEmail &) const = default;
};

// Entradas separadas por "," ou ";" (fora de aspas e de <>); vazias são ignoradas.
// EzErro quando uma entrada tem caractere de controle (viraria outro comando ou cabeçalho).
QList<TzEnderecoEmail> ListaEnderecosEmail(const QString &_ATexto);

// Valor de cabeçalho (From, To, Cc, Reply-To) das entradas, separadas por ", ".
QByteArray CabecalhoEnderecos(const QList<TzEnderecoEmail> &_AEnderecos);

// Texto de cabeçalho: ASCII fica como está; senão palavras RFC 2047 (UTF-8, base64) de até
// 75 caracteres, dobradas em linhas. Quebras de linha viram espaço.
QByteArray TextoCabecalho(const QString &_ATexto);

// "Tue, 05 Mar 2024 10:20:30 -0300" (nomes em inglês, como pede o formato).
QByteArray DataEmail(const QDateTime &_AQuando);

// "<aleatório.instante@máquina>", diferente a cada chamada.
QByteArray NovoMessageId();

// Parâmetros de nome do anexo: ("name=...", "filename=...") com aspas; fora do ASCII, o
// name em RFC 2047 e o filename em RFC 2047 e também em RFC 2231 (filename*).
QByteArray ParametroNomeTipo(const QString &_ANome);
QByteArray ParametroNomeArquivo(const QString &_ANome);
