#pragma once
#include <QString>
#include <QStringList>

#include <cstdint>

// Escolha dos arquivos que o estágio do zip empacota.

// Máscara de uma linha de origem: o que vem depois da última "/" (vazia para uma linha que
// termina em "/", isto é, todos os arquivos).
QString MascaraDoItem(const QString &_AFileName);

// O memo de exclusões como uma lista só: cada quebra de linha vira ";".
QString ExclusoesDoMemo(const QString &_ATexto);

// Os arquivos de um item e a soma dos tamanhos vistos na busca (para a barra de progresso).
struct TzSelecaoZip
{
    QStringList Arquivos;
    int64_t Bytes = 0;
};
TzSelecaoZip SelecaoDoItem(const QString &_ADir, const QString &_AFileName, const QString &_AExclusoes);

// Os arquivos de um item: a busca recursiva na pasta do item com a máscara dele e as exclusões.
QStringList ArquivosDoItem(const QString &_ADir, const QString &_AFileName, const QString &_AExclusoes);
