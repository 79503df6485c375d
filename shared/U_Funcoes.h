#pragma once
#include <QString>

class QWidget;

// Guarda e lê os controles nomeados de um contêiner numa seção (o objectName do contêiner)
// de um arquivo INI. Não entra em quadros filhos: um widget com a propriedade dinâmica
// "zQuadro" = true tem a sua própria seção. Arquivo vazio: caminho do programa + ".ini".
void GravarComponentes(QWidget *_AContainer, const QString &_AArquivo);
void LerComponentes(QWidget *_AContainer, const QString &_AArquivo);
