/*
 * Compares the versions of gbak, firebird.msg and gfix with the client library's and, for each
 * that differs, asks for the closest stored copy to be renamed into its place. The three are
 * handled independently, so one already in line does not keep the others from being changed.
 * Folder names are joined directly to file names, so they must end in a slash.
 */
#include "backup/firebird/zAlinharFerramentasFirebird.h"

#include "platform/zCaminhos.h"
#include "shared/zUtilVersao.h"

#include <QDir>

namespace {

bool Iguais(const QString &_AA, const QString &_AB) { return _AA.compare(_AB, Qt::CaseInsensitive) == 0; }

void AlinharPrograma(const QString &_AVersaoCliente, const QString &_AArquivo)
{
    if (Iguais(_AVersaoCliente, VersaoArquivo(_AArquivo)))
        return;
    RenomearArqVerAproximada(_AArquivo, ArquivoVersaoAproximada(_AVersaoCliente, _AArquivo));
}

QString PastaAcima(const QString &_ADir)
{
    QDir d(_ADir);
    // Without a folder above, the program folder itself serves as the instance.
    if (!d.cdUp())
        return _ADir;
    return zCaminhos::IncluirBarra(d.path());
}

} // namespace

void AlinharFerramentasFirebird(const QString &_AVersaoCliente, const QString &_ADirPrograma,
                                const QString &_ADirInstancia)
{
    AlinharPrograma(_AVersaoCliente, _ADirPrograma + QStringLiteral("gbak"));

    // O firebird.msg só diz o começo da versão; vazio (ausente ou desconhecido) nunca difere.
    const QString instancia = _ADirInstancia.isEmpty() ? PastaAcima(_ADirPrograma) : _ADirInstancia;
    const QString mensagens = instancia + QStringLiteral("firebird.msg");
    const QString versaoMsg = VersaoArquivoMsg(mensagens);
    // Only as many characters as the message file reveals are compared: client "3.0.11.33637"
    // against "3.0" compares "3.0" with "3.0" and renames nothing. The replacement is looked for
    // by its name in the program folder, while the file replaced is the one in the instance.
    if (!Iguais(_AVersaoCliente.left(versaoMsg.size()), versaoMsg))
        RenomearArqVerAproximada(
            mensagens, ArquivoVersaoAproximada(_AVersaoCliente, _ADirPrograma + QStringLiteral("firebird.msg")));

    AlinharPrograma(_AVersaoCliente, _ADirPrograma + QStringLiteral("gfix"));
}
