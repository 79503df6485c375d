#pragma once
#include "dbmender/zContextoDbMender.h"
#include "dbmender/zMovimentosArquivo.h"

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

    // Pergunta quando cabe (falha só em restrições e o log do backup tem registros) e faz.
    // Devolve o banco recuperado, ou "" quando não foi feita ou falhou.
    QString Oferecer(const QString &_ABanco, const QString &_ABackup, const QString &_AResultadoFalha);
    // Sem perguntar.
    QString Executar(const QString &_ABanco, const QString &_ABackup);

    static const QString Pergunta;

private:
    TzContextoDbMender FContexto;
    TzMovimentosArquivo &FMovimentos;
};
