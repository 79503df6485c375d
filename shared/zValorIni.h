#pragma once
#include <QString>
#include <optional>

// Um valor numa linha de arquivo INI, como os programas Delphi o gravavam.

// Quebras CR LF <-> "{#13#10}"; CR ou LF sozinhos ficam como estão.
QString CodificarQuebras(const QString &_ATexto);
QString DecodificarQuebras(const QString &_ATexto);
// Toda quebra (CR, LF ou CR LF) como CR LF, a forma que vira "{#13#10}" no arquivo.
QString QuebrasCrLf(const QString &_ATexto);
// Toda quebra como LF, a forma dos memos do Qt.
QString QuebrasLf(const QString &_ATexto);

// Inteiro como no arquivo: decimal com sinal, ou hexadecimal com "0x"/"0X" (até 32 bits,
// 0xFFFFFFFF = -1). Qualquer outra coisa: nullopt.
std::optional<int> LerInteiro(const QString &_ATexto);
