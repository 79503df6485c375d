#pragma once
#include "backup/execucao/zBackupTipos.h"
#include "backup/execucao/zContextoEtapa.h"

#include <QStringList>

// O que os testes da restauração montam: a lista de uma etapa de compactação e um backup do gbak
// de um banco com registros no servidor de verdade.
namespace zCompactadoDeTeste {

// Um compactado _ANome com as origens dadas (pastas com "/" no fim ou arquivos).
TBackupFileLista Lista(const QStringList &_AOrigens, const QString &_ANome);

// A etapa que grava em _ADestino e junta os erros em _AErros.
TzContextoEtapa Etapa(const QString &_ADestino, QString &_AErros);
// O zip _ANome em _ADestino feito pela etapa do zip; devolve o caminho dele.
QString Zip(const QStringList &_AOrigens, const QString &_ADestino, const QString &_ANome, QString &_AErros);

// Cria o banco do ERP em _ABase com a tabela NOTAS de _ARegistros registros e o copia com o gbak
// para _AFbk (a pasta é criada); vazio quando deu certo, senão o que falhou.
QString CopiaGbakComNotas(const QString &_ABase, const QString &_AFbk, int _ARegistros);

} // namespace zCompactadoDeTeste
