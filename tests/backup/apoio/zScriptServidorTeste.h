#pragma once
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// O que os servidores dos testes dividem: o script de scripts/ que sobe e derruba cada um, e os
// textos que ele deixa na pasta do servidor (porta, usuario, senha, pid).
namespace zScriptServidorTeste {
// O script até o fim, com a saída no log do teste; o código de saída, ou -1 se ele não terminou
// sozinho.
int Rodar(const QString &_AScript, const QStringList &_AArgumentos,
          const QProcessEnvironment &_AAmbiente = QProcessEnvironment::systemEnvironment());
// Um arquivo de uma linha da pasta do servidor, sem o fim de linha.
QString LerTexto(const QString &_ACaminho);
} // namespace zScriptServidorTeste
