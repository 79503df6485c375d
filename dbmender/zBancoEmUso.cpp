/*
 * Tests whether another process holds a local database, by trying to take its exclusive lock, and
 * turns that answer into an exception for callers that must not go on.
 */
#include "dbmender/zBancoEmUso.h"

#include "platform/zTravaArquivo.h"

#include <cerrno>

EzBancoEmUso::EzBancoEmUso(const QString &_ABanco)
    : EzErro(QStringLiteral("O banco ") + _ABanco
             + QStringLiteral(" está em uso por outro processo (o servidor Firebird o tem aberto).\r\n"
                              "Feche as conexões com ele ou use o caminho pelo servidor "
                              "(servidor:caminho) e tente de novo."))
{}

// Only EBUSY counts as in use; another error yields false too.
bool BancoEmUso(const QString &_ABanco) { return zTravaArquivo::TzTravaExclusiva(_ABanco).Erro() == EBUSY; }

void ExigirBancoLivre(const QString &_ABanco)
{
    if (BancoEmUso(_ABanco))
        throw EzBancoEmUso(_ABanco);
}
