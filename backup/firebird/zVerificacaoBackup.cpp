/*
 * Proves a Firebird backup by restoring it into a temporary folder and examining the result.
 * VerificarBackupFirebird times the work and turns exceptions into a reason; Restaurar checks the
 * space, runs gbak and hands the database to ConferirBancoRestaurado. That step combines the gbak
 * warnings, the gfix verdict and a comparison of record counts into Motivo. The external tools run
 * through Rodar and share one lock folder. A verified database can be passed to Guardar while the
 * temporary folder is still in scope.
 */
#include "backup/firebird/zVerificacaoBackup.h"

#include "backup/execucao/zRegistroExecucao.h"
#include "backup/firebird/zBackupGbakComandos.h"
#include "backup/firebird/zConferenciaRestore.h"
#include "backup/firebird/zSaidaGbak.h"
#include "platform/zPastaPrivada.h"
#include "platform/zProcessos.h"
#include "shared/zContagemGbak.h"
#include "shared/zExcecao.h"
#include "shared/zIsqlFirebird.h"
#include "shared/zUtilMini.h"
#include "shared/zUtilTexto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <sys/stat.h>
#include <sys/statvfs.h>

namespace {

const QString Quebra = QStringLiteral("\r\n");

QString Megabytes(qint64 _ABytes) { return QStringLiteral("%1 MB").arg(double(_ABytes) / (1024 * 1024), 0, 'f', 1); }

// Bytes que um processo comum ainda pode gravar na pasta; -1 quando não se sabe.
qint64 EspacoLivre(const QString &_APasta)
{
    struct statvfs s
    {
    };
    if (::statvfs(QFile::encodeName(_APasta).constData(), &s) != 0)
        return -1;
    // f_bavail leaves out the blocks reserved for root and is counted in units of f_frsize. Both
    // are widened before multiplying: 1000 blocks of 4096 bytes give 4096000.
    return qint64(s.f_bavail) * qint64(s.f_frsize);
}

// Uma ferramenta até o fim: o código e a saída (linhas não vazias, CR LF entre elas).
struct TzSaidaFerramenta
{
    // The value that remains when the program was not found. Being nonzero, it fails the same test
    // as a bad exit code.
    int Status = -2;
    QString Texto;
};

// Runs one tool to its end and gathers its output. A missing program is not thrown but returned as
// text with Status -2, so callers must look at Status before using Texto.
TzSaidaFerramenta Rodar(const QString &_APrograma, const QStringList &_AArgumentos, const QString &_ATrava,
                        const TzFerramentasVerificacao &_AFerramentas, const std::optional<QByteArray> &_AEntrada = {})
{
    TzSaidaFerramenta s;
    const QString programa = zProcessos::LocalizarPrograma(_APrograma);
    if (programa.isEmpty()) {
        s.Texto = _APrograma + QStringLiteral(" não encontrado.");
        return s;
    }
    TzOpcoesProcesso o;
    // As travas do motor embutido numa pasta só desta verificação: nada a ver com as do
    // servidor nem com as permissões de /tmp/firebird.
    o.ambiente.insert(QStringLiteral("FIREBIRD_LOCK"), _ATrava);
    o.entrada = _AEntrada.value_or(QByteArray());
    s.Status = ExecutarProgramaSaida(
        programa, QStringList{programa} + _AArgumentos,
        [&](const QString &_ALinha, bool &) {
            if (!_ALinha.isEmpty())
                AdicionarItemLista(s.Texto, _ALinha, Quebra);
            // The listener also receives the empty lines that Texto leaves out.
            if (_AFerramentas.Linha)
                _AFerramentas.Linha(_ALinha);
        },
        o);
    return s;
}

// count(*) de cada tabela pelo isql; EzErro com o que ele disse.
QList<QPair<QString, qint64>> ContarNoBanco(const QString &_ABanco, const QString &_ATrava,
                                            const TzFerramentasVerificacao &_AFerramentas)
{
    const QString isql = _AFerramentas.Isql.isEmpty() ? LocalizarIsql(_AFerramentas.Gbak) : _AFerramentas.Isql;
    if (isql.isEmpty())
        throw EzErro(QStringLiteral("isql-fb não encontrado para contar os registros."));
    // The statements go in through standard input. Headings are turned off so that column titles
    // do not mix with the rows to be parsed.
    const QByteArray sql = (QStringLiteral("set heading off;\n") + SqlContagemTabelas() + QLatin1Char('\n')).toUtf8();
    const TzSaidaFerramenta s = Rodar(
        isql, {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-user"), _AFerramentas.Usuario, _ABanco},
        _ATrava, _AFerramentas, sql);
    // The text is tested as well as the code, so a failed statement is refused even if isql ends
    // with 0.
    if (s.Status != 0 || s.Texto.contains(QStringLiteral("Statement failed")))
        throw EzErro(QStringLiteral("O isql não contou os registros (código %1):\r\n").arg(s.Status)
                     + ErroDoIsql(s.Texto));
    QList<QPair<QString, qint64>> r;
    for (const QStringList &l : LinhasMarcadasIsql(s.Texto))
        r.append({l.value(0), l.value(1).toLongLong()});
    return r;
}

// Joins the three sources by table name, so a table known to just one of them still gets a row. A
// count that a source lacks keeps the default of its field. If a source repeats a table, the last
// count wins, and the map returns the rows sorted by name.
QList<TzTabelaVerificada> JuntarContagens(const TzContagens &_ABackup, const TzContagens &_ARestore,
                                          const TzContagens &_ABanco)
{
    QMap<QString, TzTabelaVerificada> t;
    const auto juntar = [&t](const TzContagens &_AC, qint64 TzTabelaVerificada::*_ACampo) {
        for (const auto &[tabela, n] : _AC) {
            t[tabela].Tabela = tabela;
            t[tabela].*_ACampo = n;
        }
    };
    juntar(_ABackup, &TzTabelaVerificada::Backup);
    juntar(_ARestore, &TzTabelaVerificada::Restore);
    juntar(_ABanco, &TzTabelaVerificada::Contagem);
    return t.values();
}

QString Fonte(qint64 _AValor, const QString &_AOnde)
{
    return (_AValor < 0 ? QStringLiteral("ausente") : QString::number(_AValor)) + QStringLiteral(" no ") + _AOnde;
}

// Numa linha só, para o registro: as quebras viram " / ".
QString UmaLinha(const QString &_ATexto)
{
    QStringList partes;
    for (const QString &l : LinhasDoTexto(_ATexto))
        if (!AparaBrancos(l).isEmpty())
            partes << AparaBrancos(l);
    return partes.join(QStringLiteral(" / "));
}

} // namespace

qint64 TzRelatorioVerificacao::Registros() const
{
    qint64 n = 0;
    // Negative counts mean that the table was absent from the database; adding them would lower
    // the total.
    for (const TzTabelaVerificada &t : Tabelas)
        n += qMax<qint64>(0, t.Contagem);
    return n;
}

// The count in the database is the reference. A table missing from the restore report counts as 0
// there, so an empty table (backup 0, restore absent, database 0) passes, while backup 10, restore
// absent, database 10 is listed. A table missing from the backup report is not a difference by
// itself: restore 5 and database 5 agree.
QString DiferencasVerificacao(const QList<TzTabelaVerificada> &_ATabelas)
{
    QStringList linhas;
    for (const TzTabelaVerificada &t : _ATabelas) {
        const qint64 restore = t.Restore < 0 ? 0 : t.Restore;
        const bool difere = t.Contagem < 0 || restore != t.Contagem || (t.Backup >= 0 && t.Backup != t.Contagem)
                            || (t.Backup < 0 && t.Restore >= 0 && t.Restore != t.Contagem);
        if (!difere)
            continue;
        linhas << t.Tabela + QStringLiteral(": ") + Fonte(t.Backup, QStringLiteral("backup")) + QStringLiteral(", ")
                      + Fonte(t.Restore, QStringLiteral("restore")) + QStringLiteral(", ")
                      + Fonte(t.Contagem, QStringLiteral("banco"));
    }
    if (linhas.isEmpty())
        return {};
    return QStringLiteral("As contagens de registros diferem:\r\n") + linhas.join(Quebra);
}

// Runs all the checks even after one has failed, so that Motivo carries every reason found and not
// just the first. It overwrites Gfix, Tabelas and Motivo in the report; no reasons leaves Motivo
// empty. The folder _ATrava must exist before the call, as both gfix and isql are pointed at it.
void ConferirBancoRestaurado(const QString &_ABanco, const QString &_ARelatorioRestore,
                             const QString &_ARelatorioBackup, const QString &_ATrava,
                             const TzFerramentasVerificacao &_AFerramentas, TzRelatorioVerificacao &_ARelatorio)
{
    QStringList motivos;
    if (const QString avisos = AvisosGbak(QStringLiteral("restore"), _ARelatorioRestore); !avisos.isEmpty())
        motivos << avisos;
    // -n: só confere; sem ele o gfix grava no banco que valida.
    const TzSaidaFerramenta gfix = Rodar(_AFerramentas.Gfix,
                                         {QStringLiteral("-v"), QStringLiteral("-full"), QStringLiteral("-n"), _ABanco,
                                          QStringLiteral("-user"), _AFerramentas.Usuario},
                                         _ATrava, _AFerramentas);
    _ARelatorio.Gfix = VereditoGfix(QStringLiteral("base restaurada"), gfix.Status, gfix.Texto);
    if (!_ARelatorio.Gfix.isEmpty())
        motivos << _ARelatorio.Gfix;
    TzContagens banco;
    bool contou = false;
    try {
        banco = ContarNoBanco(_ABanco, _ATrava, _AFerramentas);
        contou = true;
    } catch (const EzErro &e) {
        // A failed count becomes one more reason, so the gbak warnings and the gfix verdict
        // already collected are not lost.
        motivos << e.Mensagem();
    }
    // Filled even when the count failed, so the report still shows what gbak said of each table.
    _ARelatorio.Tabelas = JuntarContagens(ContagemGbak(_ARelatorioBackup), ContagemGbak(_ARelatorioRestore), banco);
    // Sem o count(*) toda tabela sairia "ausente no banco": o erro do isql basta.
    if (const QString d = contou ? DiferencasVerificacao(_ARelatorio.Tabelas) : QString(); !d.isEmpty())
        motivos << d;
    _ARelatorio.Motivo = motivos.join(Quebra);
}

namespace {

// Each early return leaves its reason in Motivo, while errors from helpers travel up as exceptions
// to VerificarBackupFirebird. The draft database, its report and the lock folder all live inside
// rascunho, so they must not be used once this function returns.
void Restaurar(const TzPedidoVerificacao &_APedido, TzRelatorioVerificacao &_ARelatorio)
{
    const qint64 tamanhoBackup = QFileInfo(_APedido.Backup).size();
    if (!QFileInfo(_APedido.Backup).isFile()) {
        _ARelatorio.Motivo = QStringLiteral("O backup ") + _APedido.Backup + QStringLiteral(" não existe.");
        return;
    }
    const zPastaPrivada::TzPastaTemporaria rascunho(_APedido.PastaTrabalho);
    // O banco restaurado não é menor que os dados do backup; a base viva, quando se sabe o
    // tamanho dela, dá a medida mais perto.
    const qint64 precisa = qMax(tamanhoBackup, _APedido.TamanhoBase);
    // A negative value means that the free space is unknown; the restore is then tried instead of
    // being refused.
    if (const qint64 livre = EspacoLivre(rascunho.Caminho()); livre >= 0 && livre < precisa) {
        _ARelatorio.Motivo =
            QStringLiteral("Espaço livre insuficiente em %1 para restaurar o backup e verificá-lo: "
                           "%2 livres, cerca de %3 necessários.")
                .arg(QDir::toNativeSeparators(_APedido.PastaTrabalho), Megabytes(livre), Megabytes(precisa));
        return;
    }
    const QString trava = rascunho.Caminho() + QStringLiteral("trava");
    if (::mkdir(QFile::encodeName(trava).constData(), 0700) != 0)
        throw EzErro(QStringLiteral("Não foi possível criar a pasta ") + trava);
    const QString banco = rascunho.Caminho() + QStringLiteral("verificacao.fdb");
    const QString relatorio = rascunho.Caminho() + QStringLiteral("restore.log");
    const TzFerramentasVerificacao &f = _APedido.Ferramentas;
    const TzSaidaFerramenta gbak = Rodar(f.Gbak,
                                         {QStringLiteral("-c"), QStringLiteral("-v"), QStringLiteral("-y"), relatorio,
                                          _APedido.Backup, banco, QStringLiteral("-user"), f.Usuario},
                                         trava, f);
    const QString textoRestore = LerRelatorioGbak(relatorio).value_or(QString());
    // Exit code 0 is not enough: the database file must also exist, or the checks that follow
    // would have nothing to open.
    if (gbak.Status != 0 || !QFileInfo(banco).isFile()) {
        _ARelatorio.Motivo =
            QStringLiteral("O backup não pôde ser restaurado (gbak -c, código %1):\r\n").arg(gbak.Status)
            + LogFalhaGbak(gbak.Texto, FimRelatorioGbak(relatorio));
        return;
    }
    // No path given yields an empty text, and the comparison goes on without backup counts. A path
    // that was given but cannot be read yields nullopt and stops here, so a promised comparison is
    // not silently skipped.
    const std::optional<QString> textoBackup =
        _APedido.RelatorioBackup.isEmpty() ? QString() : LerRelatorioGbak(_APedido.RelatorioBackup);
    if (!textoBackup) {
        _ARelatorio.Motivo = QStringLiteral("O relatório do backup (-y) não pôde ser lido para conferir as contagens.");
        return;
    }
    ConferirBancoRestaurado(banco, textoRestore, *textoBackup, trava, f, _ARelatorio);
    // Guardar gets the draft after the tools have finished with it and must move it before this
    // function returns. It is not called for a database that failed a check.
    if (_ARelatorio.Verificado() && _APedido.Guardar)
        _APedido.Guardar(banco);
}

} // namespace

TzRelatorioVerificacao VerificarBackupFirebird(const TzPedidoVerificacao &_APedido)
{
    TzRelatorioVerificacao r;
    const int64_t inicio = ContadorAtual();
    try {
        // The report is filled by reference, so the tables and the gfix verdict gathered before an
        // exception stay in it; the catch then sets Motivo, even when it was Guardar that failed
        // after a good check.
        Restaurar(_APedido, r);
    } catch (const std::exception &e) {
        r.Motivo = MensagemDaExcecao(e);
    }
    // The time covers the restore, the checks and Guardar, and is set on failure too. The division
    // turns nanoseconds into milliseconds: 2500000000 becomes 2500.
    r.Milissegundos = (ContadorAtual() - inicio) / 1000000;
    return r;
}

QString ResumoVerificacao(const TzRelatorioVerificacao &_ARelatorio)
{
    // The reason may span several lines, so UmaLinha folds it to keep the summary to one.
    if (!_ARelatorio.Verificado())
        return QStringLiteral("não verificado: ") + UmaLinha(_ARelatorio.Motivo);
    return QStringLiteral("verificado: %1 tabelas, %2 registros, ")
               .arg(_ARelatorio.Tabelas.size())
               .arg(_ARelatorio.Registros())
           + DuracaoRegistro(_ARelatorio.Milissegundos);
}
