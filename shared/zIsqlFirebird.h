#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// O que o isql do Firebird precisa para ler um banco sem o motor no processo do programa (o
// embutido, num processo que continua vivo, seguraria o arquivo): nomes e textos citados, a
// consulta das contagens e a leitura das linhas que ela marca.

// Ferramenta do Firebird da mesma instalação do gbak, senão a primeira da busca; cada nome de
// _ANomes na ordem (o Debian chama gstat de fbstat e isql de isql-fb). "" quando não há.
QString LocalizarAoLadoDoGbak(const QString &_AGbak, const QStringList &_ANomes);

// isql-fb (Debian) ou isql ao lado do gbak; senão, onde o gbak também seria procurado.
QString LocalizarIsql(const QString &_AGbak);

// Um nome entre aspas duplas, as de dentro dobradas; um texto entre aspas simples.
QString CitarNomeSql(const QString &_ANome);
QString LiteralSql(const QString &_ATexto);

// Bloco do isql que imprime, por tabela do usuário (sem visões nem tabelas temporárias), em
// ordem de nome, a linha "Z|tabela|count(*)|".
QString SqlContagemTabelas();

// As linhas "Z|a|b|" da saída do isql, em campos; o resto (cabeçalhos, brancos) fica de fora.
QList<QStringList> LinhasMarcadasIsql(const QString &_ASaida);

// O que o isql disse de um erro, sem as linhas de moldura ("Statement failed", "After line").
QString ErroDoIsql(const QString &_ASaida);
