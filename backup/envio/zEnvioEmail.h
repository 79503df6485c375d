#pragma once
#include "backup/execucao/zFalhaExecucao.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

// O que a etapa de e-mail lê da janela.
struct TzParametrosEmail
{
    QString Host;    // "nome" ou "nome:porta" (25 por padrão)
    QString Usuario; // vazio: sem login
    QString Senha;
    QString Emails;       // destinatários; o primeiro (até o ";") é também o remetente
    QString DividirAnexo; // tamanho da peça em bytes; vazio, 0 ou não número: sem corte
    QString Programa;     // começo do assunto
    QString Corpo;
};

// Assunto: o programa, um branco e o nome do arquivo.
QString AssuntoEmail(const QString &_APrograma, const QString &_ANome);

// Corpo: cada texto de conexão (sem senha) seguido de CR LF; depois as pastas, as exclusões e
// os destinos, cada bloco precedido de uma linha em branco.
QString CorpoEmailBackup(const QStringList &_AConexoes, const QString &_APastas, const QString &_AExclusoes,
                         const QString &_ADestinos);

// O texto até o primeiro ";".
QString RemetenteDosEmails(const QString &_AEmails);

// Tamanho da peça digitado: 0 quando vazio ou não é número.
int64_t TamanhoPecaDoTexto(const QString &_ATexto);

// Envia cada _ADirDestino + nome numa chamada de EnviarEmailDireto. Nunca lança: devolve as
// falhas (o nome e a mensagem), sem a senha.
TzFalhasExecucao FalhasEnvioEmail(const TzParametrosEmail &_AParametros, const QString &_ADirDestino,
                                  const QStringList &_ANomes,
                                  const std::function<void(const QString &)> &_AStatus = {});
// O mesmo, com o texto de cada falha ("Email: nome mensagem").
QStringList EnviarArquivosEmail(const TzParametrosEmail &_AParametros, const QString &_ADirDestino,
                                const QStringList &_ANomes, const std::function<void(const QString &)> &_AStatus = {});
