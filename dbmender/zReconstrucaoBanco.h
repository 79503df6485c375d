#pragma once
#include "dbmender/zContextoDbMender.h"
#include "dbmender/zDbMenderNomes.h"
#include "dbmender/zMovimentosArquivo.h"

#include <QString>

// Reconstrução por backup e restauração do gbak: o banco antigo vai para "...VELHO" e o novo
// ocupa o caminho dele; a cópia segura restaura em ..._copia_segura ao lado; um backup só é
// restaurado, e o banco que ele substitui vai para ..._antes_da_restauracao. Nenhum arquivo existente é sobrescrito:
// vai antes para um nome livre numerado, e o banco antigo só sai do lugar depois que o novo está inteiro.
class TzReconstrucaoBanco
{
public:
    explicit TzReconstrucaoBanco(const TzContextoDbMender &_AContexto);

    // A ação dos três botões: anuncia (legenda com o "&", data e hora), confere as versões e
    // executa. true quando o banco foi restaurado.
    bool Acao(const QString &_ALegendaBotao, const QString &_ATexto, bool _ACopiaSegura);

    // Primeira entrada do log: a legenda do botão (com o "&") e a data e hora.
    void Anunciar(const QString &_ALegendaBotao);
    // O resto da ação para o texto da caixa do banco; true quando restaurou.
    bool Executar(const QString &_ATexto, bool _ACopiaSegura);

    static QString DataHora();
    // Depois de Executar: o banco novo tem menos registros do que o backup leu.
    bool ComPerdas() const { return FComPerdas; }
    // Depois de Executar: a ação foi recusada antes de rodar (arquivo ausente, cópia segura remota).
    bool Recusado() const { return FRecusado; }

    static const QString RecusaCopiaRemota;

private:
    void Registrar(const QString &_ALinha) const { FContexto.Log.Registrar(_ALinha); }
    bool FazerBackup(TzTipoEntrada _ATipo, const QString &_ATexto);
    void Concluir(const QString &_AMensagem, bool _AOk);

    TzContextoDbMender FContexto;
    TzCaminhosAcao &FCaminhos;
    TzMovimentosArquivo FMovimentos;
    bool FComPerdas = false;
    bool FRecusado = false;
};
