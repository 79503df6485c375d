#include "backup/motor/zExecucaoBackup.h"

#include "backup/envio/zAvisoFalhaEmail.h"
#include "backup/envio/zEnvioFTP.h"
#include "backup/envio/zEnvioS3.h"
#include "backup/envio/zEtapaEnvio.h"
#include "backup/envio/zMimeEmail.h"
#include "backup/envio/zMonitoramento.h"
#include "backup/envio/zPastaFTP.h"
#include "backup/envio/zRetencaoFTP.h"
#include "backup/envio/zRetencaoS3.h"
#include "backup/execucao/zSha256Arquivo.h"
#include "backup/retencao/zRetencao.h"
#include "shared/zExcecao.h"
#include "shared/zUtilTexto.h"

#include <QDateTime>

#include <algorithm>
#include <cstdio>

void TzExecucaoBackup::EscreverNoStderr(const QString &_ATexto)
{
    std::fprintf(stderr, "%s\n", _ATexto.toUtf8().constData());
    std::fflush(stderr);
}

void TzExecucaoBackup::RegistrarExecucao(bool _AAvisarFalha)
{
    TzRegistroExecucao &registro = FResultado.Registro;
    const TzFalhasExecucao &falhas = FResultado.Falhas;
    const QString &dir = FResultado.DirDestino;
    const QStringList destinos = LinhasDoTexto(FJob.Destinos);
    int nomes = 0;
    // O arquivo do hash vai junto com o compactado e não conta como mais um.
    for (const auto &a : std::as_const(registro.Arquivos))
        nomes += a.Defeito.isEmpty() && !EhArquivoSha256(a.Nome) ? 1 : 0;
    for (int n = 0; n < destinos.size(); ++n) {
        TzRegistroExecucao::Destino d;
        d.Linha = n;
        d.Pasta = destinos.at(n);
        const QSet<QString> copiados = FResultado.CopiasConferidas.value(n);
        d.Copiados = int(std::count_if(copiados.cbegin(), copiados.cend(),
                                       [](const QString &_AN) { return !EhArquivoSha256(_AN); }));
        d.Pedidos = nomes;
        registro.Destinos.append(d);
    }
    registro.Fim = QDateTime::currentDateTime();
    registro.Erros = falhas.Texto();
    AtualizarGuardados();
    // Também sem pasta para o registro: o monitor alerta pela falta do aviso de sucesso.
    // Parada por um sinal, quem mandou parar espera pouco.
    registro.Monitoramento = AvisarMonitoramento(FJob.UrlMonitoramento, falhas.Vazia() && !registro.Cancelado,
                                                 _AAvisarFalha ? TempoAvisoMonitoramento : 3000);
    FResultado.RegistroGravado.clear();
    if (dir.isEmpty())
        return;

    if (_AAvisarFalha && !falhas.Vazia() && FJob.AvisarFalha) {
        TzParametrosEmail p;
        p.Host = FJob.HostEmail;
        p.Usuario = FJob.UsuarioEmail;
        p.Senha = FJob.SenhaEmail;
        p.Emails = FJob.Emails;
        const QString erro = EnviarAvisoFalha(
            p, AssuntoAvisoFalha(registro.Job, registro.Maquina),
            CorpoAvisoFalha(registro.Job, registro.Maquina, registro.Erros, TextoRegistroExecucao(registro)));
        registro.AvisoFalha = erro.isEmpty() ? QStringLiteral("enviado") : erro;
        if (!erro.isEmpty())
            EscreverNoStderr(erro);
    }
    if (const QString erro = GravarRegistroExecucao(dir, TextoRegistroExecucao(registro)); !erro.isEmpty())
        EscreverNoStderr(erro);
    else
        FResultado.RegistroGravado = dir + NomeRegistroExecucao;
}

