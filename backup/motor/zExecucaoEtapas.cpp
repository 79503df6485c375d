/*
 * Carries out the separate steps of a backup job: Firebird backup, command lines, archive naming,
 * compression, copies to the destination folders, and delivery by FTP, S3 or e-mail. Most steps
 * fill a context from FJob, attach callbacks that write to FResultado, and hand the work to a
 * function that runs the step. Order matters because steps share state: the Firebird step leaves
 * times and verification lines for RegistrarBases and compressed blocks for CompactarZip, whose
 * hashes EnviarFTP passes on. What reaches a server is noted by callback, and the retention code
 * later works from those notes.
 */
#include "backup/motor/zExecucaoBackup.h"

#include "backup/compactacao/zEtapa7Zip.h"
#include "backup/compactacao/zEtapaZip.h"
#include "backup/compactacao/zLocalizar7Zip.h"
#include "backup/compactacao/zPreCompressaoFbk.h"
#include "backup/envio/zEtapaEnvio.h"
#include "backup/envio/zRetencaoS3.h"
#include "backup/execucao/zCopiaDestinos.h"
#include "backup/execucao/zLinhaComando.h"
#include "backup/execucao/zLocalBackup.h"
#include "backup/execucao/zMascaraDataHora.h"
#include "backup/execucao/zMontarArquivos.h"
#include "backup/firebird/zAlinharFerramentasFirebird.h"
#include "backup/firebird/zBackupAviso.h"
#include "backup/firebird/zBackupGbakComandos.h"
#include "backup/firebird/zEtapaFirebird.h"
#include "backup/retencao/zRetencao.h"
#include "platform/zCaminhos.h"
#include "platform/zConfiguracoes.h"
#include "platform/zFirebirdInstalacao.h"
#include "shared/zUtilArquivos.h"
#include "shared/zUtilConfig.h"
#include "shared/zUtilMini.h"
#include "shared/zUtilProcesso.h"
#include "shared/zUtilTexto.h"
#include "shared/zUtilVersao.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace {

TzConexaoGbak ConexaoDaBase(const TzBaseJob &_ABase)
{
    // Values are matched by position, so this order has to follow TzConexaoGbak. The password is
    // included here, unlike in TextoBase.
    return {_ABase.Servidor, _ABase.Porta, _ABase.Base, _ABase.Usuario, _ABase.Senha};
}

// A conexão como o registro e o e-mail a mostram: sem a senha.
QString TextoBase(const TzBaseJob &_ABase)
{
    // The empty last argument stands where the password would go, so the text built for the record
    // and the e-mail cannot contain it.
    return TextoConexao(_ABase.Servidor, _ABase.Porta, _ABase.Base, _ABase.Usuario, QString());
}

// O texto de várias linhas do job com CR LF entre as linhas.
QString ComCrLf(QString _ATexto) { return _ATexto.replace(QLatin1Char('\n'), QStringLiteral("\r\n")); }

} // namespace

void TzExecucaoBackup::GravarAviso(const QString &_ATitulo, const QString &_ATexto)
{
    // A job with no base has nowhere to store the notice, and constFirst() needs a non-empty list.
    if (FJob.Bases.isEmpty())
        return;
    const TzConexaoGbak conexao = ConexaoDaBase(FJob.Bases.constFirst());
    // The login comes from the resolved credentials, which also take the default administrator
    // password into account, not straight from the job's fields.
    const TzCredenciaisGbak c = CredenciaisGbak(conexao, zConfiguracoes::SenhaAdministradorPadrao());
    TzBackupAviso::GravarErro(conexao.Servidor, conexao.Porta, conexao.Base, c.Usuario, c.Senha, _ATitulo, _ATexto);
}

