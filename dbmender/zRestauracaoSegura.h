#pragma once
#include "dbmender/zContextoDbMender.h"
#include "dbmender/zMovimentosArquivo.h"

#include <QString>

// Registra a linha, repinta o log, roda o gbak e devolve o resultado: o que ele imprimiu
// seguido das linhas "ERROR:" do log; vazio é sucesso.
QString RodarGbak(const TzContextoDbMender &_AContexto, const TzLinhaFerramenta &_ALinha, const QString &_ALog);

// Uma restauração que nunca deixa um banco pela metade no nome em que o ERP procura: o gbak
// cria um nome livre ao lado do alvo (o log fica em alvo + ".log"); só depois do sucesso o banco
// que ocupava o alvo é afastado e o novo toma o nome dele, já com o modo, o dono e o grupo do
// antigo (CopiarAcesso; o que o sistema não deixa dar vai ao log): quem abria o antigo, como o
// servidor sob outro usuário, abre o novo.
struct TzPedidoRestauracao
{
    QString Chaves; // "-c" ou "-c -I"
    QString Titulo; // linha do log antes da linha de comando
    QString Backup;
    QString Alvo;
    // Para onde vai um banco que ocupa o alvo; um que já esteja lá vai antes para um nome
    // livre. Vazio: o próximo nome livre do alvo.
    QString DestinoAntigo;
    // Banco de quem o novo toma o modo, o dono e o grupo quando o alvo não tem
    // um banco antigo; vazio ou inexistente: o novo fica só do usuário (0600).
    QString Modelo;
    // Com falha: true guarda o que o gbak deixou em ..._falhou; false apaga (só provava algo).
    bool GuardarFalha = true;
};

struct TzResultadoRestauracao
{
    QString Resultado; // do gbak; vazio é sucesso
    QString Antigo;    // para onde foi o banco que ocupava o alvo ("" quando não havia)
    QString Falhou;    // onde ficou o resultado parcial ("" quando não ficou)
    bool Ok() const { return Resultado.isEmpty(); }
};

TzResultadoRestauracao RestaurarNoLugar(const TzContextoDbMender &_AContexto, TzMovimentosArquivo &_AMovimentos,
                                        const TzPedidoRestauracao &_APedido);
