#pragma once
#include <QString>

// Caminhos do próprio programa.
namespace zCaminhos {

// Pasta do executável em execução, terminada em "/".
QString DirPrograma();

// Caminho completo do executável em execução.
QString CaminhoPrograma();

// Acrescenta "/" quando falta (texto vazio fica vazio).
QString IncluirBarra(const QString &_ADir);

} // namespace zCaminhos
