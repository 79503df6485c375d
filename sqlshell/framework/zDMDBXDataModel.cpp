/*
 * Defines the global guarded pointer and a constructor that only names the object.
 */
#include "sqlshell/framework/zDMDBXDataModel.h"

QPointer<TzDMDBXDataModel> zDMDBXDataModel;

TzDMDBXDataModel::TzDMDBXDataModel(QObject *_AOwner) : QObject(_AOwner)
{
    setObjectName(QStringLiteral("zDMDBXDataModel"));
}
