/*
 * Restores a backup into a new database by running the ordinary verification and hooking into its
 * end. RestaurarBancoNovo passes a Guardar callback, which VerificarBackupFirebird calls with the
 * draft database once the checks pass; the callback gives the draft its final name. Texto then
 * turns the result into a readable report.
 */
#include "backup/firebird/zRestauracaoBanco.h"

#include "platform/zExcecao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

// Just the last extension is cut: "loja.sul.fbk" on 5 March 2024 at 14:07 with number 2 gives
// "loja.sul_20240305-1407_restaurado-2.fdb".
QString NomeBancoRestaurado(const QString &_ABackup, const QDateTime &_AData, int _ANumero)
{
    const QString nome = QFileInfo(_ABackup).completeBaseName();
    return nome + QLatin1Char('_') + _AData.toString(QStringLiteral("yyyyMMdd-HHmm")) + QStringLiteral("_restaurado")
           + (_ANumero > 1 ? QStringLiteral("-%1").arg(_ANumero) : QString()) + QStringLiteral(".fdb");
}

TzBancoRestaurado RestaurarBancoNovo(const QString &_AArquivo, const QString &_ANome, const QDateTime &_AData,
                                     const QString &_APasta, const TzFerramentasVerificacao &_AFerramentas)
{
    TzBancoRestaurado r;
    r.Backup = _ANome;
    TzPedidoVerificacao p;
    p.Backup = _AArquivo;
    p.PastaTrabalho = _APasta;
    p.Ferramentas = _AFerramentas;
    // O rascunho verificado troca de nome sem substituir nada: o primeiro nome livre.
    p.Guardar = [&](const QString &_ABanco) {
        const QByteArray de = QFile::encodeName(_ABanco);
        ::chmod(de.constData(), 0600);
        // RENAME_NOREPLACE tests and renames in one step, so a file created meanwhile is not
        // overwritten. EEXIST moves on to the next number, up to 999; another error ends the
        // search, as a new name would not cure it.
        for (int n = 1; n < 1000; ++n) {
            const QString final = QDir(_APasta).filePath(NomeBancoRestaurado(_ANome, _AData, n));
            if (renameat2(AT_FDCWD, de.constData(), AT_FDCWD, QFile::encodeName(final).constData(), RENAME_NOREPLACE)
                == 0) {
                r.Banco = final;
                return;
            }
            if (errno != EEXIST)
                throw EzErro(QStringLiteral("O banco restaurado não pôde ir para ") + final + QStringLiteral(": ")
                             + QString::fromLocal8Bit(std::strerror(errno)));
        }
        throw EzErro(QStringLiteral("Nenhum nome livre para o banco restaurado em ") + _APasta);
    };
    r.Relatorio = VerificarBackupFirebird(p);
    // An empty Banco is what Texto reads as "not restored", so a path must not remain beside a
    // failed report.
    if (!r.Relatorio.Verificado())
        r.Banco.clear();
    return r;
}

QString TzBancoRestaurado::Texto() const
{
    QString t = QStringLiteral("Banco ") + Backup + QStringLiteral(": ");
    t += Banco.isEmpty()
             ? QStringLiteral("NÃO restaurado\n  ")
                   + QString(Relatorio.Motivo).replace(QStringLiteral("\r\n"), QStringLiteral("\n  "))
             : QStringLiteral("restaurado em ") + Banco + QStringLiteral("\n  ") + ResumoVerificacao(Relatorio);
    // A negative Restore, meaning the restore report had no count for the table, is shown as 0.
    for (const TzTabelaVerificada &tab : Relatorio.Tabelas)
        t += QStringLiteral("\n  %1: %2 restaurados, %3 no banco")
                 .arg(tab.Tabela)
                 .arg(qMax<qint64>(0, tab.Restore))
                 .arg(tab.Contagem);
    return t;
}
