/*
 * Carries a backup job through its stages: Firebird backups, command lines, compression,
 * verification, copies to the destinations, uploads and e-mail, then cleanup, retention and the
 * record. Executar drives it, calling Etapas for the work and Fechar for the closing. The stages
 * share FResultado, where failures pile up without stopping the run, while an exception ends it.
 * FAndamento follows the current stage so that Interrompida can tell where a signal arrived.
 */
#include "backup/motor/zExecucaoBackup.h"

#include "backup/compactacao/zLog7Zip.h"
#include "backup/compactacao/zPreCompressaoFbk.h"
#include "backup/envio/zAvisosRede.h"
#include "backup/envio/zEnvioFTP.h"
#include "backup/envio/zEnvioS3.h"
#include "backup/envio/zEtapaEnvio.h"
#include "backup/envio/zMimeEmail.h"
#include "backup/execucao/zConferenciaJob.h"
#include "backup/execucao/zConferenciaOrigens.h"
#include "backup/execucao/zCopiaDestinos.h"
#include "backup/execucao/zDestinosExecucao.h"
#include "backup/execucao/zFimSilencioso.h"
#include "backup/execucao/zLocalBackup.h"
#include "backup/execucao/zResumoBackup.h"
#include "backup/execucao/zSha256Arquivo.h"
#include "backup/motor/zCamposJob.h"
#include "platform/zCaminhos.h"
#include "platform/zSinaisFim.h"
#include "shared/zDevolucao.h"
#include "shared/zExcecao.h"
#include "shared/zUtilMini.h"
#include "shared/zUtilTexto.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace {

const QString SeparadorLinhas = QStringLiteral("\r\n");

// O texto com as linhas trocadas; a quebra do fim, quando havia, fica. Nada muda quando as
// linhas são as mesmas.
QString TextoComLinhas(const QString &_ATexto, const QStringList &_AAntes, const QStringList &_ADepois)
{
    if (_ADepois == _AAntes)
        return _ATexto;
    // For lines "a" and "b" changed to "a/" and "b/", "a\nb\n" becomes "a/\nb/\n", and without the
    // final break none is added. An empty new list gives an empty text, not a lone break.
    const bool quebraNoFim = _ATexto.endsWith(u'\n');
    return _ADepois.join(u'\n') + (quebraNoFim && !_ADepois.isEmpty() ? QStringLiteral("\n") : QString());
}

} // namespace

TzExecucaoBackup::TzExecucaoBackup(TzJobBackup _AJob, TzContextoExecucao &_AContexto, TzOpcoesExecucao _AOpcoes)
    : FJob(std::move(_AJob)), FContexto(_AContexto), FOpcoes(std::move(_AOpcoes))
{
    FIdentidadeJob = IdentidadeDoJob(FOpcoes.ArquivoJob);
    // Uma etapa rodada sozinha grava na primeira linha dos destinos, como numa execução.
    const QStringList destinos = LinhasDoTexto(FJob.Destinos);
    // Executar clears this value again and Etapas sets it once the destinations have passed their
    // check.
    if (!destinos.isEmpty() && !destinos.constFirst().isEmpty())
        FResultado.DirDestino = zCaminhos::IncluirBarra(destinos.constFirst());
}

TzExecucaoBackup::~TzExecucaoBackup() = default;

// The trailing slash matters because paths are built by plain concatenation: "/mnt/a/" + "x.zip".
// An empty line turns into "/", so Etapas must run ProblemaDosDestinos before this.
void TzExecucaoBackup::NormalizarDestinos()
{
    const QStringList linhas = LinhasDoTexto(FJob.Destinos);
    QStringList normais;
    normais.reserve(linhas.size());
    for (const QString &linha : linhas)
        normais << (linha.isEmpty() ? QStringLiteral("/") : zCaminhos::IncluirBarra(linha));
    AcertarLinhas(FJob.Destinos, zChavesJob::Destinos, linhas, normais);
}

void TzExecucaoBackup::LimparOrigens()
{
    const QStringList linhas = LinhasDoTexto(FJob.Origens);
    QStringList cheias;
    for (const QString &l : linhas)
        if (!l.isEmpty())
            cheias << l;
    AcertarLinhas(FJob.Origens, zChavesJob::Origens, linhas, cheias);
}

