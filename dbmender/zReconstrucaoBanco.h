#pragma once
#include "dbmender/zContextoDbMender.h"

#include <QString>

// Reconstrução por backup e restauração do gbak: o banco antigo vai para "...VELHO" e o novo
// ocupa o caminho dele; a cópia segura restaura num nome livre ao lado; um backup só é
// restaurado. Nenhum arquivo existente é sobrescrito: vai antes para um nome livre numerado.
class TzReconstrucaoBanco
{
public:
    explicit TzReconstrucaoBanco(const TzContextoDbMender &_AContexto);

    // Primeira entrada do log: a legenda do botão (com o "&") e a data e hora.
    void Anunciar(const QString &_ALegendaBotao);
    // O resto da ação para o texto da caixa do banco.
    void Executar(const QString &_ATexto, bool _ACopiaSegura);

    static QString DataHora();

private:
    void Registrar(const QString &_ALinha) const { FContexto.Log.Registrar(_ALinha); }
    QString Rodar(const TzLinhaFerramenta &_ALinha, const QString &_ALog);

    TzContextoDbMender FContexto;
    TzCaminhosAcao &FCaminhos;
};
