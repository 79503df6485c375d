#pragma once
#include "backup/execucao/zBackupTipos.h"

#include <QLocale>
#include <QString>
#include <cstdint>

// Relatório do fim de uma execução.

// Soma, por nome de cada arquivo, do tamanho de _APasta + nome em kb inteiros (o resto de
// 1024 cai); um arquivo que falta conta 0.
int64_t TotalKbArquivos(const TBackupFileLista &_AArquivos, const QString &_APasta);

// "Backup Finalizado! Com %f kb Em %s": o total com duas casas e o separador decimal de _ALocal.
QString TextoResumo(int64_t _ATotalKb, const QString &_ATempo, const QLocale &_ALocal);

// O que o resumo acrescenta quando os backups são verificados: "Backups verificados: N de M".
QString TextoResumoVerificacao(int _AVerificados, int _ABases);
