/*
 * Compares record counts per table from three sources (backup log, restored database, damaged
 * file) and turns them into the report text. CompararContagens builds the rows, which Perdas and
 * the totals then read; Texto prints the table and ends with Resumo, which adds failures, losses,
 * inactive indexes and the verdict. A negative count means unknown and is printed as "-", though a
 * missing database count is taken as zero when losses and totals are worked out.
 */
#include "dbmender/zRelatorioRecuperacao.h"

#include "dbmender/zChavesVioladas.h"

namespace {
QString numero(qint64 _AValor) { return _AValor < 0 ? QStringLiteral("-") : QString::number(_AValor); }
} // namespace

QString TzContagemTabela::Diferenca() const
{
    // Negative when records are missing: 100 in the backup and 98 in the database gives -2, and a
    // table absent from the database gives -100.
    return NoBackup < 0 ? QStringLiteral("-") : QString::number(std::max<qint64>(NoBanco, 0) - NoBackup);
}

bool TzContagemTabela::Perdeu() const
{
    // The larger source is the measure, so records the backup itself failed to read also count.
    // With 120 in the file, 100 in the backup and 100 in the database the table has lost records,
    // although Diferenca shows 0. If both sources are unknown or zero, there is no loss to claim.
    const qint64 esperado = std::max(NoBackup, NoArquivo);
    return esperado > 0 && std::max<qint64>(NoBanco, 0) < esperado;
}

QStringList TzRelatorioRecuperacao::Perdas() const
{
    QStringList r;
    for (const TzContagemTabela &c : Tabelas)
        if (c.Perdeu())
            r << QStringLiteral("%1 (arquivo %2, backup %3, banco %4)")
                     .arg(c.Tabela, numero(c.NoArquivo), numero(c.NoBackup), numero(std::max<qint64>(c.NoBanco, 0)));
    return r;
}

qint64 TzRelatorioRecuperacao::TotalBackup() const
{
    qint64 t = 0;
    for (const TzContagemTabela &c : Tabelas) {
        // One unknown count makes the whole sum meaningless, so Total then gives only the database
        // figure instead of "x de y".
        if (c.NoBackup < 0)
            return -1;
        t += c.NoBackup;
    }
    return t;
}

qint64 TzRelatorioRecuperacao::TotalBanco() const
{
    qint64 t = 0;
    for (const TzContagemTabela &c : Tabelas)
        t += std::max<qint64>(c.NoBanco, 0);
    return t;
}

QString TzRelatorioRecuperacao::Total() const
{
    const qint64 m = TotalBackup();
    if (m < 0)
        return QString::number(TotalBanco()) + QStringLiteral(" registros no banco novo");
    return QString::number(TotalBanco()) + QStringLiteral(" de ") + QString::number(m)
           + QStringLiteral(" registros recuperados");
}

QString TzRelatorioRecuperacao::Veredito() const
{
    if (!Validado)
        return QStringLiteral("Validação (gfix -v -full): não feita.");
    // gfix prints nothing when it finds no error, so empty output is the good verdict; Validado
    // sets it apart from a check that never ran.
    if (SaidaGfix.isEmpty())
        return QStringLiteral("Validação (gfix -v -full): nenhum erro no banco novo.");
    return QStringLiteral("Validação (gfix -v -full): o banco novo tem erros:\r\n") + SaidaGfix;
}

QString DescreverFalha(const TzFalhaAtivacao &_AFalha)
{
    QString t = _AFalha.Indice.Descricao();
    // A negative value means the violations could not be counted, and the text then gives only the
    // index and its error.
    if (_AFalha.Violacoes >= 0) {
        t += QStringLiteral(": ") + QString::number(_AFalha.Violacoes) + QStringLiteral(" registros violam");
        if (_AFalha.Indice.Tipo == QLatin1String("FOREIGN KEY"))
            t += QStringLiteral(" (sem o registro pai)");
        else
            t += QStringLiteral(" (valores repetidos)");
    }
    // Line feeds inside the error become spaces, to keep it on the one indented line.
    if (!_AFalha.Erro.isEmpty())
        t += QStringLiteral("\r\n    ") + QString(_AFalha.Erro).replace(QStringLiteral("\n"), QStringLiteral(" "));
    return t;
}

