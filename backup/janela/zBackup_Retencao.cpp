#include "backup/envio/zEtapaEnvio.h"
#include "backup/envio/zPastaFTP.h"
#include "backup/envio/zRetencaoFTP.h"
#include "backup/envio/zRetencaoS3.h"
#include "backup/janela/zBackup_U.h"
#include "backup/retencao/zRetencao.h"
#include "shared/zDialogos.h"
#include "shared/zExcecao.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include <cstdio>

namespace {

// O lugar do envio como o job o nomeia hoje.
QString LocalFTPDoJob(const TzParametrosFTP &_AParametros, const QString &_APasta)
{
    return LocalFTP(_AParametros.Host, PastaFTPComBarras(_APasta));
}

} // namespace

void TzfrmBackup::AplicarRetencao(const TBackupFileLista &_AArquivos)
{
    // Numa execução com erro nada sai: o backup de hoje pode não ter ficado inteiro em lugar nenhum.
    const std::optional<int> dias = DiasManter(EditManterDias->text());
    if (!FFalhas.Vazia() || !dias || *dias == 0 || FPastasDestino.empty())
        return;
    QStringList falhas;
    const auto falhou = [&](const QString &_ALinha) {
        FRegistro.Retencao.append(_ALinha);
        falhas.append(_ALinha);
    };
    const auto avisar = [&] {
        if (!falhas.isEmpty())
            zDialogos::Informar(QStringLiteral("Backups antigos que não puderam ser apagados (o backup de hoje está "
                                               "completo):\r\n")
                                    + falhas.join(QStringLiteral("\r\n")),
                                zDialogos::Tipo::Aviso, this);
    };
    const TzLeituraGuardados lidos = LerGuardados(FIdentidadeJob);
    if (!lidos.Erro.isEmpty()) {
        falhou(QStringLiteral("Retenção não aplicada: ") + lidos.Erro);
        return avisar();
    }

    // Só os lugares que o job nomeia hoje: as pastas abertas nesta execução e a pasta do envio.
    QHash<QString, const TzPastaDestino *> pastas;
    for (const TzPastaDestino &p : FPastasDestino)
        pastas.insert(p.Pasta(), &p);
    const TzParametrosFTP p = ParametrosFTP();
    const bool comFtp = CheckBoxCopiarServidor->isChecked();
    const bool s3 = UsaS3();
    const TzParametrosS3 ps3 = ParametrosS3();
    const QString localFtp = LocalFTPDoJob(p, EditDiretorio->text());
    const QString localS3 = LocalS3(ps3.Endpoint, ps3.BucketPrefixo);
    QSet<QString> locais(pastas.keyBegin(), pastas.keyEnd());
    if (comFtp)
        locais.insert(s3 ? localS3 : localFtp);
    const QStringList nomes = NomesDosArquivos(_AArquivos);
    QStringList noFtp;
    QList<TzObjetoS3Guardado> noS3;
    for (const TzGuardado &a : AlvosRetencao(lidos.Guardados, FRegistro.Inicio.addDays(-*dias),
                                             QSet<QString>(nomes.cbegin(), nomes.cend()), locais)) {
        if (EhLocalFTP(a.Local)) {
            noFtp.append(a.Nome);
            continue;
        }
        if (EhLocalS3(a.Local)) {
            noS3.append({a.Nome, a.Versao, a.ETag, a.Tamanho});
            continue;
        }
        const TzPastaDestino &pasta = *pastas.value(a.Local);
        const QString caminho = a.Local + a.Nome;
        // Uma pasta que não existe mais (disco desmontado) fica para a próxima; recusada, é dito.
        if (pasta.Existente() < 0) {
            if (pasta.Recusada())
                falhou(QStringLiteral("Não apagado: ") + caminho + QStringLiteral(": ") + pasta.Erro());
            continue;
        }
        Label7->setText(QStringLiteral("Apagando: ") + caminho);
        Label7->repaint();
        const TzResultadoApagar r = ApagarGuardado(pasta.Existente(), a);
        if (r.Situacao == TzApagamento::Apagado)
            FRegistro.Retencao.append(QStringLiteral("Apagado: ") + caminho);
        else if (r.Situacao == TzApagamento::Trocado)
            falhou(QStringLiteral("Não apagado: ") + caminho + QStringLiteral(": ") + r.Motivo
                   + QStringLiteral("; deixado no lugar e esquecido"));
        else if (r.Situacao == TzApagamento::Falha)
            falhou(QStringLiteral("Não apagado: ") + caminho + QStringLiteral(": ") + r.Motivo);
        // O que saiu, sumiu ou já não é nosso deixa o registro; uma falha fica para a próxima.
        if (r.Situacao != TzApagamento::Falha)
            FSaidosHoje.insert(a.Chave());
    }

    // O FTP no servidor e na pasta do job: a senha é a dele.
    if (!noFtp.isEmpty()) {
        Label7->setText(QStringLiteral("Apagando no FTP: ") + localFtp);
        Label7->repaint();
        for (const TzApagadoFTP &r : ApagarNoFTP(p, PastaFTPComBarras(EditDiretorio->text()), noFtp)) {
            if (r.Apagado)
                FRegistro.Retencao.append(QStringLiteral("Apagado do FTP: ") + localFtp + r.Nome);
            else if (!r.Erro.isEmpty())
                falhou(QStringLiteral("Não apagado do FTP: ") + localFtp + r.Nome + QStringLiteral(": ") + r.Erro);
            if (r.Erro.isEmpty())
                FSaidosHoje.insert(localFtp + u'\n' + r.Nome);
        }
    }

    // No S3 só a versão que a execução enviou, e nunca uma ainda travada pelo Object Lock.
    if (!noS3.isEmpty()) {
        Label7->setText(QStringLiteral("Apagando no S3: ") + localS3);
        Label7->repaint();
        for (const TzApagadoS3 &r : ApagarNoS3(ps3, noS3)) {
            const QString objeto = localS3 + r.Nome;
            switch (r.Situacao) {
            case TzApagamentoS3::Apagado:
                FRegistro.Retencao.append(QStringLiteral("Apagado do S3: ") + objeto);
                break;
            case TzApagamentoS3::Travado:
                FRegistro.Retencao.append(QStringLiteral("Mantido no S3 (imutável): ") + objeto + QStringLiteral(": ")
                                          + r.Motivo);
                break;
            case TzApagamentoS3::Trocado:
                falhou(QStringLiteral("Não apagado do S3: ") + objeto + QStringLiteral(": ") + r.Motivo
                       + QStringLiteral("; deixado no lugar e esquecido"));
                break;
            case TzApagamentoS3::Falha:
                falhou(QStringLiteral("Não apagado do S3: ") + objeto + QStringLiteral(": ") + r.Motivo);
                break;
            case TzApagamentoS3::Ausente:
                break;
            }
            // Travado fica no registro para uma execução depois da data; uma falha, para a próxima.
            if (r.Situacao != TzApagamentoS3::Falha && r.Situacao != TzApagamentoS3::Travado)
                FSaidosHoje.insert(localS3 + u'\n' + r.Nome);
        }
    }
    avisar();
}

