/*
 * Deletes files from a server folder in one session and returns one result per name, in the order
 * given. The folder is entered level by level.
 */
#include "backup/stages/zRetencaoFTP.h"

#include "backup/stages/zClienteFTP.h"
#include "backup/stages/zPastaFTP.h"
#include "shared/zExcecao.h"

QList<TzApagadoFTP> ApagarNoFTP(const TzParametrosFTP &_AParametros, const QString &_APasta, const QStringList &_ANomes)
{
    QList<TzApagadoFTP> r;
    TzClienteFTP cliente;
    try {
        PrepararClienteFTP(cliente, _AParametros);
        cliente.Conectar();
        for (const QString &nivel : NiveisPastaFTP(PastaFTPComBarras(_APasta)))
            cliente.MudarPasta(nivel);
    } catch (const std::exception &e) {
        // Without the folder nothing can be deleted, so every name gets the same error.
        for (const QString &nome : _ANomes)
            r.append({nome, MensagemDaExcecao(e)});
        return r;
    }
    for (const QString &nome : _ANomes) {
        // The try is inside the loop so that one refused name does not stop the others.
        try {
            cliente.Apagar(nome);
            r.append({nome, {}});
        } catch (const std::exception &e) {
            r.append({nome, MensagemDaExcecao(e)});
        }
    }
    cliente.Desconectar();
    return r;
}
