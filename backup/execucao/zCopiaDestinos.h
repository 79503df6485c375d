#pragma once
#include "backup/execucao/zBackupTipos.h"
#include "backup/execucao/zFalhaExecucao.h"
#include "backup/execucao/zPastaDestino.h"
#include "platform/zArquivoSeguro.h"

#include <QString>
#include <functional>

// Cópia dos arquivos compactados para as outras pastas de destino.

// "Não Copiado: [" n "]" seguido do caminho do alvo.
QString TextoNaoCopiado(int _ALinha, const QString &_AAlvo);

// Um nome copiado e conferido, com o arquivo que ficou no lugar.
using TzChegou = std::function<void(const QString &_ANome, const zArquivoSeguro::TzGravado &_AGravado)>;

// Copia cada nome de cada arquivo da pasta _AOrigem (a linha 0) para _ADestino (a linha
// _ALinha), pelos descritores delas, criando as pastas que faltam e trocando o que houver com o
// nome. Cada cópia que falha acrescenta a _AErros uma falha da cópia (a linha, o alvo e a causa:
// o erro do sistema, ou a recusa da pasta), e as outras continuam. _AChegou
// recebe cada nome cuja cópia foi conferida.
void CopiarParaDestino(const TBackupFileLista &_AArquivos, TzPastaDestino &_AOrigem, int _ALinha,
                       TzPastaDestino &_ADestino, TzFalhasExecucao &_AErros, const TzChegou &_AChegou = {});