void TzfrmBackup::AtualizarGuardados()
{
    QList<TzGuardado> novos;
    // Na primeira pasta, o que está lá agora com o nome de um arquivo conferido: o que "Deletar
    // backup da primeira linha do destino" já tirou não fica registrado.
    if (!FPastasDestino.empty())
        for (const auto &a : std::as_const(FRegistro.Arquivos))
            if (a.Defeito.isEmpty() && a.Tamanho >= 0)
                if (const auto g = GuardadoNaPasta(FPastasDestino.front().Existente(), FRegistro.Inicio,
                                                   FPastasDestino.front().Pasta(), a.Nome))
                    novos.append(*g);
    novos += FGuardadosHoje;
    const QString localFtp = LocalFTP(FRegistro.FtpServidor, FRegistro.FtpPasta);
    for (const QString &nome : std::as_const(FRegistro.EnviadosFtp))
        novos.append({FRegistro.Inicio, localFtp, nome, {}, {}, -1, {}, {}});
    if (novos.isEmpty() && FSaidosHoje.isEmpty())
        return;
    // Um registro que não se lê é trocado: o que ele tinha fica no disco para sempre, nunca
    // apagado por engano.
    const TzLeituraGuardados lidos = LerGuardados(FIdentidadeJob);
    try {
        GravarGuardados(FIdentidadeJob, JuntarGuardados(lidos.Guardados, FSaidosHoje, novos));
    } catch (const std::exception &e) {
        const QString linha = QStringLiteral("Registro da retenção não gravado: ") + MensagemDaExcecao(e);
        FRegistro.Retencao.append(linha);
        std::fprintf(stderr, "%s\n", linha.toUtf8().constData());
        std::fflush(stderr);
    }
}
