/*
 * Deletes stored S3 objects one at a time, each only after its current size and ETag match what
 * was recorded. ApagarUm returns the expected outcomes and throws the others, which ApagarNoS3
 * records as Falha for that object before going on.
 */
#include "backup/envio/zRetencaoS3.h"

#include <QDateTime>

namespace {

TzApagadoS3 ApagarUm(TzClienteS3 &_ACliente, const TzObjetoS3Guardado &_AO)
{
    const QString chave = _ACliente.Destino().Chave(_AO.Nome);
    const TzCabecaS3 c = _ACliente.Cabeca(chave, _AO.Versao);
    if (!c.Existe)
        return {_AO.Nome, TzApagamentoS3::Ausente, {}};
    // The same key may now hold other content, which must not be deleted.
    if (c.Tamanho != _AO.Tamanho || c.ETag != _AO.ETag)
        return {_AO.Nome, TzApagamentoS3::Trocado, QStringLiteral("não é o objeto que a execução enviou")};
    // An invalid date means no lock was reported, and an expired one does not block. The
    // comparison is in UTC; the text shows local time.
    if (c.TravadoAte.isValid() && c.TravadoAte > QDateTime::currentDateTimeUtc())
        return {_AO.Nome, TzApagamentoS3::Travado,
                QStringLiteral("imutável (Object Lock) até ") + c.TravadoAte.toLocalTime().toString(Qt::ISODate)};
    try {
        _ACliente.Apagar(chave, _AO.Versao);
    } catch (const EzFalhaS3 &e) {
        // Uma trava que o HEAD não mostrou (a retenção padrão do bucket, uma retenção legal).
        if (e.Falha().Status == 403 && e.Falha().Codigo == QLatin1String("AccessDenied") && !_AO.Versao.isEmpty())
            return {_AO.Nome, TzApagamentoS3::Travado, e.Mensagem()};
        // Other refusals, and an AccessDenied for an object with no recorded version, end up as
        // Falha.
        throw;
    }
    return {_AO.Nome, TzApagamentoS3::Apagado, {}};
}

} // namespace

QList<TzApagadoS3> ApagarNoS3(const TzParametrosS3 &_AParametros, const QList<TzObjetoS3Guardado> &_AObjetos)
{
    QList<TzApagadoS3> r;
    // Each object has its own try, so this outer one serves a client that cannot be created: every
    // object then gets that same error.
    try {
        TzClienteS3 cliente = ClienteS3(_AParametros);
        for (const TzObjetoS3Guardado &o : _AObjetos) {
            try {
                r.append(ApagarUm(cliente, o));
            } catch (const std::exception &e) {
                r.append({o.Nome, TzApagamentoS3::Falha, MensagemDaExcecao(e)});
            }
        }
    } catch (const std::exception &e) {
        for (const TzObjetoS3Guardado &o : _AObjetos)
            r.append({o.Nome, TzApagamentoS3::Falha, MensagemDaExcecao(e)});
    }
    return r;
}
