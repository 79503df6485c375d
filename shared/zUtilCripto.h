#pragma once
#include <QString>

// Cifra das senhas guardadas em arquivos (Triple DES CFB-8 sob chave SHA-1 da configuração).
QString Criptografar(const QString &_ATexto);
QString Descriptografar(const QString &_ATexto);
