/*
 * Detects whether anyone else connected to a Firebird base while it was being backed up and
 * restored. One connection is opened at the start and held. Encerrar opens a second, and the gap
 * between their attachment numbers, less live internal ones, tells how many others came and went.
 * Connections still alive are looked for first, so the count that follows concerns only those that
 * already left. Failures to connect or read are thrown as EzErro, while a foreign connection comes
 * back as a text to show.
 */
#include "backup/firebird/zVigiaConexoes.h"

#include "shared/zExcecao.h"

#include <QAtomicInteger>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

const QString TextoPerda = QStringLiteral("; a base não foi trocada pela restaurada, que não teria o que foi gravado "
                                          "nela depois do começo do backup.");

// Qt keeps connections in a process-wide registry by name, and adding a name twice replaces the
// earlier one. The counter keeps two watches, or a watch and its proof, apart. Relaxed order is
// enough because only uniqueness matters.
QString NovoNome()
{
    static QAtomicInteger<quint64> contador;
    return QStringLiteral("zVigiaConexoes-%1").arg(contador.fetchAndAddRelaxed(1));
}

[[noreturn]] void Falhar(const QString &_AOnde, const QSqlError &_AErro)
{
    throw EzErro(_AOnde + QStringLiteral(": ") + _AErro.text().trimmed());
}

} // namespace

// Both bounds are excluded. With 10 and 15 and internal connection 12 alive, 15 - 10 - 1 - 1 gives
// 3. Live outside connections in the range are counted too, so callers rule them out with
// OutrasConexoesVivas first.
quint64 ConexoesQueSairam(quint64 _ADepoisDe, quint64 _AAntesDe, const QList<TzConexaoViva> &_AVivas)
{
    // Nothing fits between equal or adjacent numbers, and the unsigned subtraction below would
    // wrap if the upper bound were not the larger.
    if (_AAntesDe <= _ADepoisDe + 1)
        return 0;
    quint64 internas = 0;
    for (const TzConexaoViva &v : _AVivas)
        if (v.Interna && v.Numero > _ADepoisDe && v.Numero < _AAntesDe)
            ++internas;
    return _AAntesDe - _ADepoisDe - 1 - internas;
}

QString OutrasConexoesVivas(const QList<TzConexaoViva> &_AVivas, const QList<quint64> &_ANossas)
{
    QStringList outras;
    for (const TzConexaoViva &v : _AVivas)
        if (!v.Interna && !_ANossas.contains(v.Numero))
            outras << QStringLiteral("%1 (%2)").arg(v.Numero).arg(v.Quem);
    if (outras.isEmpty())
        return {};
    return QStringLiteral("Há outra conexão à base: ") + outras.join(QStringLiteral(", ")) + TextoPerda;
}

// An empty password in the connection falls back to the default one. A foreign connection does not
// throw: it is left in FMotivoInicio, and the watch stays open.
TzVigiaConexoes::TzVigiaConexoes(const TzConexaoGbak &_AConexao, const QString &_ASenhaPadrao, quint64 _AUltimaAntes)
    : FConexao(_AConexao), FSenha(_AConexao.Senha.isEmpty() ? _ASenhaPadrao : _AConexao.Senha), FVigia(NovoNome())
{
    TzLeitura l;
    try {
        Abrir(FVigia);
        l = Ler(FVigia);
    } catch (...) {
        // The destructor does not run when a constructor throws, so the registered name has to be
        // removed here.
        Fechar(FVigia);
        throw;
    }
    FNumeroVigia = l.Atual;
    FUltima = l.Atual;
    FMotivoInicio = OutrasConexoesVivas(l.Vivas, {FNumeroVigia});
    if (!FMotivoInicio.isEmpty())
        return;
    // With 20 in the closed header and 23 for the watch, numbers 21 and 22 must both be live
    // internal connections, or a reason is set.
    if (const quint64 n = ConexoesQueSairam(_AUltimaAntes, FNumeroVigia, l.Vivas))
        FMotivoInicio = QStringLiteral("%1 conexão(ões) à base entre a validação e o começo do backup, que já "
                                       "saíram")
                            .arg(n)
                        + TextoPerda;
}

