#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

// O progresso que o 7-Zip escreve com -bsp1: "  52% + nome", redesenhado no lugar com
// backspaces, sem fim de linha até o fim do arquivo.

// O último percentual do pedaço lido; _AResto guarda o fim do pedaço anterior, pois um
// "52%" pode vir partido entre dois pedaços. nullopt quando o pedaço não tem nenhum.
std::optional<int> Percentual7Zip(const QByteArray &_APedaco, QByteArray &_AResto);

// A linha sem o que o progresso redesenhou: o texto depois do último backspace ("1 file, ..."
// depois do "Scan"); nullopt quando a linha era só progresso. Sem backspace, a linha como veio.
std::optional<QString> LinhaSemProgresso7Zip(const QString &_ALinha);
