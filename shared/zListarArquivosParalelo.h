#pragma once
#include "shared/zRegrasBusca.h"

#include <QByteArray>
#include <QString>

// A busca recursiva com as pastas lidas (readdir e um stat por arquivo) por até _AThreads
// threads: o stat de cada arquivo é o que pesa numa árvore grande. Dá as mesmas listas, na
// mesma ordem, da busca em série; o receptor só é chamado pela thread que chamou.
void ListarEmParalelo(const TzRegrasBusca &_ARegras, const QByteArray &_ARaiz, const QString &_ADir,
                      TzReceptorBusca &_AReceptor, int _AThreads);