QStringList TzExecucaoBackup::BackupFirebird()
{
    TzContextoFirebird c;
    c.Etapa = ContextoEtapa(TzEtapaFalha::Firebird);
    for (const TzBaseJob &b : std::as_const(FJob.Bases))
        c.Bases.append(ConexaoDaBase(b));
    c.Restore = FJob.Restore;
    c.SenhaPadrao = zConfiguracoes::SenhaAdministradorPadrao();
    // Goes through GravarAviso, so a notice about any base is written to the first one.
    c.GravarAviso = [this](const QString &_ATitulo, const QString &_ATexto) { GravarAviso(_ATitulo, _ATexto); };
    c.Pausado = [] { return ConfigGlobal().MalveroBakcupPausado(); };
    c.MostrarPausa = MostrarMensagem;
    // Times are appended in the order the calls arrive and RegistrarBases reads them by position,
    // so the pairing holds only with one call per base, in job order.
    c.TempoGbak = [this](qint64 _AMs) { FTemposGbak.append(_AMs); };
    c.Verificar = FJob.Verificar;
    // Keyed by the base's position. A base without a report gets no entry, which RegistrarBases
    // turns into the "não verificado" text.
    c.Verificado = [this](qsizetype _ABase, const TzRelatorioVerificacao &_ARelatorio) {
        FVerificacoes.insert(_ABase, ResumoVerificacao(_ARelatorio));
    };
    // O zip próprio copia o que foi comprimido enquanto o gbak gravava; o 7-Zip não.
    FPreCompressao.reset();
    // The reset above destroys any earlier object before a new one is built, which assignment
    // alone would not do, and leaves the pointer null for 7-Zip. The member keeps ownership: the
    // observer is a raw pointer, and the object must survive this call until CompactarZip uses it.
    if (!FJob.Usar7Zip) {
        FPreCompressao = std::make_unique<TzPreCompressaoFbk>(c.Etapa.DirDestino + QStringLiteral("Firebird/"),
                                                              zConfiguracoes::ThreadsZip());
        c.Observador = FPreCompressao.get();
    }

    AlinharFerramentasFirebird(VersaoArquivo(QLatin1String(zFirebirdInstalacao::NomeClienteFirebird)),
                               zCaminhos::DirPrograma(), zFirebirdInstalacao::DiretorioInstanciaFirebird());
    return ExecutarEtapaFirebird(c);
}

void TzExecucaoBackup::RegistrarBases(const QStringList &_AArquivosFirebird)
{
    // Stops at the shorter list: with three bases and two files, only two entries are recorded.
    for (qsizetype i = 0; i < FJob.Bases.size() && i < _AArquivosFirebird.size(); ++i) {
        TzRegistroExecucao::Base b;
        b.Conexao = TextoBase(FJob.Bases.at(i));
        const QFileInfo f(_AArquivosFirebird.at(i));
        // -1 marks a file that is not there, so that it differs from an existing file of 0 bytes.
        b.Tamanho = f.isFile() ? f.size() : -1;
        // value() gives 0 when no time was recorded at this position.
        b.Milissegundos = FTemposGbak.value(i);
        if (FJob.Verificar)
            b.Verificacao = FVerificacoes.value(i, QStringLiteral("não verificado: o backup não foi feito"));
        FResultado.Registro.Bases.append(b);
    }
}

void TzExecucaoBackup::ExecutarLinhasComando()
{
    const QStringList linhas = LinhasDoTexto(FJob.LinhasComando);
    // Blank lines are skipped but still counted: for "a", "", "b", the last one runs as number 2,
    // so a failure points to its place in the field, counting from 0.
    for (int n = 0; n < linhas.size(); ++n)
        if (!linhas.at(n).isEmpty())
            ExecutarLinha(linhas.at(n), n);
}

