#pragma once
#include "dbmender/zContextoDbMender.h"
#include "dbmender/zMovimentosArquivo.h"

#include <QList>
#include <QPair>
#include <QString>

// Recuperação avançada: quando a restauração normal falhou só em índices e restrições, o
// backup restaura com os índices inativos num nome livre terminado em "RECUPERADO", e cada
// índice e restrição é ativado um a um; o que não ativa vai para o relatório com as linhas que
// o impedem. Só é feita quando o usuário aceita (a resposta padrão é não).

// Todas as linhas de erro do resultado falam de índice ou restrição.
bool FalhouSoEmRestricoes(const QString &_AResultado);

class TzRecuperacaoAvancada
{
public:
    TzRecuperacaoAvancada(const TzContextoDbMender &_AContexto, TzMovimentosArquivo &_AMovimentos);

    // Pergunta quando cabe (falha só em restrições e o log do backup, ou o da restauração que
    // falhou, _ALogRestauracao, tem registros) e faz.
    // Devolve o banco recuperado, ou "" quando não foi feita ou falhou.
    QString Oferecer(const QString &_ABanco, const QString &_ABackup, const QString &_ALogRestauracao,
                     const QString &_AResultadoFalha);

    static const QString Pergunta;
    // Registros listados por índice que não ativa: o bastante para o suporte, sem encher o disco.
    static constexpr int LimiteRegistros = 10000;

private:
    // _ARegistrosBackup: as contagens do log do backup, lidas uma vez só.
    QString Executar(const QString &_ABanco, const QString &_ABackup,
                     const QList<QPair<QString, qint64>> &_ARegistrosBackup);
    // A lista inteira das chaves violadas ao lado do banco; o nome dela, ou "" quando não há.
    QString GravarChaves(const QString &_ABanco, const QList<TzFalhaAtivacao> &_AFalhas) const;

    TzContextoDbMender FContexto;
    TzMovimentosArquivo &FMovimentos;
};
