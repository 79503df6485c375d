#pragma once
#include <QStringList>

#include <optional>

// zMalveroBackup --restaurar ARQUIVO [--pasta PASTA]: restaura tudo o que o compactado tem na
// pasta (a atual quando não dada), sem janela. A senha de um 7z vem de ZMALVERO_SENHA_ARQUIVO,
// nunca da linha de comando. nullopt quando os argumentos não pedem a restauração; senão o
// código de saída: 0 tudo restaurado, 1 alguma falha, 2 argumentos errados, compactado
// ilegível ou senha errada.
std::optional<int> ExecutarRestauracaoLinhaComando(const QStringList &_AArgumentos);

// Os argumentos pedem a restauração (o primeiro é --restaurar).
bool PedeRestauracao(const QStringList &_AArgumentos);