void TzExecucaoBackup::ExecutarLinha(const QString &_ALinha, int _ANumero)
{
    const TzLinhaComando c = InterpretarLinhaComando(_ALinha, QDir::currentPath());
    // O que a linha preparava (um serviço parado, arquivos copiados) não aconteceu: é uma falha
    // da execução como as outras.
    if (c.Arquivo.isEmpty() || !QFileInfo(c.Arquivo).isFile()) {
        FResultado.Falhas.Adicionar(
            {TzEtapaFalha::LinhaComando, _ANumero, _ALinha, QStringLiteral("programa não encontrado")});
        return;
    }
    TzOpcoesProcesso opcoes;
    opcoes.pasta = c.Pasta;
    // Ninguém vê o filho para lhe digitar algo: a entrada fica fechada.
    opcoes.entrada = QByteArray();
    // Nada atende até o fim do filho.
    QString saida;
    const int status = ExecutarProgramaSaida(
        c.Programa, c.Argumentos,
        [this, &saida](const QString &_ALinhaSaida, bool &) {
            // Output is kept twice: FResultado.Saida gathers that of all the lines, while saida
            // holds only this one's, for the text of its failure.
            AdicionarItemLista(FResultado.Saida, _ALinhaSaida, QStringLiteral("\r\n"));
            AdicionarItemLista(saida, _ALinhaSaida, QStringLiteral("\r\n"));
        },
        opcoes);
    // errno is read straight after the program returns; another call placed in between could
    // overwrite it.
    if (std::optional<TzFalhaExecucao> falha = FalhaLinhaComando(_ALinha, _ANumero, status, errno, saida))
        FResultado.Falhas.Adicionar(std::move(*falha));
}

QString TzExecucaoBackup::NomePorMascara()
{
    const TzFormatoLocal formato = FormatoDoLocal(LocalDoBackup());
    // Read once, so the fallback below uses the same instant as the refused mask.
    const QDateTime agora = QDateTime::currentDateTime();
    const QString mascara = FJob.Mascara;
    if (const std::optional<QString> carimbo = CarimboPorMascara(mascara, agora, formato))
        return *carimbo;
    // A refused mask does not stop the backup: the field is marked, the caller is told the new
    // value, and the name comes from MascaraPadrao.
    FJob.Mascara = QStringLiteral("Mascara inválida: ") + mascara;
    FContexto.ValorAcertado(zChavesJob::Mascara, FJob.Mascara);
    return FormatarDataHora(MascaraPadrao, agora, formato);
}

QString TzExecucaoBackup::ExtensaoArquivo() const { return ExtensaoPara(FJob.Usar7Zip); }

void TzExecucaoBackup::MontarArquivosBackup(TBackupFileLista &_AArquivos)
{
    // Must come first, since it supplies the FileBackup names the loop below reads. NomePorMascara
    // is called once, so the archives share one timestamp.
    MontarArquivos(_AArquivos, LinhasDoTexto(FJob.Origens), NomePorMascara(), ExtensaoArquivo());
    // Um arquivo de mesmo nome de uma execução anterior fica até o novo tomar o lugar dele (os
    // compactadores gravam num nome temporário e renomeiam): uma execução que falha não apaga o
    // backup que havia. O inode dele diz depois, na conferência, que ele não é o de hoje.
    FAnteriores.clear();
    // Only names already present on disk enter the map, so this has to run before compression
    // creates the new files.
    for (const auto &arquivo : _AArquivos)
        for (const QString &nome : arquivo->FileBackup)
            if (const auto a = zArquivoSeguro::ArquivoNoCaminho(FResultado.DirDestino + nome))
                FAnteriores.insert(nome, {quint64(a->Dispositivo), quint64(a->Inode)});
}

void TzExecucaoBackup::Compactar(const TBackupFileLista &_AArquivos)
{
    // The same flag decides the file extension and whether BackupFirebird prepares compressed
    // blocks, so it must not change between those steps.
    if (FJob.Usar7Zip)
        Compactar7Zip(_AArquivos);
    else
        CompactarZip(_AArquivos);
}

void TzExecucaoBackup::CompactarZip(const TBackupFileLista &_AArquivos)
{
    TzContextoZip c;
    c.Etapa = ContextoEtapa(TzEtapaFalha::Zip);
    c.Etapa.EmCurso = &FEmCurso.Zip;
    c.Exclusoes = FJob.Exclusoes;
    // Null when the step runs without a previous BackupFirebird.
    c.PreCompressao = FPreCompressao.get();
    FResultado.Sha256 = ExecutarEtapaZip(c, _AArquivos);
    // The count has to be taken before the reset below destroys the object.
    if (FPreCompressao)
        FResultado.BlocosCopiadosDoGbak += FPreCompressao->BlocosCopiados();
    // Os spools não servem a mais nada.
    FPreCompressao.reset();
}

QString Localizar7ZipDoBackup()
{
    return Escolher7Zip(Candidatos7Zip(PastaProgramFiles(), {}, zCaminhos::DirPrograma()));
}

