/*
 * Keeps the name of the last database used in a single key of an ini file in the user's
 * configuration folder. Reader and writer share the path, section and key defined here.
 */
#include "sqlshell/framework/zUltimoBanco.h"

#include "platform/zArquivoSeguro.h"
#include "platform/zDesktop.h"
#include "platform/zPastaPrivada.h"
#include "shared/zIniArquivo.h"

#include <QFileInfo>

namespace {

const QString Secao = QStringLiteral("zSQL");
const QString Chave = QStringLiteral("UltimoBanco");

} // namespace

QString ArquivoUltimoBanco() { return zDesktop::PastaConfigUsuario() + QStringLiteral("/zmalvero/zSQL.ini"); }

QString LerUltimoBanco() { return TzIniArquivo(ArquivoUltimoBanco()).Ler(Secao, Chave); }

void GravarUltimoBanco(const QString &_ABanco)
{
    const QString arquivo = ArquivoUltimoBanco();
    // The folder has to exist before the file can be written, which matters on a first run.
    zPastaPrivada::CriarSeFaltar(QFileInfo(arquivo).path());
    TzIniArquivo ini(arquivo);
    ini.Gravar(Secao, Chave, _ABanco);
    // Gravar is applied to the ini object first; its bytes are what then goes to disk.
    zArquivoSeguro::GravarNovo(arquivo, ini.Bytes());
}
