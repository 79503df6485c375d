#pragma once
#include "shared/zRegrasBusca.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

// Escolha do que o estágio do zip empacota.

// Uma entrada a gravar: um arquivo, uma pasta (entrada de pasta, para que a árvore volte com as
// vazias) ou um atalho guardado como atalho (o alvo como dado, como o "-y" do Info-ZIP).
struct TzOrigemZip
{
    QString Caminho;
    TzTipoAchado Tipo = TzTipoAchado::Arquivo;
};
using TzOrigensZip = QList<TzOrigemZip>;

// Máscara de uma linha de origem: o que vem depois da última "/" (vazia para uma linha que
// termina em "/", isto é, todos os arquivos).
QString MascaraDoItem(const QString &_AFileName);

// O memo de exclusões como uma lista só: cada quebra de linha vira ";".
QString ExclusoesDoMemo(const QString &_ATexto);

// O que um item põe no zip: arquivos, atalhos (guardados como atalhos, nunca seguidos) e as
// pastas que passam pelas máscaras (para que as vazias voltem), na ordem da busca; a soma dos
// tamanhos vistos (para a barra de progresso); uma falha por pasta de dentro que não pôde ser
// lida, nomeando-a; e se a pasta do próprio item não pôde ser lida.
struct TzSelecaoZip
{
    TzOrigensZip Origens;
    int64_t Bytes = 0;
    QStringList Falhas;
    bool SemOrigem = false;
};
TzSelecaoZip SelecaoDoItem(const QString &_ADir, const QString &_AFileName, const QString &_AExclusoes);

// Os caminhos que não são pastas, de SelecaoDoItem.
QStringList ArquivosDoItem(const QString &_ADir, const QString &_AFileName, const QString &_AExclusoes);
