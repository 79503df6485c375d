#pragma once
#include "dbmender/zRelatorioRecuperacao.h"

#include <QList>
#include <QString>
#include <QStringList>

// As chaves que impedem os índices e restrições de ativar, como o suporte as procura: numa
// chave estrangeira, cada chave do pai que falta com os registros filhos; numa primária ou
// única, cada valor repetido com as suas linhas.

// Uma linha por chave, recuada; no máximo _ALimite chaves (negativo: todas), e uma linha
// dizendo quantas ficaram de fora e se a consulta parou no limite de registros.
QStringList LinhasChaves(const TzFalhaAtivacao &_AFalha, int _ALimite = -1);

// O arquivo com a lista inteira: cada falha e todas as suas chaves.
QString TextoChavesVioladas(const QString &_ABanco, const QList<TzFalhaAtivacao> &_AFalhas);

// Alguma falha tem chaves listadas.
bool TemChavesVioladas(const QList<TzFalhaAtivacao> &_AFalhas);
