/*
 * Keeps a job's list of temporary remote names in memory and mirrors it, as JSON objects, in one
 * state file. The constructor loads the named entries whatever their place, while DesteLugar,
 * Anotar and Esquecer deal only with the place given to it. Both edits change the memory list
 * first and then rewrite the file whole, so the entries of other places survive.
 */
#include "backup/envio/zTemporariosServidor.h"

#include "platform/zEstadoUsuario.h"

namespace {

const QString ChaveLista = QStringLiteral("temporarios");

QJsonObject Objeto(const TzTemporarioServidor &_AT)
{
    return QJsonObject{
        {QStringLiteral("protocolo"), _AT.Lugar.Protocolo}, {QStringLiteral("host"), _AT.Lugar.Host},
        {QStringLiteral("porta"), _AT.Lugar.Porta},         {QStringLiteral("usuario"), _AT.Lugar.Usuario},
        {QStringLiteral("pasta"), _AT.Lugar.Pasta},         {QStringLiteral("nome"), _AT.Nome}};
}

TzTemporarioServidor Temporario(const QJsonObject &_AO)
{
    return {{_AO.value(QStringLiteral("protocolo")).toString(), _AO.value(QStringLiteral("host")).toString(),
             _AO.value(QStringLiteral("porta")).toInt(), _AO.value(QStringLiteral("usuario")).toString(),
             _AO.value(QStringLiteral("pasta")).toString()},
            _AO.value(QStringLiteral("nome")).toString()};
}

} // namespace

QString TzLugarServidor::Descricao(const QString &_ANome) const
{
    const QString pasta = Pasta.startsWith(u'/') ? Pasta : u'/' + Pasta;
    return QStringLiteral("%1://%2:%3").arg(Protocolo, Host).arg(Porta) + pasta
           + (pasta.endsWith(u'/') ? QString() : QStringLiteral("/")) + _ANome;
}

TzTemporariosDoJob::TzTemporariosDoJob(const QString &_AArquivo, const TzLugarServidor &_ALugar)
    : FArquivo(_AArquivo), FLugar(_ALugar)
{
    if (FArquivo.isEmpty())
        return;
    for (const QJsonObject &o :
         zEstadoUsuario::LerLista(FArquivo, QStringLiteral("Registro dos temporários no servidor"), ChaveLista, FErro))
        if (const TzTemporarioServidor t = Temporario(o); !t.Nome.isEmpty())
            FTemporarios.append(t);
    // With the path emptied, Gravar does nothing: later names live only in memory and the unread
    // file is not overwritten.
    if (!FErro.isEmpty())
        FArquivo.clear();
}

QStringList TzTemporariosDoJob::DesteLugar() const
{
    QStringList r;
    for (const TzTemporarioServidor &t : FTemporarios)
        if (t.Lugar == FLugar)
            r.append(t.Nome);
    return r;
}

void TzTemporariosDoJob::Anotar(const QString &_ANome)
{
    FTemporarios.append({FLugar, _ANome});
    Gravar();
}

void TzTemporariosDoJob::Esquecer(const QString &_ANome)
{
    // Repeated entries go together; when none matches, the file is not rewritten.
    if (FTemporarios.removeAll(TzTemporarioServidor{FLugar, _ANome}) == 0)
        return;
    try {
        Gravar();
    } catch (const std::exception &) {
        // O registro que ficou só faz a próxima execução procurar de novo um nome que já saiu.
    }
}

void TzTemporariosDoJob::Gravar() const
{
    if (FArquivo.isEmpty())
        return;
    QList<QJsonObject> lista;
    for (const TzTemporarioServidor &t : FTemporarios)
        lista.append(Objeto(t));
    zEstadoUsuario::GravarLista(FArquivo, ChaveLista, lista);
}
