#include "backup/envio/zEtapaEnvio.h"
#include "backup/envio/zRetencaoFTP.h"
#include "backup/janela/zBackup_U.h"
#include "backup/retencao/zRetencao.h"
#include "shared/zDialogos.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>

void TzfrmBackup::AplicarRetencao(const TBackupFileLista &_AArquivos)
{
    // Numa execução com erro nada sai: o backup de hoje pode não ter ficado inteiro em lugar nenhum.
    const std::optional<int> dias = DiasManter(EditManterDias->text());
    if (!FErro.isEmpty() || !dias || *dias == 0 || FDirDestino.isEmpty())
        return;
    const QString registro = FDirDestino + NomeRegistroExecucao;
    const QString texto = QString::fromUtf8(LerRegistroExecucao(registro + QStringLiteral(".1")))
                          + QString::fromUtf8(LerRegistroExecucao(registro));
    const QStringList nomes = NomesDosArquivos(_AArquivos);
    const QList<TzAlvoRetencao> alvos =
        AlvosRetencao(LerHistoricoRetencao(texto, FNomeArquivo), FRegistro.Inicio.addDays(-*dias),
                      QSet<QString>(nomes.cbegin(), nomes.cend()));
    QStringList falhas;
    const auto falhou = [&](const QString &_ALinha) {
        FRegistro.Retencao.append(_ALinha);
        falhas.append(_ALinha);
    };
    QMap<QString, QStringList> noFtp;
    for (const TzAlvoRetencao &a : alvos) {
        if (EhLocalFTP(a.Local)) {
            noFtp[a.Local].append(a.Nome);
            continue;
        }
        Label7->setText(QStringLiteral("Apagando: ") + a.Local + a.Nome);
        Label7->repaint();
        bool apagou = false;
        if (const QString erro = ApagarGuardado(a.Local, a.Nome, &apagou); !erro.isEmpty())
            falhou(QStringLiteral("Não apagado: ") + a.Local + a.Nome + QStringLiteral(": ") + erro);
        else if (apagou)
            FRegistro.Retencao.append(QStringLiteral("Apagado: ") + a.Local + a.Nome);
    }

    // O FTP só com o envio ligado e no servidor do job: a senha é a dele.
    const TzParametrosFTP p = ParametrosFTP();
    for (auto i = noFtp.cbegin(); i != noFtp.cend() && CheckBoxCopiarServidor->isChecked(); ++i) {
        const std::optional<QString> pasta = PastaDoLocalFTP(i.key(), p.Host);
        if (!pasta)
            continue;
        Label7->setText(QStringLiteral("Apagando no FTP: ") + i.key());
        Label7->repaint();
        for (const TzApagadoFTP &r : ApagarNoFTP(p, *pasta, i.value())) {
            if (r.Apagado)
                FRegistro.Retencao.append(QStringLiteral("Apagado do FTP: ") + i.key() + r.Nome);
            else if (!r.Erro.isEmpty())
                falhou(QStringLiteral("Não apagado do FTP: ") + i.key() + r.Nome + QStringLiteral(": ") + r.Erro);
        }
    }
    if (!falhas.isEmpty())
        zDialogos::Informar(QStringLiteral("Backups antigos que não puderam ser apagados (o backup de hoje está "
                                           "completo):\r\n")
                                + falhas.join(QStringLiteral("\r\n")),
                            zDialogos::Tipo::Aviso, this);
}
