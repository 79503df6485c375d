#pragma once
#include <QString>

// Deixa o gbak e o gfix da pasta do programa e o firebird.msg da instância na versão da
// biblioteca cliente: quando a versão difere, a cópia de versão mais próxima que estiver na
// pasta do programa (gbak_3.0.11.33637, ...) toma o lugar, e a substituída fica guardada com
// a sua versão no nome. Sem cópia, nada muda. _ADirInstancia vazia: a pasta acima da do
// programa. As pastas terminam em "/".
void AlinharFerramentasFirebird(const QString &_AVersaoCliente, const QString &_ADirPrograma,
                                const QString &_ADirInstancia);
