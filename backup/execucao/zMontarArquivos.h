#pragma once
#include "backup/execucao/zBackupTipos.h"

#include <QString>
#include <QStringList>

// Divisão da lista de pastas em arquivos compactados e o nome de cada um.

// Linha de divisão: começa com "_".
bool EhLinhaDivisao(const QString &_ALinha);
// Marca de uma linha de divisão: o texto antes do primeiro ";", com o "_".
QString MarcaDaLinha(const QString &_ALinha);
// ".7z" com o 7-Zip, ".zip" sem ele.
QString ExtensaoPara(bool _AUsar7Zip);

// Distribui _ALinhas a partir do primeiro arquivo da lista (que pode já ter itens): cada linha
// de divisão fecha o arquivo atual com a sua marca e abre um novo. Cada arquivo fechado recebe
// o nome _ACarimbo + marca + _AExtensao; o aberto por uma divisão na última linha fica sem
// itens e sem nome. Lista vazia: começa por um arquivo novo.
void MontarArquivos(TBackupFileLista &_AArquivos, const QStringList &_ALinhas, const QString &_ACarimbo,
                    const QString &_AExtensao);
