#pragma once
#include <QString>

// Escapes das unidades do systemd: nomes de unidade, palavras das linhas Exec*, especificadores
// e os valores das nossas chaves X-.
namespace zEscapeSystemd {

// Como o systemd-escape: "/" vira "-"; fora de [A-Za-z0-9:_.], e um "." inicial, vira \xHH
// (bytes UTF-8, hexadecimal minúsculo).
QString EscaparNomeUnidade(const QString &_ANome);
// Volta do escape: \xHH vira o byte, "-" vira "/".
QString DesescaparNomeUnidade(const QString &_ANome);

// "%" vira "%%" (Description=, WorkingDirectory=).
QString EscaparEspecificadores(const QString &_ATexto);

// Uma palavra de ExecStart=/ExecCondition=: entre aspas, com \ " % $ e controles escapados, de
// modo que o systemd entregue ao programa exatamente _AArgumento.
QString PalavraExec(const QString &_AArgumento);

// Valor de uma chave nossa: "\" vira "\\"; controles e brancos nas pontas, \xHH (o systemd
// apara as pontas e uma "\" final emendaria a linha seguinte).
QString EscaparValor(const QString &_AValor);
QString DesescaparValor(const QString &_AValor);

} // namespace zEscapeSystemd
