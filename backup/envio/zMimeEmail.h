#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// Cabeçalhos de e-mail como um cliente de e-mail os escreve, em linhas de até 78 caracteres.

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

// "Nome: " e as entradas (From, To, Cc, Reply-To), separadas por ", " e dobradas entre elas.
QByteArray CabecalhoEnderecos(const QByteArray &_ANome, const QList<TzEnderecoEmail> &_AEnderecos);

// "Nome: texto" (Subject): ASCII que cabe fica como está, dobrado nos brancos; senão palavras
// RFC 2047 (UTF-8, base64), uma por linha. Quebras de linha viram espaço.
QByteArray CabecalhoTexto(const QByteArray &_ANome, const QString &_ATexto);

// "Tue, 05 Mar 2024 10:20:30 -0300" (nomes em inglês, como pede o formato).
QByteArray DataEmail(const QDateTime &_AQuando);

// O nome da máquina para o EHLO e o Message-ID: o canônico quando tem domínio, senão o curto;
// só letras, dígitos, "." e "-"; "localhost" quando nada sobra.
QByteArray EscolherNomeMaquina(const QByteArray &_ACurto, const QByteArray &_ACanonico);
// O nome completo desta máquina (gethostname e o nome canônico que o resolvedor dá a ele).
QByteArray NomeMaquinaEmail();

// "<aleatório.instante@máquina>", diferente a cada chamada.
QByteArray NovoMessageId(const QByteArray &_AMaquina);
