#pragma once
#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QString>
#include <utility>

// Parâmetros de cabeçalho MIME (name, filename) para qualquer nome de arquivo.

// Os pedaços de um parâmetro, cada um cabendo numa linha dobrada: ASCII visível sem aspas nem
// barra vai entre aspas (chave="valor", ou chave*0="...", chave*1="..." quando longo); o resto em RFC 2231,
// UTF-8 em %XX (chave*=UTF-8''..., ou chave*0*=UTF-8''..., chave*1*=... quando longo), sem
// partir um caractere entre dois pedaços. Nunca palavras RFC 2047 entre aspas: leitores
// estritos não as decodificam ali. Quebras de linha do valor viram espaço.
QByteArrayList ParametroMime(const QByteArray &_AChave, const QString &_AValor);

// "Nome: valor; parâmetros", dobrado em linhas de até 78 caracteres.
QByteArray CabecalhoComParametros(const QByteArray &_ANome, const QByteArray &_AValor,
                                  const QList<std::pair<QByteArray, QString>> &_AParametros);
