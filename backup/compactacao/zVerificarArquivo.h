#pragma once
#include <QString>

// Antes de um arquivo compactado ir para outra pasta, para o FTP ou para o e-mail, ele é lido
// de volta: um arquivo que não se abre inteiro não é backup, por mais que tenha o nome de um.

struct TzVerificacao
{
    QString Erro;         // vazio: o arquivo se leu inteiro
    qint64 Entradas = -1; // arquivos e pastas dentro dele (-1: não se sabe)
};

// Zip: abre o diretório central e lê cada entrada até o fim, o que confere o CRC de cada uma.
TzVerificacao VerificarZip(const QString &_AArquivo);

// 7-Zip: "7z t" com a senha (quando há) pela entrada padrão, nunca na linha de comando.
TzVerificacao Verificar7Zip(const QString &_APrograma7Zip, const QString &_AArquivo, const QString &_ASenha);