// Touches the field and notifies the context only on a real change, so a job already in order
// raises no ValorAcertado.
void TzExecucaoBackup::AcertarLinhas(QString &_ACampo, const QString &_AChave, const QStringList &_AAntes,
                                     const QStringList &_ADepois)
{
    const QString texto = TextoComLinhas(_ACampo, _AAntes, _ADepois);
    if (texto == _ACampo)
        return;
    _ACampo = texto;
    FContexto.ValorAcertado(_AChave, texto);
}

// Failures a stage adds through Erros land directly in FResultado.Falhas. The lambdas capture
// this, so the returned context must not outlive the execution.
TzContextoEtapa TzExecucaoBackup::ContextoEtapa(TzEtapaFalha _AEtapa)
{
    TzContextoEtapa c;
    c.DirDestino = FResultado.DirDestino;
    c.ModoAutomatico = FOpcoes.Automatico;
    c.Erros = &FResultado.Falhas;
    c.EtapaFalha = _AEtapa;
    c.Status = [this](const QString &_ATexto) { FContexto.Situacao(_ATexto); };
    c.ProgressoMaximo = [this](int _AMaximo) { FContexto.ProgressoMaximo(_AMaximo); };
    c.Progresso = [this](int _AValor) { FContexto.Progresso(_AValor); };
    c.Atender = [this] { FContexto.Atender(); };
    return c;
}

// Outside a 7-Zip run the request is ignored and Cancelado stays false, so the run is not reported
// as cancelled when it in fact went on to the end.
void TzExecucaoBackup::Cancelar()
{
    // Só o 7-Zip sabe parar no meio.
    if (FEmCurso.SeteZip && !FEmCurso.Zip) {
        FCancel7Zip = true;
        FResultado.Registro.Cancelado = true;
    }
}

void TzExecucaoBackup::AbrirPastasDestino()
{
    // Folders already open are reused; the test for empty serves a stage run on its own, where
    // Etapas has not opened them.
    if (FPastasDestino.empty())
        FPastasDestino = AbrirDestinos(LinhasDoTexto(FJob.Destinos));
}

void TzExecucaoBackup::MostrarResumo(const TBackupFileLista &_AArquivos, TCronometro &_ACronometro)
{
    const TzRegistroExecucao &r = FResultado.Registro;
    QString resumo =
        TextoResumo(TotalKbArquivos(_AArquivos, FResultado.DirDestino), TempoDecorrido(_ACronometro), LocalDoBackup());
    // The verification part appears only if it was asked for and there are bases. Bases count as
    // verified by the start of their text, so any wording after "verificado" still counts.
    if (FJob.Verificar && !r.Bases.isEmpty()) {
        const auto verificados = std::count_if(r.Bases.cbegin(), r.Bases.cend(), [](const auto &_AB) {
            return _AB.Verificacao.startsWith(QLatin1String("verificado"));
        });
        resumo += QStringLiteral(" - ") + TextoResumoVerificacao(int(verificados), int(r.Bases.size()));
    }
    FResultado.Resumo = resumo;
    FContexto.Situacao(resumo);
}

// Uses the summary left by MostrarResumo, so that has to run first. It can be called again when
// the failures change, since the text is rebuilt from the current state.
void TzExecucaoBackup::MostrarFim()
{
    FResultado.Fim =
        TextoFimExecucao(FResultado.Resumo, DesfechoDe(FResultado.Registro.Cancelado, false, FResultado.Falhas.Texto()),
                         FResultado.RegistroGravado);
    FContexto.Situacao(FResultado.Fim);
}

