#include "backup/janela/zBackup_U.h"

#include "backup/envio/zMonitoramento.h"
#include "backup/execucao/zConferenciaCampos.h"
#include "backup/execucao/zFimExecucao.h"
#include "backup/retencao/zRetencao.h"
#include "shared/zDialogos.h"

#include <QCheckBox>
#include <QLineEdit>

#include <functional>
#include <vector>

namespace {

using TzConferencia = std::function<std::optional<QString>(const QString &)>;

std::optional<QString> ProblemaDivisaoAnexo(const QString &_AValor)
{
    // Um "10M" mandaria o arquivo inteiro numa mensagem só, recusada pelo servidor de madrugada.
    return ProblemaInteiroNaoNegativo(QStringLiteral("Dividir Anexo (b)"), _AValor,
                                      QStringLiteral("Informe o tamanho de cada parte em bytes (só dígitos); vazio ou "
                                                     "0 manda o arquivo inteiro."));
}

std::optional<QString> ProblemaImutavelDias(const QString &_AValor)
{
    return ProblemaInteiroNaoNegativo(QStringLiteral("Imutável por (dias)"), _AValor,
                                      QStringLiteral("Informe um número inteiro de dias; vazio ou 0 desliga o Object "
                                                     "Lock."));
}

// Os campos que se conferem sozinhos, pelo valor: no começo da execução e ao sair deles.
std::vector<std::pair<QLineEdit *, TzConferencia>> CamposConferidos(const TzfrmBackup &_AJanela)
{
    return {{_AJanela.EditManterDias, &ProblemaManterDias},
            {_AJanela.EditImutavelDias, &ProblemaImutavelDias},
            {_AJanela.EditDivdirAnexo, &ProblemaDivisaoAnexo},
            {_AJanela.EditUrlMonitoramento, &ProblemaUrlMonitoramento}};
}

} // namespace

QStringList TzfrmBackup::ProblemasDosCampos(bool _AParaExecutar) const
{
    QStringList r;
    for (const auto &[campo, conferir] : CamposConferidos(*this))
        if (const auto problema = conferir(campo->text()))
            r << *problema;
    if (!_AParaExecutar)
        return r;
    for (const auto &problema :
         {ProblemaServidorVazio(CheckBoxCopiarServidor->isChecked(), CheckBoxCopiarServidor->text(),
                                UsaS3() ? QStringLiteral("Endpoint") : QStringLiteral("Host (Nome ou IP)"),
                                EditHost->text()),
          ProblemaServidorVazio(CheckBoxEnviarEmail->isChecked(), CheckBoxEnviarEmail->text(),
                                QStringLiteral("Host (Nome ou IP)"), EditEmailHost->text())})
        if (problema)
            r << *problema;
    return r;
}

void TzfrmBackup::ExigirCamposValidos(bool _AParaExecutar) const
{
    if (const QStringList problemas = ProblemasDosCampos(_AParaExecutar); !problemas.isEmpty())
        throw EzJobInvalido(problemas.join(QStringLiteral("\r\n")));
}

void TzfrmBackup::ConferirCampoAoSair(QLineEdit *_ACampo)
{
    // A caixa tira o foco do campo: sem a trava, o aviso se repetiria.
    if (FConferindoCampo || FModoAutomatico)
        return;
    for (const auto &[campo, conferir] : CamposConferidos(*this)) {
        if (campo != _ACampo)
            continue;
        if (const auto problema = conferir(campo->text())) {
            FConferindoCampo = true;
            zDialogos::Informar(*problema, zDialogos::Tipo::Aviso, this);
            FConferindoCampo = false;
        }
    }
}

void TzfrmBackup::LigarConferenciaCampos()
{
    for (const auto &par : CamposConferidos(*this)) {
        QLineEdit *campo = par.first;
        connect(campo, &QLineEdit::editingFinished, this, [this, campo] { ConferirCampoAoSair(campo); });
    }
}