bool TzExecucaoBackup::Localizar7Zip()
{
    // The path is kept even when the result is false, so Programa7Zip() can still name it.
    // Compactar7Zip uses this field without searching again.
    FFile7Zip = Localizar7ZipDoBackup();
    return QFileInfo(FFile7Zip).isFile();
}

void TzExecucaoBackup::Compactar7Zip(const TBackupFileLista &_AArquivos)
{
    TzContexto7Zip c;
    c.Etapa = ContextoEtapa(TzEtapaFalha::SeteZip);
    c.Etapa.EmCurso = &FEmCurso.SeteZip;
    // Cancellation is wired through this flag, which CanceladoNo7Zip() also reports; CompactarZip
    // passes none.
    c.Etapa.Cancelado = &FCancel7Zip;
    // Drops what the command lines printed, leaving only the 7-Zip output.
    FResultado.Saida.clear();
    c.Etapa.RegistrarLinha = [this](const QString &_ALinha) {
        AdicionarItemLista(FResultado.Saida, _ALinha, QStringLiteral("\r\n"));
    };
    c.Programa = FFile7Zip;
    c.Senha = FJob.SenhaZip;
    c.Exclusoes = LinhasDoTexto(FJob.Exclusoes);
    c.MemoriaMiB = zConfiguracoes::Memoria7Zip();
    c.Threads = zConfiguracoes::ThreadsZip();
    ExecutarEtapa7Zip(c, _AArquivos);
}

void TzExecucaoBackup::CopiarDestinos(const TBackupFileLista &_AArquivos)
{
    // Chamada fora de uma execução (que as abre no começo), a etapa abre as pastas agora.
    AbrirPastasDestino();
    // Folder 0 is the source of the copies, so the loop starts at 1: three folders give copies 1
    // and 2. With one folder or none the body never runs, and front() is not reached on an empty
    // vector.
    for (int n = 1; n < int(FPastasDestino.size()); ++n)
        CopiarParaDestino(_AArquivos, FPastasDestino.front(), n, FPastasDestino.at(n), FResultado.Falhas,
                          [this, n](const QString &_ANome, const zArquivoSeguro::TzGravado &_AGravado) {
                              CopiaConferida(n, _ANome, _AGravado);
                          });
}

TzParametrosFTP TzExecucaoBackup::ParametrosFTP() const
{
    // Connection data only. EnviarFTP adds the folder, temporary list and hashes, while
    // AplicarRetencao passes the folder separately.
    TzParametrosFTP p;
    p.Host = FJob.HostServidor;
    p.Passivo = FJob.ModoPassivo;
    p.Usuario = FJob.UsuarioServidor;
    p.Senha = FJob.SenhaServidor;
    p.Protocolo = FJob.Protocolo;
    return p;
}

TzParametrosS3 TzExecucaoBackup::ParametrosS3() const
{
    TzParametrosS3 p;
    // The job's server fields are reused for S3: host as endpoint, folder as bucket and prefix,
    // user as access key. EnviarS3 and AplicarRetencao both build the location from these trimmed
    // values, so the texts match.
    p.Endpoint = FJob.HostServidor.trimmed();
    p.BucketPrefixo = FJob.PastaServidor.trimmed();
    p.ChaveAcesso = FJob.UsuarioServidor.trimmed();
    // Not trimmed, unlike its neighbours, as a space could belong to the secret.
    p.Segredo = FJob.SenhaServidor;
    p.Regiao = FJob.Regiao.trimmed();
    p.EnderecoNoCaminho = FJob.S3Caminho;
    // Conferido antes da execução (ProblemasDoJob): aqui vazio é 0.
    p.ImutavelDias = FJob.ImutavelDias.trimmed().toInt();
    p.ArquivoPendentes = ArquivoEnviosS3(FIdentidadeJob);
    return p;
}

TzContextoEtapa TzExecucaoBackup::ContextoEnvio(TzEtapaFalha _AEtapa)
{
    TzContextoEtapa c = ContextoEtapa(_AEtapa);
    // S3 shares this flag, so EmFTP() is also true during an S3 upload.
    c.EmCurso = &FEmCurso.FTP;
    return c;
}

