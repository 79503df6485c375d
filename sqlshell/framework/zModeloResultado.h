#pragma once
#include "sqlshell/framework/zDMSQLDataSet.h"

#include <QAbstractTableModel>

// Texto de um valor na grade: nulo como <null>, datas no formato brasileiro, binários pelo
// tamanho, números exatos com todas as _AEscala casas decimais da coluna.
QString TextoDoValor(const QVariant &_AValor, int _AEscala = 0);

// Grade de uma consulta.
class TzModeloResultado : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void Mostrar(const TzResultadoComando &_AResultado);
    void Limpar();
    // O resultado como está (as linhas lidas até agora).
    const TzResultadoComando &Resultado() const { return FResultado; }
    static constexpr int LinhasPorLeitura = 1024;

    // A grade pede mais linhas quando chega ao fim das lidas.
    bool canFetchMore(const QModelIndex &_APai) const override;
    void fetchMore(const QModelIndex &_APai) override;

    int rowCount(const QModelIndex &_APai = {}) const override;
    int columnCount(const QModelIndex &_APai = {}) const override;
    QVariant data(const QModelIndex &_AIndice, int _APapel = Qt::DisplayRole) const override;
    QVariant headerData(int _ASecao, Qt::Orientation _AOrientacao, int _APapel = Qt::DisplayRole) const override;

signals:
    // Linhas novas lidas do servidor, ou o cursor que fechou.
    void LinhasLidas();
    // A leitura do resto falhou (a mensagem do servidor); as linhas lidas continuam.
    void FalhaLeitura(const QString &_AMensagem);

private:
    TzResultadoComando FResultado;
};