void TzExecucaoBackup::Etapas(TBackupFileLista &_AArquivos)
{
    TzFalhasExecucao &falhas = FResultado.Falhas;
    // Sem destino tudo iria para a pasta atual, e uma linha em branco viraria a raiz "/":
    // pastas que numa execução agendada ninguém escolheu.
    // Antes de qualquer backup: um campo que não serve recusaria o trabalho só no fim.
    ExigirCamposValidos(FJob, true);
    if (const auto problema = ProblemaDosDestinos(LinhasDoTexto(FJob.Destinos)))
        throw EzJobInvalido(*problema);
    NormalizarDestinos();
    // Read again because NormalizarDestinos may have rewritten the field; the first line becomes
    // the folder where the archives are made and the source of later copies.
    const QStringList destinos = LinhasDoTexto(FJob.Destinos);
    FResultado.DirDestino = destinos.constFirst();
    FPastasDestino = AbrirDestinos(destinos);
    FResultado.Avisos = AvisosDestinosAbertos(destinos).join(SeparadorLinhas);
    LimparSobrasDestinos(destinos);

    FAndamento.Entrar(QStringLiteral("backup Firebird"));
    const QStringList arquivosFirebird = BackupFirebird();
    RegistrarBases(arquivosFirebird);
    FAndamento.Entrar(QStringLiteral("linhas de comando"));
    ExecutarLinhasComando();
    // Sources are checked after the command lines have run, so a file those commands create is
    // already there to be found.
    LimparOrigens();
    // O que não existe ou não se lê não entra em arquivo nenhum: a execução não é um sucesso.
    falhas.Juntar(FalhasDasOrigens(LinhasDoTexto(FJob.Origens)));
    if (FJob.Usar7Zip && !Localizar7Zip())
        throw EzErro(QStringLiteral("7-Zip\\7z.exe não encontrado."));

    FAndamento.Entrar(QStringLiteral("compactação"));
    auto primeiro = std::make_unique<TBackupFile>();
    for (const QString &f : arquivosFirebird)
        if (QFileInfo::exists(f))
            primeiro->BackupItems.append(TBackupItem(f));
    const bool comFirebird = !primeiro->BackupItems.isEmpty();
    // The archive for the Firebird backups enters first, even when empty. After the erase below,
    // front() is that archive only if it had items, which is what comFirebird remembers.
    _AArquivos.push_back(std::move(primeiro));
    MontarArquivosBackup(_AArquivos);
    std::erase_if(_AArquivos, [](const std::unique_ptr<TBackupFile> &_A) { return _A->BackupItems.isEmpty(); });

    Compactar(_AArquivos);
    // Counted before VerificarArquivos, which replaces FileBackup with the names that passed plus
    // their .sha256 files. With two parts, both good, the list grows to four names but two are not
    // hashes, matching the 2 kept here; with one bad part only one is left and the Firebird files
    // stay.
    const qsizetype nomesPrimeiro = comFirebird ? _AArquivos.front()->FileBackup.size() : 0;
    FAndamento.Entrar(QStringLiteral("conferência dos arquivos"));
    VerificarArquivos(_AArquivos);
    // Os backups do Firebird só saem quando o primeiro arquivo, que os guarda, foi feito e
    // conferido inteiro: de outro modo seriam o único backup das bases.
    if (nomesPrimeiro > 0
        && std::count_if(_AArquivos.front()->FileBackup.cbegin(), _AArquivos.front()->FileBackup.cend(),
                         [](const QString &_AN) { return !EhArquivoSha256(_AN); })
               == nomesPrimeiro)
        for (const QString &f : arquivosFirebird)
            QFile::remove(f);

    FAndamento.Entrar(QStringLiteral("cópias para os destinos"));
    CopiarDestinos(_AArquivos);
    TzRegistroExecucao &r = FResultado.Registro;
    if (FJob.CopiarServidor) {
        FAndamento.Entrar(QStringLiteral("envio FTP"));
        // Failures from earlier stages are already in the list, so only growth from this point
        // marks the upload as failed. Three of four files sent to S3 with a new failure reads "3
        // de 4 enviados ao S3, com falhas".
        const qsizetype antes = falhas.Quantidade();
        const bool s3 = FJob.Protocolo == TzProtocoloEnvio::S3;
        if (s3)
            EnviarS3(_AArquivos);
        else
            EnviarFTP(_AArquivos);
        r.Ftp = QStringLiteral("%1 de %2 enviados").arg(FEnviadosFTP).arg(NomesDosArquivos(_AArquivos).size())
                + (s3 ? QStringLiteral(" ao S3") : QString())
                + (falhas.Quantidade() == antes ? QString() : QStringLiteral(", com falhas"));
    }
    if (FJob.EnviarEmail) {
        FAndamento.Entrar(QStringLiteral("envio por e-mail"));
        const qsizetype antes = falhas.Quantidade();
        EnviarEmail(_AArquivos);
        r.Email = falhas.Quantidade() == antes ? QStringLiteral("enviado") : QStringLiteral("com falhas");
    }
    FAndamento.Entrar(QStringLiteral("fim da execução"));
}

