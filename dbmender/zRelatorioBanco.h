#pragma once
#include "dbmender/zContextoDbMender.h"
#include "dbmender/zRelatorioRecuperacao.h"

#include <QString>

// Monta o relatório do banco que uma restauração fez (as linhas do log do backup contra as do
// banco, os inativos, o gfix -v -full) e o entrega: no log e na tela do contexto. Um banco que
// não abre não desfaz a ação: o motivo vai no relatório.
// _AArquivo: as contagens do gstat -r no arquivo danificado, quando há.
TzRelatorioRecuperacao RelatarBanco(const TzContextoDbMender &_AContexto, const QString &_ABanco,
                                    const QString &_ALogBackup, const QList<TzFalhaAtivacao> &_AFalhas = {},
                                    const QList<QPair<QString, qint64>> &_AArquivo = {});
// O mesmo, com as linhas por tabela do log do backup já lidas.
TzRelatorioRecuperacao RelatarBanco(const TzContextoDbMender &_AContexto, const QString &_ABanco,
                                    const QString &_ALogBackup, const QList<QPair<QString, qint64>> &_ABackup,
                                    const QList<TzFalhaAtivacao> &_AFalhas = {},
                                    const QList<QPair<QString, qint64>> &_AArquivo = {},
                                    const QString &_AArquivoChaves = {});
