#pragma once
#include <QString>
#include <QStringList>

// Texto como as listas de textos do Delphi o tratam.

// Apara brancos como o Trim do Delphi: todo caractere até o espaço (tabulações, controles).
QString AparaBrancos(const QString &_ATexto);
QString AparaBrancosEsquerda(const QString &_ATexto);
QString AparaBrancosDireita(const QString &_ATexto);

// Linhas separadas por CR LF, LF ou CR; a quebra final não faz linha vazia ("a\r\n" = ["a"]).
QStringList LinhasDoTexto(const QString &_ATexto);

// Cada linha seguida de CR LF.
QString TextoDasLinhas(const QStringList &_ALinhas);
