#pragma once
#include <QList>
#include <QSqlQuery>
#include <QVariantList>

// O resto de uma consulta ainda no servidor: a grade lê as linhas quando precisa delas, e a
// memória cresce só com as que foram lidas. Um Commit ou Rollback fecha o cursor antes.
class TzCursorConsulta
{
public:
    // _AJaLidas: as linhas já lidas, que contam para _ALimite.
    TzCursorConsulta(QSqlQuery _AConsulta, int _AColunas, int _AJaLidas, int _ALimite);

    // Lê até _AQuantas linhas no fim de _ADestino; devolve quantas. Ao chegar ao fim, ao limite
    // ou a um erro (EzErro com a mensagem do servidor) o cursor fecha.
    int Ler(QList<QVariantList> &_ADestino, int _AQuantas);
    bool Aberto() const { return FAberto; }
    // Parou no limite com linhas ainda no servidor.
    bool PassouDoLimite() const { return FPassou; }
    // Fechado antes do fim (Commit, Rollback ou outro comando).
    bool Interrompido() const { return FInterrompido; }
    void Fechar();

private:
    QSqlQuery FConsulta;
    int FColunas;
    int FLidas;
    int FLimite;
    bool FAberto = true;
    bool FPassou = false;
    bool FInterrompido = false;
};