// The order counts: ApagarLocais can add failures, so it runs before the record is written and
// before the exit code is worked out. The closing line comes last, to reflect all of that.
void TzExecucaoBackup::Fechar(const TBackupFileLista &_AArquivos)
{
    if (FJob.ApagarPrimeiroDestino)
        ApagarLocais(_AArquivos);
    AplicarRetencao(_AArquivos);
    RegistrarExecucao();
    FResultado.CodigoSaida = CodigoSaida(DesfechoDe(FResultado.Registro.Cancelado, false, FResultado.Falhas.Texto()));
    MostrarFim();
}

void TzExecucaoBackup::Executar()
{
    const QString pastaAtual = QDir::currentPath();
    // Puts the working directory back on the exits by exception or early return too; the normal
    // path does it sooner, through Agora().
    TzDevolucao devolver([pastaAtual] { QDir::setCurrent(pastaAtual); });
    TBackupFileLista arquivos;
    TCronometro cronometro;
    IniciarCronometro(cronometro);
    TzRegistroExecucao &r = FResultado.Registro;
    r.Inicio = QDateTime::currentDateTime();
    r.Job = QFileInfo(FOpcoes.ArquivoJob).absoluteFilePath();
    r.Maquina = QString::fromUtf8(NomeMaquinaEmail());
    // Failure is the starting value: the silent end and the exceptions leave before Fechar works
    // out the real code.
    FResultado.CodigoSaida = SaidaFalha;
    // Até os destinos serem conferidos não há onde gravar o registro.
    FResultado.DirDestino.clear();
    FAndamento = TzAndamentoExecucao(TzAndamentoExecucao::EtapasDoJob(FJob.CopiarServidor, FJob.EnviarEmail));
    // Uma senha que foi em texto puro (host de HostsSemTLS) fica no registro da execução.
    const TzColetaAvisosRede avisosRede([this](const QString &_AAviso) { FResultado.Registro.Avisos.append(_AAviso); });

    FContexto.MostrarProgresso(true);
    try {
        TzDevolucao progresso([this] { FContexto.MostrarProgresso(false); });
        Etapas(arquivos);
    } catch (const EzFimSilencioso &) {
        // O 7-Zip pediu o fim: nenhuma etapa mais, nada mostrado.
        return;
    } catch (const std::exception &e) {
        // O erro que encerra a execução também fica no registro (e avisa por e-mail); quem
        // o mostra é quem o recebe.
        const TzFalhasExecucao antes = FResultado.Falhas;
        // Added only for the record and undone below, since the caller receives the same error by
        // the rethrow and would otherwise find it twice.
        FResultado.Falhas.Adicionar(TzEtapaFalha::Execucao, MensagemDaExcecao(e));
        RegistrarExecucao();
        FResultado.Fim =
            TextoFimExecucao(QStringLiteral("Backup não concluído"), TzDesfecho::Falha, FResultado.RegistroGravado);
        FContexto.Situacao(FResultado.Fim);
        FResultado.Falhas = antes;
        throw;
    }

    devolver.Agora();
    FContexto.EtapasConcluidas();

    MostrarResumo(arquivos, cronometro);
    FAndamento.Entrar(QStringLiteral("fim da execução"));
    // Sem ninguém olhando, o registro é gravado antes de qualquer coisa aparecer (a hibernação
    // só volta quando a máquina acorda); a repetição das cópias ficaria com o Não de qualquer jeito.
    const bool registrarAntes = FOpcoes.Automatico;
    if (!registrarAntes && FJob.Hibernar)
        FContexto.OferecerHibernacao();
    // Cleaned before the text is taken. The copy in erros is made ahead of Fechar, so a failure
    // added there is not in the message below; ApagarLocais shows its own.
    FResultado.Falhas.LimparTextos(LimparLog7Zip);
    const QString erros = FResultado.Falhas.Texto();
    const QString &avisos = FResultado.Avisos;
    if (registrarAntes) {
        Fechar(arquivos);
    } else {
        // Fechadas as caixas, a linha de situação ainda diz como foi e onde ler.
        FResultado.RegistroGravado = FResultado.DirDestino + NomeRegistroExecucao;
        // The record does not exist yet in this mode: the path shown is where Fechar will write
        // it, after the user has answered about repeating copies.
        MostrarFim();
    }
    if (!erros.isEmpty() || !avisos.isEmpty())
        FContexto.Informar(avisos.isEmpty()  ? erros
                           : erros.isEmpty() ? avisos
                                             : avisos + SeparadorLinhas + erros,
                           zDialogos::Tipo::Simples);
    if (registrarAntes) {
        // Last of all, with the record written and the message delivered.
        if (FJob.Hibernar)
            FContexto.OferecerHibernacao();
        return;
    }
    RepetirCopias(arquivos);
    FAndamento.Entrar(QStringLiteral("fim da execução"));
    Fechar(arquivos);
}

