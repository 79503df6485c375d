#pragma once
#include <QString>

// Verificação da biblioteca de acesso a dados de que o framework precisa: o cliente do
// Firebird e o driver QIBASE do Qt.

// Vazio quando a biblioteca _ABiblioteca (versão _AVersao) carrega e o driver _ADriver existe;
// senão, o que falta, em português.
QString ProblemaAcessoDados(const QString &_ABiblioteca, int _AVersao, const QString &_ADriver);

// True quando libfbclient.so.2 e o QIBASE estão utilizáveis; senão avisa o que falta e devolve false.
bool ChecarMidas();
