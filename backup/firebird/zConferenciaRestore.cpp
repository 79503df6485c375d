/*
 * Turns gbak counts, gbak logs and gfix output into refusal texts, with lines joined by CR LF. The
 * functions share no state, so the order of checks belongs to the caller: the restore stage runs
 * warnings, then counts, then gfix, and stops at the first non-empty text. Hashes serve only for
 * lookup; messages follow the order of the input lists.
 */
#include "backup/firebird/zConferenciaRestore.h"

#include "shared/zUtilTexto.h"

#include <QHash>
#include <QRegularExpression>

namespace {

QString Contagem(const QHash<QString, qint64> &_AContagens, const QString &_ATabela, const QString &_AOnde)
{
    const auto i = _AContagens.constFind(_ATabela);
    if (i == _AContagens.constEnd())
        return QStringLiteral("ausente no ") + _AOnde;
    return QString::number(*i) + QStringLiteral(" no ") + _AOnde;
}

QHash<QString, qint64> PorTabela(const TzContagens &_AContagens)
{
    QHash<QString, qint64> r;
    // A table listed twice keeps its last count, since insert replaces the earlier value.
    for (const auto &[tabela, n] : _AContagens)
        r.insert(tabela, n);
    return r;
}

} // namespace

QString DiferencasContagem(const TzContagens &_ABackup, const TzContagens &_ARestore)
{
    const QHash<QString, qint64> backup = PorTabela(_ABackup);
    const QHash<QString, qint64> restore = PorTabela(_ARestore);
    QStringList tabelas;
    // Uma tabela vazia não tem linha de dados no log do restore: ausente vale 0.
    for (const auto &[tabela, n] : _ABackup)
        if (restore.value(tabela, 0) != n)
            tabelas << tabela;
    // The first loop already compared tables present in the backup, so this one adds only those
    // the restore alone lists. With T at 3 only in the restore, the line reads "T: ausente no
    // backup, 3 no restore"; at 0 it is skipped.
    for (const auto &[tabela, n] : _ARestore)
        if (!backup.contains(tabela) && n != 0)
            tabelas << tabela;
    QStringList linhas;
    for (const QString &t : tabelas)
        linhas << t + QStringLiteral(": ") + Contagem(backup, t, QStringLiteral("backup")) + QStringLiteral(", ")
                      + Contagem(restore, t, QStringLiteral("restore"));
    if (linhas.isEmpty())
        return {};
    return QStringLiteral("A contagem de registros do restore difere da do backup:\r\n")
           + linhas.join(QStringLiteral("\r\n"));
}

QString AvisosGbak(const QString &_AEtapa, const QString &_ALog)
{
    // Anchored at the line start, so "WARNING" later in a line does not match.
    static const QRegularExpression aviso(QStringLiteral("^\\s*gbak:\\s*WARNING"),
                                          QRegularExpression::CaseInsensitiveOption);
    QStringList avisos;
    for (const QString &l : LinhasDoTexto(_ALog))
        if (aviso.match(l).hasMatch())
            avisos << AparaBrancosDireita(l);
    if (avisos.isEmpty())
        return {};
    return QStringLiteral("O gbak avisou no ") + _AEtapa + QStringLiteral(":\r\n")
           + avisos.join(QStringLiteral("\r\n"));
}

QString VereditoGfix(const QString &_AQual, int _AStatus, const QString &_ASaida)
{
    QStringList linhas;
    // Blank lines are dropped because, with status 0, whatever text remains counts as a validation
    // error.
    for (const QString &l : LinhasDoTexto(_ASaida))
        if (!AparaBrancos(l).isEmpty())
            linhas << AparaBrancosDireita(l);
    const QString saida = linhas.join(QStringLiteral("\r\n"));
    // Tested before the text: a non-zero status refuses even when gfix printed nothing.
    if (_AStatus != 0)
        return QStringLiteral("Não foi possível validar a ") + _AQual
               + QStringLiteral(" (gfix -v -full -n, código %1)").arg(_AStatus)
               + (saida.isEmpty() ? QString() : QStringLiteral(":\r\n") + saida);
    if (saida.isEmpty())
        return {};
    return QStringLiteral("A validação (gfix -v -full -n) encontrou erros na ") + _AQual + QStringLiteral(":\r\n")
           + saida;
}
