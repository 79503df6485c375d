#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// Informações de uma base Firebird pelo cliente (fbclient): tamanho de página, usuários
// conectados e a versão do servidor.

struct TzInfoBase
{
    int PageSize = 0;
    QStringList Usuarios; // um nome por conexão, a nossa incluída
    QString Versao;
};

// Nome da base: servidor, "/" + porta quando há porta, ":" quando já há algo, e o arquivo.
QString NomeBaseConexao(const QString &_AServidor, const QString &_APorta, const QString &_AArquivo);

// Interpreta a resposta de isc_database_info (page_size, user_names, firebird_version,
// isc_version). *_ATruncada diz se o buffer foi pequeno.
TzInfoBase InterpretarInfoBase(const QByteArray &_AResposta, bool *_ATruncada = nullptr);

// Abre a base (sem pedir login), lê as informações e fecha. Lança EzErro com a mensagem do
// servidor quando não consegue abrir ou ler.
TzInfoBase LerInfoBaseFirebird(const QString &_ABase, const QString &_AUsuario, const QString &_ASenha);
