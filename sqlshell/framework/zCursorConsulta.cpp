/*
 * Reads a running query in blocks, counting rows against a limit fixed at construction, and
 * finishes the query at the end, the limit, an error or Fechar. Once it is closed, Ler adds
 * nothing and returns 0.
 */
#include "sqlshell/framework/zCursorConsulta.h"

#include "shared/zExcecao.h"
#include "sqlshell/framework/zErroBanco.h"

#include <QSqlError>

TzCursorConsulta::TzCursorConsulta(QSqlQuery _AConsulta, int _AColunas, int _AJaLidas, int _ALimite)
    : FConsulta(std::move(_AConsulta)), FColunas(_AColunas), FLidas(_AJaLidas), FLimite(_ALimite)
{}

int TzCursorConsulta::Ler(QList<QVariantList> &_ADestino, int _AQuantas)
{
    int n = 0;
    while (FAberto && n < _AQuantas) {
        if (!FConsulta.next()) {
            const QSqlError erro = FConsulta.lastError();
            FConsulta.finish();
            FAberto = false;
            if (erro.isValid())
                throw EzErro(MensagemDoServidor(erro));
            break;
        }
        // Tested after next() succeeded, so a row beyond the limit is known to exist: with limit
        // 100000, exactly 100000 rows end normally, while row 100001 sets FPassou and is not
        // stored.
        if (FLidas >= FLimite) {
            FPassou = true;
            FConsulta.finish();
            FAberto = false;
            break;
        }
        QVariantList linha;
        linha.reserve(FColunas);
        for (int c = 0; c < FColunas; ++c)
            linha << FConsulta.value(c);
        _ADestino << linha;
        ++FLidas;
        ++n;
    }
    return n;
}

void TzCursorConsulta::Fechar()
{
    if (!FAberto)
        return;
    FConsulta.finish();
    FAberto = false;
    FInterrompido = true;
}