void TzExecucaoBackup::ChegouAoServidor(const QString &_ANome, QStringList &_AEnviados)
{
    // A set, so a repeated name counts once here, while the counter and the list grow on each
    // call.
    FResultado.Chegaram.insert(_ANome);
    ++FEnviadosFTP;
    _AEnviados.append(_ANome);
}

void TzExecucaoBackup::EnviarFTP(const TBackupFileLista &_AArquivos)
{
    TzRegistroExecucao &r = FResultado.Registro;
    TzContextoFTP c;
    c.Etapa = ContextoEnvio(TzEtapaFalha::FTP);
    c.Parametros = ParametrosFTP();
    c.Parametros.Pasta = FJob.PastaServidor;
    c.Parametros.ArquivoTemporarios = ArquivoTemporariosServidor(FIdentidadeJob);
    c.Parametros.Sha256 = FResultado.Sha256;
    r.FtpServidor = c.Parametros.Host;
    // The folder as sent replaces the job's own and goes to the record, from which
    // AtualizarGuardados builds the FTP location that retention later looks up.
    c.PastaComBarras = [this, &r](const QString &_APasta) {
        FJob.PastaServidor = _APasta;
        FContexto.ValorAcertado(zChavesJob::PastaServidor, _APasta);
        r.FtpPasta = _APasta;
    };
    c.Enviado = [this, &r](const QString &_ANome) { ChegouAoServidor(_ANome, r.EnviadosFtp); };
    c.TemporarioApagado = [&r](const QString &_ATexto) { r.Avisos.append(_ATexto); };
    ExecutarEtapaFTP(c, _AArquivos);
}

void TzExecucaoBackup::EnviarS3(const TBackupFileLista &_AArquivos)
{
    TzRegistroExecucao &r = FResultado.Registro;
    TzContextoS3 c;
    c.Etapa = ContextoEnvio(TzEtapaFalha::S3);
    c.Parametros = ParametrosS3();
    r.FtpServidor = c.Parametros.Endpoint;
    r.FtpPasta = c.Parametros.BucketPrefixo;
    const QString local = LocalS3(c.Parametros.Endpoint, c.Parametros.BucketPrefixo);
    // A versão e a ETag registradas: a retenção só apaga o objeto que esta execução enviou.
    c.Enviado = [this, &r, local](const TzEnviadoS3 &_AObjeto) {
        ChegouAoServidor(_AObjeto.Nome, r.EnviadosS3);
        // Recorded at once because the version and ETag are known only here; FTP files are added
        // later from EnviadosFtp. The start time is what retention compares with the number of
        // days to keep.
        FGuardadosHoje.append({FResultado.Registro.Inicio,
                               local,
                               _AObjeto.Nome,
                               {},
                               {},
                               _AObjeto.Tamanho,
                               _AObjeto.Versao,
                               _AObjeto.ETag});
    };
    ExecutarEtapaS3(c, _AArquivos);
}

void TzExecucaoBackup::EnviarEmail(const TBackupFileLista &_AArquivos)
{
    TzContextoEmail c;
    c.Etapa = ContextoEtapa(TzEtapaFalha::Email);
    c.Parametros.Host = FJob.HostEmail;
    c.Parametros.Usuario = FJob.UsuarioEmail;
    c.Parametros.Senha = FJob.SenhaEmail;
    c.Parametros.Emails = FJob.Emails;
    c.Parametros.DividirAnexo = FJob.DividirAnexo;
    c.Parametros.Programa = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    // As conexões vão no corpo sem a senha.
    for (const TzBaseJob &b : std::as_const(FJob.Bases))
        c.Conexoes.append(TextoBase(b));
    // ComCrLf turns "a\nb" into "a\r\nb". It expects bare line feeds: an existing CR LF would gain
    // a second CR.
    c.Pastas = ComCrLf(FJob.Origens);
    c.Exclusoes = ComCrLf(FJob.Exclusoes);
    c.Destinos = ComCrLf(FJob.Destinos);
    ExecutarEtapaEmail(c, _AArquivos);
}
