/*
 * Gathers what is known about a restored database into one report and delivers it. Record counts
 * and inactive indexes come from opening the database, the verdict from running gfix on it, and
 * the comparison from CompararContagens. The finished report goes to the log, then to the
 * context's screen callback if one is set, and back to the caller.
 */
#include "dbmender/zRelatorioBanco.h"

#include "dbmender/zArquivosTrabalho.h"
#include "dbmender/zBancoRecuperado.h"
#include "dbmender/zExecutarCapturando.h"
#include "shared/zContagemGbak.h"
#include "shared/zExcecao.h"

TzRelatorioRecuperacao RelatarBanco(const TzContextoDbMender &_AContexto, const QString &_ABanco,
                                    const QString &_ALogBackup, const QList<TzFalhaAtivacao> &_AFalhas,
                                    const QList<QPair<QString, qint64>> &_AArquivo)
{
    return RelatarBanco(_AContexto, _ABanco, _ALogBackup, ContagemGbak(LerTextoLog(_ALogBackup)), _AFalhas, _AArquivo);
}

TzRelatorioRecuperacao RelatarBanco(const TzContextoDbMender &_AContexto, const QString &_ABanco,
                                    const QString &_ALogBackup, const QList<QPair<QString, qint64>> &_ABackup,
                                    const QList<TzFalhaAtivacao> &_AFalhas,
                                    const QList<QPair<QString, qint64>> &_AArquivo, const QString &_AArquivoChaves)
{
    TzRelatorioRecuperacao r;
    r.ArquivoChaves = _AArquivoChaves;
    r.Banco = _ABanco;
    r.LogBackup = _ALogBackup;
    r.Falhas = _AFalhas;
    QString erroBanco;
    // The object lives only inside this try, so it is gone before gfix runs on the same file.
    try {
        TzBancoRecuperado banco(_AContexto.Ferramentas, _ABanco);
        r.Tabelas = CompararContagens(_ABackup, banco.Contagens(), _AArquivo);
        for (const TzIndiceInativo &i : banco.Inativos())
            r.Inativos << i.Descricao();
    } catch (const EzErro &e) {
        erroBanco = e.Mensagem();
        // Also replaces a comparison already made if Inativos is what failed. With no database
        // counts, a table with records in the backup log is listed as a loss.
        r.Tabelas = CompararContagens(_ABackup, {}, _AArquivo);
    }
    const TzLinhaFerramenta linha = LinhaValidacao(_AContexto.Ferramentas, _ABanco);
    _AContexto.Log.Registrar(QString());
    _AContexto.Log.Registrar(linha.Registro());
    _AContexto.Log.Repintar();
    // gfix runs even if the database could not be opened above; its output is then part of the
    // explanation.
    r.SaidaGfix = ExecutarCapturando(linha);
    r.Validado = true;

    _AContexto.Log.Registrar(QString());
    if (!erroBanco.isEmpty())
        _AContexto.Log.Registrar(QStringLiteral("Não foi possível contar os registros de ") + _ABanco
                                 + QStringLiteral(": ") + erroBanco);
    _AContexto.Log.Registrar(r.Texto());
    _AContexto.Log.Repintar();
    if (_AContexto.MostrarRelatorio)
        _AContexto.MostrarRelatorio(r);
    return r;
}
