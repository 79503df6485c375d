#pragma once
#include "backup/execucao/zBackupTipos.h"
#include "backup/execucao/zContextoEtapa.h"

#include "tests/comum/zFirebirdTeste.h"

#include <QStringList>

// O que os testes da restauração montam: a lista de uma etapa de compactação e um backup do gbak
// de um banco com registros no servidor de verdade.
namespace zCompactadoDeTeste {

// Um compactado _ANome com as origens dadas (pastas com "/" no fim ou arquivos).
TBackupFileLista Lista(const QStringList &_AOrigens, const QString &_ANome);

// A etapa que grava em _ADestino e junta os erros em _AErros.
TzContextoEtapa Etapa(const QString &_ADestino, TzFalhasExecucao &_AErros);
// O zip _ANome em _ADestino feito pela etapa do zip; devolve o caminho dele.
QString Zip(const QStringList &_AOrigens, const QString &_ADestino, const QString &_ANome, TzFalhasExecucao &_AErros);

// Uma base do ERP em _ABancos com _ARegistros registros em ITENS, copiada pelo gbak para _AFbk
// (a pasta é criada); vazio quando deu certo, senão o que falhou.
QString CopiaGbakComItens(const zFirebirdTeste::PastaBancos &_ABancos, const QString &_AFbk, int _ARegistros);

} // namespace zCompactadoDeTeste
