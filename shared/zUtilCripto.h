#pragma once
#include <QByteArray>
#include <QString>

// Cifra das senhas guardadas em arquivos (Triple DES CFB-8 sob chave SHA-1 da configuração).
// O texto vira bytes em Windows-1252 (fora da página: "?"), para casar com as instalações
// Windows; a saída é Base64 sem quebras. Cada chamada parte do vetor inicial: textos iguais
// dão resultados iguais. Falha (EzErro) só com a chave configurada inválida ou se o OpenSSL
// falhar, nunca pela entrada.
QString Criptografar(const QString &_ATexto);

// Entrada que não veio de Criptografar com a mesma chave dá texto sem sentido, sem erro.
// Caracteres fora do alfabeto Base64 (brancos, quebras, qualquer outro) são pulados antes de
// formar os grupos de quatro; o que sobra depois do último grupo completo é ignorado.
// Num grupo, o primeiro "=" encerra o grupo: "xx==" dá 1 byte, "xxx=" dá 2, um grupo com
// menos de dois caracteres antes do "=" não dá nada; a decodificação segue no grupo seguinte.
QString Descriptografar(const QString &_ATexto);

// As duas camadas à parte, para quem precisa dos bytes.
QByteArray CifrarBytes(const QByteArray &_ABytes);
QByteArray DecifrarBytes(const QByteArray &_ABytes);
QByteArray DecodificarBase64(const QByteArray &_ATexto);
