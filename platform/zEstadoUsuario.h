#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// O que decide o que os programas apagam ou trocam fica na pasta de estado do próprio usuário,
// onde nenhum outro escreve: $XDG_STATE_HOME/zmalvero/ (sem ela, ~/.local/state/zmalvero/), 0700.
namespace zEstadoUsuario {

// A pasta, com "/" no fim (não a cria).
QString Pasta();

// Lê um registro da pasta: só um arquivo comum do usuário, sem acesso de grupo nem de outros,
// aberto sem seguir link e de no máximo _AMaximo bytes. Ausente: vazio sem erro; recusado ou
// ilegível: vazio com _AErro dizendo o motivo (_ANome entra no texto).
QByteArray LerProprio(const QString &_AArquivo, const QString &_ANome, QString &_AErro,
                      qint64 _AMaximo = 64 * 1024 * 1024);

// Grava o registro inteiro pela gravação segura (0600), criando a pasta 0700 quando falta.
// EzFalhaArquivo em erro.
void Gravar(const QString &_AArquivo, const QByteArray &_AConteudo);

// Um registro que é uma lista de objetos JSON sob _AChave, lido por LerProprio; um texto que não
// é JSON dá o erro e nada.
QList<QJsonObject> LerLista(const QString &_AArquivo, const QString &_ANome, const QString &_AChave, QString &_AErro);
// Grava a lista inteira, como Gravar.
void GravarLista(const QString &_AArquivo, const QString &_AChave, const QList<QJsonObject> &_AItens);

} // namespace zEstadoUsuario
