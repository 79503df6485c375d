/*
 * Uses one connection to delete a list of names from a server folder and gives one result per
 * name, in the order received. Connecting and opening the folder come first, because the deletions
 * pass bare names with no path.
 */
#include "backup/envio/zRetencaoFTP.h"

#include "backup/envio/zPastaFTP.h"
#include "backup/envio/zServidorArquivos.h"
#include "shared/zExcecao.h"

#include <QSet>
#include <optional>

QList<TzApagadoFTP> ApagarNoFTP(const TzParametrosFTP &_AParametros, const QString &_APasta, const QStringList &_ANomes)
{
    QList<TzApagadoFTP> r;
    // FTP ou SFTP, como o envio.
    std::unique_ptr<TzServidorArquivos> c;
    try {
        c = NovoClienteServidor(_AParametros);
        c->Conectar();
        c->AbrirPasta(NiveisPastaFTP(PastaFTPComBarras(_APasta)));
    } catch (const std::exception &e) {
        for (const QString &nome : _ANomes)
            r.append({nome, MensagemDaExcecao(e), false});
        return r;
    }
    TzServidorArquivos &cliente = *c;
    // Sem a lista (servidor que recusa NLST), cada nome é tentado e a recusa conta como falha.
    std::optional<QSet<QString>> presentes;
    try {
        const QStringList lista = cliente.ListarNomes();
        presentes = QSet<QString>(lista.cbegin(), lista.cend());
    } catch (const std::exception &) {}
    for (const QString &nome : _ANomes) {
        // An unset list means unknown, so the name is tried; a list that was read but is empty
        // means every name is already gone.
        if (presentes && !presentes->contains(nome)) {
            r.append({nome, {}, false});
            continue;
        }
        // Caught per name, so one refusal does not stop the rest.
        try {
            cliente.Apagar(nome);
            r.append({nome, {}, true});
        } catch (const std::exception &e) {
            r.append({nome, MensagemDaExcecao(e), false});
        }
    }
    cliente.Desconectar();
    return r;
}
