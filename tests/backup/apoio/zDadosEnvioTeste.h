#pragma once
#include <QByteArray>
#include <QJsonArray>
#include <QJsonValue>
#include <QRandomGenerator>
#include <QStringList>

// Bytes de todos os valores (CR, LF, NUL), repetíveis pela semente: uma transferência que
// mexesse neles (modo texto, codificação) não passaria.
inline QByteArray Conteudo(qsizetype _ATamanho, quint32 _ASemente)
{
    QRandomGenerator g(_ASemente);
    QByteArray r(_ATamanho, Qt::Uninitialized);
    for (char &c : r)
        c = char(g.bounded(256));
    return r;
}

// Os textos de uma lista JSON.
inline QStringList Textos(const QJsonValue &_AValor)
{
    QStringList r;
    for (const auto &v : _AValor.toArray())
        r << v.toString();
    return r;
}
