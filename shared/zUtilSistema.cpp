/*
 * Passes file-type registration, help pages and sleep requests on to the platform classes. In the
 * first two, a std::exception from below leaves as an EzErro with text for the user; the sleep
 * request has no such conversion and reports nothing back.
 */
#include "shared/zUtilSistema.h"

#include "platform/zCaminhos.h"
#include "platform/zDesktop.h"
#include "platform/zEnergia.h"
#include "shared/zDialogos.h"
#include "shared/zExcecao.h"

#include <stdexcept>

void RegistrarExtensao(const QString &_AIcone, const QString &_ANomeTipo, const QString &_APrograma,
                       const QString &_AExtensao, const QString &_AParametrosImpressao)
{
    try {
        zDesktop::RegistrarTipoArquivo({_AIcone, _ANomeTipo, _APrograma, _AExtensao, _AParametrosImpressao});
    } catch (const std::exception &e) {
        throw EzErro(QStringLiteral("Não foi possível criar o registro da extensão ") + _AExtensao
                     + QStringLiteral("! ")
                     + QStringLiteral("Verifique os direitos de usuário do Sistema Operacional.\r\n")
                     + QStringLiteral("Msg Original: ") + MensagemDaExcecao(e));
    }
}

void AbrirAjuda(const QString &_ATopico)
{
    try {
        // Errors can arrive by two routes: through this callback, which shows them in a dialog, or
        // as an exception, which the catch below passes to the caller.
        zDesktop::AbrirPaginaAjuda(zCaminhos::DirPrograma() + QStringLiteral("ajuda/"), _ATopico,
                                   [](const QString &_AErro) { zDialogos::MostrarErro(_AErro); });
    } catch (const std::exception &e) {
        throw EzErro(MensagemDaExcecao(e));
    }
}

void Hibernar(bool _ASuspender)
{
    // Sem permissão ou sem logind: nada, e nenhuma mensagem.
    zEnergia::PedirRepouso(_ASuspender);
}
