#pragma once
#include "shared/zUtilMini.h"

#include <QString>
#include <cstdint>

// Rotinas pequenas de arquivo e o texto dos erros do sistema.

void GravarArquivo(const QString &_ATexto, const QString &_AArquivo, bool _ASobrescrever);
bool SomenteLeitura(const QString &_AArquivo);
// "Erro do sistema %d - %s" com errno e o texto de strerror.
QString TextoErroWindows(int _ACodigo);
QString TextoUltimoErroWindows();
bool CopiarArquivo(const QString &_AOrigem, const QString &_ADestino, bool _AFalharSeExistir);
int64_t TamanhoArquivo(const QString &_AArquivo);
// Peças _APasta/nome.001, .002...; a lista recebe o caminho de cada peça com os seus bytes.
int DividirArquivo(const QString &_AArquivo, int64_t _ATamanhoPeca, const QString &_APasta, TzListaNumerada *_ALista);
QString PastaProgramFiles();
