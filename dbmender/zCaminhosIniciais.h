#pragma once
#include <QString>
#include <QStringList>

// Onde o assistente procura, ao abrir, o banco e as ferramentas.

// Pasta "bin/" da instância do Firebird; sem instância, "/bin/" (a raiz, como "\bin\" no Windows).
QString PastaFerramentasFirebird(const QString &_AInstancia);

// O primeiro arquivo existente entre as pastas + o texto; com _AProcurarNoPath, o PATH por
// último. Um caminho absoluto não é combinado com pastas. Nada achado: o próprio texto.
QString CaminhoInicial(const QString &_ATexto, const QStringList &_APastas, bool _AProcurarNoPath);
