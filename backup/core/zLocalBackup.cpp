/*
 * Builds a pt_BR QLocale on each call, leaving Qt's default locale unchanged.
 */
#include "backup/core/zLocalBackup.h"

QLocale LocalDoBackup() { return QLocale(QLocale::Portuguese, QLocale::Brazil); }