TzVigiaConexoes::~TzVigiaConexoes()
{
    if (!FVigia.isEmpty())
        Fechar(FVigia);
}

QString TzVigiaConexoes::Encerrar(int _AFerramentas)
{
    // The proof connects while the watch is still open. If it fails, only the proof is closed here
    // and the watch is left to the destructor.
    const QString prova = NovoNome();
    TzLeitura l;
    try {
        Abrir(prova);
        l = Ler(prova);
    } catch (...) {
        Fechar(prova);
        throw;
    }
    Fechar(prova);
    Fechar(FVigia);
    // The empty name tells the destructor that the watch is already closed.
    FVigia.clear();
    FUltima = l.Atual;
    if (QString m = OutrasConexoesVivas(l.Vivas, {FNumeroVigia, l.Atual}); !m.isEmpty())
        return m;
    const quint64 sairam = ConexoesQueSairam(FNumeroVigia, l.Atual, l.Vivas);
    // The count must match exactly, so too few is also reported. Watch 23 and proof 25 leave one
    // number between them, which is right for one tool.
    if (sairam != quint64(_AFerramentas))
        return QStringLiteral("%1 conexão(ões) à base durante o backup e o restore, %2 delas do gbak deste backup")
                   .arg(sairam)
                   .arg(_AFerramentas)
               + TextoPerda;
    return {};
}

// Registers the name before it can throw, so callers must call Fechar on failure as well.
void TzVigiaConexoes::Abrir(const QString &_ANome) const
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), _ANome);
    // Pelo servidor, como o gbak: uma conexão embutida neste processo travaria o arquivo.
    db.setHostName(FConexao.Servidor.trimmed().isEmpty() ? QStringLiteral("localhost") : FConexao.Servidor.trimmed());
    // An empty port leaves the driver's own default in place.
    if (bool ok = false; !FConexao.Porta.trimmed().isEmpty()) {
        const int porta = FConexao.Porta.trimmed().toInt(&ok);
        if (!ok || porta <= 0 || porta > 65535)
            throw EzErro(QStringLiteral("Porta inválida: %1").arg(FConexao.Porta));
        db.setPort(porta);
    }
    db.setDatabaseName(FConexao.Base);
    db.setUserName(FConexao.Usuario.isEmpty() ? QStringLiteral("SYSDBA") : FConexao.Usuario);
    db.setPassword(FSenha);
    if (!db.open())
        Falhar(QStringLiteral("Não foi possível conectar à base ") + FConexao.Texto(false)
                   + QStringLiteral(" para conferir as conexões"),
               db.lastError());
}

void TzVigiaConexoes::Fechar(const QString &_ANome) const
{
    {
        // The handle must be destroyed before removeDatabase, which otherwise warns that the
        // connection is still in use. This is why the inner block exists.
        QSqlDatabase db = QSqlDatabase::database(_ANome, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(_ANome);
}

TzVigiaConexoes::TzLeitura TzVigiaConexoes::Ler(const QString &_ANome) const
{
    QSqlDatabase db = QSqlDatabase::database(_ANome, false);
    TzLeitura l;
    // The query and its handle end with this method, so none is left when the caller goes on to
    // Fechar.
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("select current_connection from rdb$database")) || !q.next())
        Falhar(QStringLiteral("Não foi possível ler a conexão atual"), q.lastError());
    l.Atual = q.value(0).toULongLong();
    // Só o SYSDBA e o dono veem as conexões dos outros; quem não vê acusa as que saíram.
    if (!q.exec(QStringLiteral("select mon$attachment_id, mon$system_flag, mon$user, mon$remote_process "
                               "from mon$attachments")))
        Falhar(QStringLiteral("Não foi possível ler as conexões da base"), q.lastError());
    while (q.next())
        l.Vivas.append({q.value(0).toULongLong(), q.value(1).toInt() != 0,
                        q.value(2).toString().trimmed() + QLatin1Char(' ') + q.value(3).toString().trimmed()});
    return l;
}
