#pragma once
#include <QLocale>

// O local dos textos do backup (nomes de meses, separadores, vírgula decimal): pt_BR, o do ERP,
// qualquer que seja o da máquina.
QLocale LocalDoBackup();
