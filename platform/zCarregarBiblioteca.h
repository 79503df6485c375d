#pragma once
#include <QString>

// Carga explícita de uma biblioteca compartilhada.
namespace zCarregarBiblioteca {

// Carrega pelo caminho, com os símbolos globais: quem depois pedir o mesmo soname (um plugin
// que depende dela) recebe esta cópia. Devolve vazio quando carregou, senão o texto de dlerror.
// A biblioteca fica carregada até o fim do programa.
QString CarregarGlobal(const QString &_ACaminho);

} // namespace zCarregarBiblioteca
