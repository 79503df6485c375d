#include "dbmender/zContagemGstat.h"

#include "dbmender/zExecutarCapturando.h"
#include "platform/zProcessos.h"
#include "shared/zExcecao.h"
#include "shared/zIsqlFirebird.h"

#include <QRegularExpression>

QList<QPair<QString, qint64>> ContagemGstat(const QString &_ASaida)
{
    static const QRegularExpression tabela(QStringLiteral("^(\\S.*) \\((\\d+)\\)\\s*$"));
    static const QRegularExpression registros(QStringLiteral("total records: (\\d+)"));
    static const QRegularExpression fimDeLinha(QStringLiteral("\r\n|\r|\n"));
    QList<QPair<QString, qint64>> r;
    bool dentro = false;
    for (const QString &linha : _ASaida.split(fimDeLinha)) {
        if (const auto m = tabela.match(linha); m.hasMatch()) {
            // As do sistema (RDB$, MON$, SEC$) não entram no relatório.
            dentro = m.captured(2).toInt() >= 128;
            if (dentro)
                r.append({m.captured(1), 0});
        } else if (const auto n = registros.match(linha); n.hasMatch() && dentro) {
            r.last().second = n.captured(1).toLongLong();
            dentro = false;
        }
    }
    return r;
}

QList<QPair<QString, qint64>> ContarNoArquivo(const TzFerramentas &_AFerramentas, const QString &_ABanco)
{
    const QString gstat =
        LocalizarAoLadoDoGbak(_AFerramentas.Gbak, {QStringLiteral("gstat"), QStringLiteral("fbstat")});
    if (gstat.isEmpty())
        return {};
    const QString banco = _ABanco.startsWith(QLatin1Char('-')) ? QStringLiteral("./") + _ABanco : _ABanco;
    try {
        const TzSaidaPrograma s = ExecutarColetando(gstat, {gstat, QStringLiteral("-r"), banco},
                                                    {{QStringLiteral("ISC_USER"), _AFerramentas.Usuario},
                                                     {QStringLiteral("ISC_PASSWORD"), _AFerramentas.Senha}},
                                                    QByteArray(), 077);
        return s.Codigo == 0 ? ContagemGstat(s.Texto) : QList<QPair<QString, qint64>>{};
    } catch (const EzErro &) {
        // Sem gstat o relatório fica sem a coluna do arquivo; a recuperação segue.
        return {};
    }
}
