#pragma once
#include "shared/zRegrasBusca.h"
#include "shared/zUtilMini.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// A busca recursiva com as pastas lidas (readdir e um stat por arquivo) por até _AThreads
// threads: o stat de cada arquivo é o que pesa numa árvore grande. Dá as mesmas listas, na
// mesma ordem, da busca em série; listas e contadores só são tocados pela thread que chamou.
void ListarEmParalelo(const TzRegrasBusca &_ARegras, const QByteArray &_ARaiz, const QString &_ADir,
                      TzListaNumerada *_AArquivos, QStringList *_APastas, int *_AContPastas, int *_AContArquivos,
                      int _AThreads);
