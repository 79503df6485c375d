#pragma once
#include "backup/execucao/zBackupTipos.h"

#include <QString>
#include <functional>

// Cópia dos arquivos compactados para as outras pastas de destino.

// "Não Copiado: [" n "]" seguido do caminho do alvo.
QString TextoNaoCopiado(int _ALinha, const QString &_AAlvo);
// O texto de erros tem uma falha de cópia para a linha _ALinha dos destinos (": [n]").
bool TemFalhaDaLinha(const QString &_AErros, int _ALinha);

// Copia cada nome de cada arquivo de _AOrigem (a linha 0) para _ADestino (a linha _ALinha),
// criando a pasta do alvo e sobrescrevendo o que houver. Cada cópia que falha acrescenta
// TextoNaoCopiado a _AErros (CR LF entre as mensagens) e as outras continuam. _AChegou recebe
// cada nome cuja cópia foi conferida (o alvo existe com o tamanho da origem).
void CopiarParaDestino(const TBackupFileLista &_AArquivos, const QString &_AOrigem, int _ALinha,
                       const QString &_ADestino, QString &_AErros,
                       const std::function<void(const QString &_ANome)> &_AChegou = {});
