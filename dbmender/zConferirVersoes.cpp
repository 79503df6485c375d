/*
 * Brings gfix and the Firebird client into line with gbak's version, which serves as the reference
 * and is never replaced here. Each file is compared, then swapped for a matching copy if one is
 * found, and only a file without such a copy warns the user and fails the check.
 */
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
    const QString vb = VersaoArquivo(_AGbak);
    // O arquivo de outra versão dá lugar a uma cópia da versão do gbak; sem cópia, o aviso.
    const auto conferir = [&](const QString &_AArquivo) {
        const QString versao = VersaoArquivo(_AArquivo);
        if (mesmaVersao(vb, versao))
            return true;
        const QString copia = ArquivoVersaoAproximada(vb, _AArquivo);
        if (copia.isEmpty()) {
            zDialogos::Informar(avisoVersao(_AArquivo, versao, vb, _AGbak), zDialogos::Tipo::Aviso, _APai);
            return false;
        }
        // The copy found may report the same version as the file in place, since the lookup is
        // approximate. Swapping would then gain nothing, so the file is left alone and accepted.
        if (!mesmaVersao(VersaoArquivo(copia), versao))
            RenomearArqVerAproximada(_AArquivo, copia, false);
        return true;
    };
    // Both results are stored before being combined; a direct && would skip the client after a
    // gfix failure and hide its warning.
    const bool gfix = conferir(_AGfix);
    const bool cliente = conferir(ClienteFirebird); // também quando o gfix já falhou
    return gfix && cliente;
}