QString TzRelatorioRecuperacao::Texto() const
{
    QStringList l;
    l << QStringLiteral("Relatório da recuperação: ") + Banco;
    // A negative width aligns left and a positive one right; the rows below repeat these widths to
    // stay under their headings.
    l << QStringLiteral("%1 %2 %3 %4 %5")
             .arg(QStringLiteral("Tabela"), -31)
             .arg(QStringLiteral("Backup"), 10)
             .arg(QStringLiteral("Banco"), 10)
             .arg(QStringLiteral("Diferença"), 10)
             .arg(QStringLiteral("Arquivo"), 10);
    for (const TzContagemTabela &c : Tabelas) {
        // "*": a tabela perdeu registros.
        l << QStringLiteral("%1 %2 %3 %4 %5%6")
                 .arg(c.Tabela, -31)
                 .arg(numero(c.NoBackup), 10)
                 .arg(numero(c.NoBanco), 10)
                 .arg(c.Diferenca(), 10)
                 .arg(numero(c.NoArquivo), 10)
                 .arg(c.Perdeu() ? QStringLiteral(" *") : QString());
    }
    l << Resumo();
    return l.join(QStringLiteral("\r\n"));
}

QStringList TzRelatorioRecuperacao::Resumo() const
{
    QStringList l;
    // Na tela, as primeiras chaves de cada falha; todas no arquivo ao lado do banco.
    for (const TzFalhaAtivacao &f : Falhas) {
        l << QStringLiteral("Não ativado: ") + DescreverFalha(f);
        // Only the first LimiteChavesNaTela keys of each failure go in here, so the report stays
        // readable.
        l << LinhasChaves(f, LimiteChavesNaTela);
    }
    if (!ArquivoChaves.isEmpty())
        l << QStringLiteral("Chaves violadas e seus registros, todas, em: ") + ArquivoChaves;
    if (const QStringList perdas = Perdas(); !perdas.isEmpty())
        l << QStringLiteral("Atenção: a recuperação perdeu registros (*) em: ") + perdas.join(QStringLiteral("; "));
    if (!Inativos.isEmpty())
        l << QStringLiteral("Índices e restrições inativos: ") + Inativos.join(QStringLiteral(", "));
    l << Total();
    l << Veredito();
    return l;
}

QList<TzContagemTabela> CompararContagens(const QList<QPair<QString, qint64>> &_ABackup,
                                          const QList<QPair<QString, qint64>> &_ABanco,
                                          const QList<QPair<QString, qint64>> &_AArquivo)
{
    QList<TzContagemTabela> r;
    // A working copy: each matched table is removed, so what remains after the loop is what the
    // backup log did not mention. Backup A=10, B=5 against database A=10, C=2 gives A 10/10, B
    // 5/-1 and C 0/2. With an empty backup list C gets -1 instead of 0, since nothing is known
    // about the backup.
    QList<QPair<QString, qint64>> banco = _ABanco;
    for (const auto &b : _ABackup) {
        TzContagemTabela c{b.first, b.second, -1};
        for (qsizetype i = 0; i < banco.size(); ++i) {
            if (banco[i].first == b.first) {
                c.NoBanco = banco[i].second;
                banco.removeAt(i);
                break;
            }
        }
        r << c;
    }
    // Tabela que o log não cita (um backup feito fora daqui): só a contagem do banco.
    for (const auto &b : banco)
        r << TzContagemTabela{b.first, _ABackup.isEmpty() ? -1 : 0, b.second};
    // Runs last, to fill in rows already built. A table found only in the damaged file gets its
    // own row with -1 for the database, so Perdeu reports it if it had records.
    for (const auto &a : _AArquivo) {
        const auto c =
            std::find_if(r.begin(), r.end(), [&](const TzContagemTabela &_AC) { return _AC.Tabela == a.first; });
        if (c != r.end())
            c->NoArquivo = a.second;
        else
            r << TzContagemTabela{a.first, _ABackup.isEmpty() ? -1 : 0, -1, a.second};
    }
    return r;
}
