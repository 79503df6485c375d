#include "zLocalBackup.h"

QLocale LocalDoBackup() { return QLocale(QLocale::Portuguese, QLocale::Brazil); }
