#pragma once
#include "backup/compactacao/zConteudoArquivo.h"

#include <QStringList>

// Um .7z (ou a primeira peça ".001": o 7-Zip acha as outras) lido pelo próprio 7-Zip, com a
// senha sempre pela entrada padrão.
struct TzSeteZip
{
    QString Programa; // o 7z
    QString Arquivo;  // o .7z ou a sua primeira peça
    QString Senha;    // vazia: sem senha
};

// As entradas da saída de "7z l -slt" (blocos "Chave = valor" separados por linha em branco).
TzConteudoArquivo ConteudoDaListagem7Zip(const QString &_ASaida);

// Lista o compactado e, quando há entradas cifradas, confere a senha numa delas.
// EzArquivoIlegivel (Senha() verdadeiro quando falta ou não serve a senha).
TzConteudoArquivo LerConteudo7Zip(const TzSeteZip &_AArquivo);

// A saída do 7-Zip diz que a senha não serve (ou falta).
bool SaidaDeSenhaErrada7Zip(const QString &_ASaida);
// As linhas "ERROR…" da saída, numa linha só.
QString ErrosDaSaida7Zip(const QString &_ASaida);
