#pragma once
#include "sqlshell/framework/zFrmSplashMalvero.h"

#include <QPointer>

// Abertura do zSQL: a imagem do produto, os módulos do ERP e o nome do executor.
class TzFrmSQLSplash : public TzFrmSplashMalvero
{
    Q_OBJECT
public:
    explicit TzFrmSQLSplash(QWidget *_AOwner = nullptr);

    QStringList GetListaSplashItens() const override;
    QString GetAppName() const override;
};

extern QPointer<TzFrmSQLSplash> zFrmSQLSplash;
