#include "dbmender/zMovimentosArquivo.h"

#include "dbmender/zArquivosTrabalho.h"
#include "dbmender/zBancoEmUso.h"
#include "platform/zTravaArquivo.h"
#include "shared/zExcecao.h"
#include "shared/zUtilArquivos.h"

#include <cerrno>

QString TzMovimentosArquivo::Movimento(const QString &_ADe, const QString &_APara)
{
    return _ADe + QStringLiteral(" → ") + _APara;
}

void TzMovimentosArquivo::Anotar(const QString &_ADe, const QString &_APara)
{
    FLista << Movimento(_ADe, _APara);
    FLog.Registrar(FLista.last());
}

void TzMovimentosArquivo::Falhar(int _AErro, const QString &_AArquivo)
{
    // EBUSY gets its own exception type so that callers can tell a database in use from other
    // failures.
    if (_AErro == EBUSY)
        throw EzBancoEmUso(_AArquivo);
    throw EzErro(TextoErroWindows(_AErro));
}

void TzMovimentosArquivo::Mover(const QString &_ADe, const QString &_APara)
{
    // Nonzero is an error and Falhar does not return, so only completed moves are noted.
    if (const int erro = zTravaArquivo::MoverArquivoLivre(_ADe, _APara))
        Falhar(erro, _ADe);
    Anotar(_ADe, _APara);
}

void TzMovimentosArquivo::Trocar(const QString &_ANovo, const QString &_AAtual, const QString &_ADestino)
{
    if (const int erro = zTravaArquivo::TrocarArquivoLivre(_ANovo, _AAtual)) {
        if (erro == EBUSY)
            throw EzBancoEmUso(_AAtual);
        throw EzErro(TextoErroWindows(erro) + QStringLiteral("\r\n\r\nO banco restaurado ficou em: ") + _ANovo
                     + Texto());
    }
    if (const int erro = zTravaArquivo::MoverArquivoLivre(_ANovo, _ADestino)) {
        Anotar(_ANovo, _AAtual);
        throw EzErro(TextoErroWindows(erro) + QStringLiteral("\r\n\r\nO banco antigo ficou em: ") + _ANovo + Texto());
    }
    Anotar(_AAtual, _ADestino);
    Anotar(_ANovo, _AAtual);
}

QString TzMovimentosArquivo::Afastar(const QString &_AArquivo, const QString &_ANomeBase)
{
    QString destino;
    if (const int erro = AfastarParaNomeLivre(_AArquivo, &destino, _ANomeBase))
        Falhar(erro, _AArquivo);
    // An empty destination means there was no file to move, which is not an error.
    if (!destino.isEmpty())
        Anotar(_AArquivo, destino);
    return destino;
}

QString TzMovimentosArquivo::AfastarSeDer(const QString &_AArquivo)
{
    QString destino;
    if (AfastarParaNomeLivre(_AArquivo, &destino) == 0 && !destino.isEmpty())
        Anotar(_AArquivo, destino);
    return destino;
}

QString TzMovimentosArquivo::Texto() const
{
    if (FLista.isEmpty())
        return {};
    return QStringLiteral("\r\n\r\nArquivos movidos:\r\n") + FLista.join(QStringLiteral("\r\n"));
}
