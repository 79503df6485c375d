/*
 * Fixes one Brazilian Portuguese locale, independent of the system settings.
 */
#include "backup/execucao/zLocalBackup.h"

QLocale LocalDoBackup() { return QLocale(QLocale::Portuguese, QLocale::Brazil); }