// Asks again after each round until no failure is left or the answer is not Yes.
void TzExecucaoBackup::RepetirCopias(const TBackupFileLista &_AArquivos)
{
    TzFalhasExecucao &falhas = FResultado.Falhas;
    while (!falhas.Vazia()) {
        zDialogos::Mensagem pergunta;
        pergunta.tipo = zDialogos::Tipo::Confirmacao;
        pergunta.titulo = FContexto.Titulo();
        pergunta.texto = TextoPerguntaRepetirCopias(falhas.Texto());
        pergunta.botoes = {zDialogos::Botao::Sim, zDialogos::Botao::Nao};
        pergunta.padrao = zDialogos::Botao::Nao;
        if (FContexto.Perguntar(pergunta) != zDialogos::Botao::Sim)
            return;
        // The old list picks which destinations to repeat, while the emptied one receives just the
        // failures of this round.
        const TzFalhasExecucao anterior = std::exchange(falhas, TzFalhasExecucao());
        // Starts at 1 because folder 0 is the source of the copies. With three folders and a
        // failure only on the last, just n = 2 is copied again.
        for (int n = 1; n < int(FPastasDestino.size()); ++n)
            if (anterior.CopiaFalhou(n))
                CopiarParaDestino(_AArquivos, FPastasDestino.front(), n, FPastasDestino.at(n), falhas,
                                  [this, n](const QString &_ANome, const zArquivoSeguro::TzGravado &_AGravado) {
                                      CopiaConferida(n, _ANome, _AGravado);
                                  });
    }
}

// Meant to be called after the interruption has left Executar. The failure joins the list before
// RegistrarExecucao, and FAndamento still holds the stage that was running: a signal named SIGTERM
// during compression is recorded as "SIGTERM na etapa: compactação", beside the stages done and
// not done.
void TzExecucaoBackup::Interrompida(const EzInterrupcao &_AInterrupcao)
{
    const QString sinal = zSinaisFim::NomeSinal(_AInterrupcao.Sinal());
    const TzFalhaExecucao falha{TzEtapaFalha::Interrupcao, -1, FAndamento.Atual(), sinal, {}};
    const QString mensagem = TextoFalha(falha);
    FResultado.Falhas.Adicionar(falha);
    TzRegistroExecucao &r = FResultado.Registro;
    r.Interrupcao = sinal + QStringLiteral(" na etapa: ") + FAndamento.Atual();
    r.Feitas = FAndamento.Feitas();
    r.NaoFeitas = FAndamento.NaoFeitas();
    // Quem mandou parar quer o fim já: nenhum e-mail de aviso esperando o servidor.
    RegistrarExecucao(false);
    FResultado.CodigoSaida = SaidaCancelada;
    EscreverNoStderr(QStringLiteral("zMalveroBackup: ") + mensagem);
}
