#pragma once
#include <QString>

class QSqlError;

// Mensagem do servidor (a do Firebird quando há), senão a do driver.
QString MensagemDoServidor(const QSqlError &_AErro);
