#include "dbmender/zRelatorioBanco.h"

#include "dbmender/zBancoRecuperado.h"
#include "dbmender/zExecutarCapturando.h"
#include "platform/zCodificacao.h"
#include "shared/zExcecao.h"

#include <QFile>

namespace {
QString lerLog(const QString &_ALog)
{
    QFile f(_ALog);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return zCodificacao::DecodificarComBom(f.readAll());
}
} // namespace

TzRelatorioRecuperacao RelatarBanco(const TzContextoDbMender &_AContexto, const QString &_ABanco,
                                    const QString &_ALogBackup, const QList<TzFalhaAtivacao> &_AFalhas)
{
    TzRelatorioRecuperacao r;
    r.Banco = _ABanco;
    r.LogBackup = _ALogBackup;
    r.Falhas = _AFalhas;
    const auto backup = RegistrosDoLogBackup(lerLog(_ALogBackup));
    QString erroBanco;
    try {
        TzBancoRecuperado banco(_AContexto.Ferramentas, _ABanco);
        r.Tabelas = CompararContagens(backup, banco.Contagens());
        for (const TzIndiceInativo &i : banco.Inativos())
            r.Inativos << i.Descricao();
    } catch (const EzErro &e) {
        erroBanco = e.Mensagem();
        r.Tabelas = CompararContagens(backup, {});
    }
    const TzLinhaFerramenta linha = LinhaValidacao(_AContexto.Ferramentas, _ABanco);
    _AContexto.Log.Registrar(QString());
    _AContexto.Log.Registrar(linha.Registro());
    _AContexto.Log.Repintar();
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
