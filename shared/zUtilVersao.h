#pragma once
#include <QString>

// Versões de arquivos e as cópias de ferramentas por versão (gbak_3.0.11.33637 ...).

// "a.b.c.d" da primeira marca de compilação do Firebird nos bytes do arquivo; vazio sem ela.
// O nome "libfbclient.so.2" sem pasta: a da pasta do programa, senão a que o carregador acharia.
QString VersaoArquivo(const QString &_AArquivo);
QString VersaoArquivoMsg(const QString &_AArquivo);
QString ArquivoVersaoAproximada(const QString &_AVersao, const QString &_AArquivoBase);
// Mensagem final: true = a do zMalveroBackup (longa, silenciosa para firebird.msg);
// false = a do DbMender (curta, para todo arquivo).
void RenomearArqVerAproximada(const QString &_AAlvo, const QString &_AOrigem, bool _AMensagemLonga = true);

// Pasta + nome + "_" + versão (+ "-" + n quando n > 0) + extensão. A extensão vai do último
// "." do nome ao fim (vazia em "gbak"): "gbak.exe" -> "gbak_2.5.exe", "gbak" -> "gbak_2.5".
QString NomeComVersao(const QString &_AArquivo, const QString &_AVersao, int _ASequencia = 0);
