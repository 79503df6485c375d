#pragma once
#include <QObject>
#include <QPointer>

// Módulo dos modelos de dados dos relatórios do framework. O executor de SQL não usa
// relatórios: o módulo só existe para a partida criar o que o framework espera.
class TzDMDBXDataModel : public QObject
{
    Q_OBJECT
public:
    explicit TzDMDBXDataModel(QObject *_AOwner);
};

extern QPointer<TzDMDBXDataModel> zDMDBXDataModel;
