#include "dbmender/zConferirVersoes.h"

#include "platform/zFirebirdInstalacao.h"
#include "shared/zDialogos.h"
#include "shared/zUtilVersao.h"

namespace {

const QString ClienteFirebird = QString::fromLatin1(zFirebirdInstalacao::NomeClienteFirebird);

QString avisoVersao(const QString &_AArquivo, const QString &_AVersao, const QString &_AEsperada, const QString &_AGbak)
{
    return QStringLiteral("A versão do arquivo ") + _AArquivo + QStringLiteral(" é ") + _AVersao
           + QStringLiteral("\r\n") + QStringLiteral(" e esperava-se ") + _AEsperada
           + QStringLiteral(" que é a versão do arquivo ") + _AGbak + QStringLiteral(".\r\n\r\n")
           + QStringLiteral("Favor copiar a versão correta para o diretório do aplicativo.");
}

bool mesmaVersao(const QString &_AA, const QString &_AB) { return _AA.compare(_AB, Qt::CaseInsensitive) == 0; }

} // namespace

bool ConferirVersoes(const QString &_AGfix, const QString &_AGbak, QWidget *_APai)
{
    bool resultado = true;
    const QString &gbak = _AGbak;
    const QString &gfix = _AGfix;
    const QString vb = VersaoArquivo(gbak);
    const QString vf = VersaoArquivo(gfix);
    const QString vc = VersaoArquivo(ClienteFirebird);
    if (!mesmaVersao(vb, vf)) {
        const QString copia = ArquivoVersaoAproximada(vb, gfix);
        if (copia.isEmpty()) {
            zDialogos::Informar(avisoVersao(gfix, vf, vb, gbak), zDialogos::Tipo::Aviso, _APai);
            resultado = false;
        } else if (!mesmaVersao(VersaoArquivo(copia), vf)) {
            RenomearArqVerAproximada(gfix, copia, false);
        }
    }
    if (!mesmaVersao(vb, vc)) {
        const QString copia = ArquivoVersaoAproximada(vb, ClienteFirebird);
        if (copia.isEmpty()) {
            zDialogos::Informar(avisoVersao(ClienteFirebird, vc, vb, gbak), zDialogos::Tipo::Aviso, _APai);
            resultado = false;
        } else if (!mesmaVersao(VersaoArquivo(copia), vc)) {
            RenomearArqVerAproximada(ClienteFirebird, copia, false);
        }
    }
    return resultado;
}
