/*
 * Picks the first text that is not blank: database text, full error text, then a fixed message.
 */
#include "sqlshell/framework/zErroBanco.h"

#include <QSqlError>

QString MensagemDoServidor(const QSqlError &_AErro)
{
    QString texto = _AErro.databaseText().trimmed();
    if (texto.isEmpty())
        texto = _AErro.text().trimmed();
    if (texto.isEmpty())
        texto = QStringLiteral("Erro desconhecido no acesso ao banco de dados");
    return texto;
}