void TzExecucaoBackup::AplicarRetencao(const TBackupFileLista &_AArquivos)
{
    TzRegistroExecucao &registro = FResultado.Registro;
    // Numa execução com falha nada sai: o backup de hoje pode não ter ficado inteiro em lugar nenhum.
    const std::optional<int> dias = DiasManter(FJob.ManterDias);
    if (!FResultado.Falhas.Vazia() || !dias || *dias == 0 || FPastasDestino.empty())
        return;
    QStringList falhas;
    const auto falhou = [&](const QString &_ALinha) {
        registro.Retencao.append(_ALinha);
        falhas.append(_ALinha);
    };
    const auto avisar = [&] {
        if (!falhas.isEmpty())
            FContexto.Informar(QStringLiteral("Backups antigos que não puderam ser apagados (o backup de hoje está "
                                              "completo):\r\n")
                                   + falhas.join(QStringLiteral("\r\n")),
                               zDialogos::Tipo::Aviso);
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
    const bool s3 = FJob.Protocolo == TzProtocoloEnvio::S3;
    const TzParametrosS3 ps3 = ParametrosS3();
    const QString pastaFtp = PastaFTPComBarras(FJob.PastaServidor);
    const QString localFtp = LocalFTP(p.Host, pastaFtp);
    const QString localS3 = LocalS3(ps3.Endpoint, ps3.BucketPrefixo);
    QSet<QString> locais(pastas.keyBegin(), pastas.keyEnd());
    if (FJob.CopiarServidor)
        locais.insert(s3 ? localS3 : localFtp);
    const QStringList nomes = NomesDosArquivos(_AArquivos);
    QStringList noFtp;
    QList<TzObjetoS3Guardado> noS3;
    for (const TzGuardado &a : AlvosRetencao(lidos.Guardados, registro.Inicio.addDays(-*dias),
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
        FContexto.Situacao(QStringLiteral("Apagando: ") + caminho);
        const TzResultadoApagar r = ApagarGuardado(pasta.Existente(), a);
        if (r.Situacao == TzApagamento::Apagado)
            registro.Retencao.append(QStringLiteral("Apagado: ") + caminho);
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
        FContexto.Situacao(QStringLiteral("Apagando no FTP: ") + localFtp);
        for (const TzApagadoFTP &r : ApagarNoFTP(p, pastaFtp, noFtp)) {
            if (r.Apagado)
                registro.Retencao.append(QStringLiteral("Apagado do FTP: ") + localFtp + r.Nome);
            else if (!r.Erro.isEmpty())
                falhou(QStringLiteral("Não apagado do FTP: ") + localFtp + r.Nome + QStringLiteral(": ") + r.Erro);
            if (r.Erro.isEmpty())
                FSaidosHoje.insert(localFtp + u'\n' + r.Nome);
        }
    }

    // No S3 só a versão que a execução enviou, e nunca uma ainda travada pelo Object Lock.
    if (!noS3.isEmpty()) {
        FContexto.Situacao(QStringLiteral("Apagando no S3: ") + localS3);
        for (const TzApagadoS3 &r : ApagarNoS3(ps3, noS3)) {
            const QString objeto = localS3 + r.Nome;
            switch (r.Situacao) {
            case TzApagamentoS3::Apagado:
                registro.Retencao.append(QStringLiteral("Apagado do S3: ") + objeto);
                break;
            case TzApagamentoS3::Travado:
                registro.Retencao.append(QStringLiteral("Mantido no S3 (imutável): ") + objeto + QStringLiteral(": ")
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

void TzExecucaoBackup::AtualizarGuardados()
{
    const TzRegistroExecucao &registro = FResultado.Registro;
    QList<TzGuardado> novos;
    // Na primeira pasta, o que está lá agora com o nome de um arquivo conferido: o que "Deletar
    // backup da primeira linha do destino" já tirou não fica registrado.
    if (!FPastasDestino.empty())
        for (const auto &a : registro.Arquivos)
            if (a.Defeito.isEmpty() && a.Tamanho >= 0)
                if (const auto g = GuardadoNaPasta(FPastasDestino.front().Existente(), registro.Inicio,
                                                   FPastasDestino.front().Pasta(), a.Nome))
                    novos.append(*g);
    novos += FGuardadosHoje;
    const QString localFtp = LocalFTP(registro.FtpServidor, registro.FtpPasta);
    for (const QString &nome : registro.EnviadosFtp)
        novos.append({registro.Inicio, localFtp, nome, {}, {}, -1, {}, {}});
    if (novos.isEmpty() && FSaidosHoje.isEmpty())
        return;
    // Um registro que não se lê é trocado: o que ele tinha fica no disco para sempre, nunca
    // apagado por engano.
    const TzLeituraGuardados lidos = LerGuardados(FIdentidadeJob);
    try {
        GravarGuardados(FIdentidadeJob, JuntarGuardados(lidos.Guardados, FSaidosHoje, novos));
    } catch (const std::exception &e) {
        const QString linha = QStringLiteral("Registro da retenção não gravado: ") + MensagemDaExcecao(e);
        FResultado.Registro.Retencao.append(linha);
        EscreverNoStderr(linha);
    }
}
