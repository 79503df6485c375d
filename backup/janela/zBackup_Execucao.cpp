#include "backup/janela/zBackup_U.h"

#include "backup/compactacao/zLog7Zip.h"
#include "backup/compactacao/zVerificarArquivo.h"
#include "backup/envio/zAvisoFalhaEmail.h"
#include "backup/envio/zAvisosRede.h"
#include "backup/envio/zEtapaEnvio.h"
#include "backup/envio/zMimeEmail.h"
#include "backup/envio/zMonitoramento.h"
#include "backup/execucao/zConferenciaJob.h"
#include "backup/execucao/zConferenciaOrigens.h"
#include "backup/execucao/zCopiaDestinos.h"
#include "backup/execucao/zDestinosExecucao.h"
#include "backup/execucao/zFimExecucao.h"
#include "backup/execucao/zFimSilencioso.h"
#include "backup/execucao/zLocalBackup.h"
#include "backup/execucao/zResumoBackup.h"
#include "backup/execucao/zSha256Arquivo.h"
#include "backup/janela/fraFbBase_U.h"
#include "backup/janela/frmHibernar_U.h"
#include "backup/retencao/zRetencao.h"
#include "platform/zArquivoSeguro.h"
#include "platform/zCaminhos.h"
#include "shared/zDialogos.h"
#include "shared/zExcecao.h"
#include "shared/zUtilMini.h"
#include "shared/zUtilTexto.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

const QString SeparadorLinhas = QStringLiteral("\r\n");

// Devolve, uma vez só, o que a execução tomou emprestado; também quando um erro a encerra.
class TzDevolucao
{
public:
    explicit TzDevolucao(std::function<void()> _ADevolver) : FDevolver(std::move(_ADevolver)) {}
    ~TzDevolucao() { Agora(); }
    TzDevolucao(const TzDevolucao &) = delete;
    TzDevolucao &operator=(const TzDevolucao &) = delete;
    void Agora()
    {
        if (auto f = std::exchange(FDevolver, nullptr))
            f();
    }

private:
    std::function<void()> FDevolver;
};

// O texto do memo trocado de uma vez só quando alguma linha mudou: uma linha por vez refaz o
// documento a cada uma, e uma lista de milhões de linhas levava minutos.
// A quebra do fim, quando havia, fica.
void TrocarLinhasDoMemo(QPlainTextEdit *_AMemo, const QStringList &_AAntes, const QStringList &_ADepois)
{
    if (_ADepois == _AAntes)
        return;
    const bool quebraNoFim = _AMemo->toPlainText().endsWith(u'\n');
    _AMemo->setPlainText(_ADepois.join(u'\n')
                         + (quebraNoFim && !_ADepois.isEmpty() ? QStringLiteral("\n") : QString()));
}

void RemoverLinhasVazias(QPlainTextEdit *_AMemo)
{
    const QStringList linhas = LinhasDoTexto(_AMemo->toPlainText());
    QStringList cheias;
    cheias.reserve(linhas.size());
    for (const QString &l : linhas)
        if (!l.isEmpty())
            cheias << l;
    TrocarLinhasDoMemo(_AMemo, linhas, cheias);
}

// O que não tem caixa para aparecer (o aviso por e-mail, o registro) vai para quem agendou.
void EscreverNoStderr(const QString &_ATexto)
{
    std::fprintf(stderr, "%s\n", _ATexto.toUtf8().constData());
    std::fflush(stderr);
}

} // namespace

void TzfrmBackup::NormalizarDestinos()
{
    const QStringList linhas = LinhasDoTexto(EditDestino->toPlainText());
    QStringList normais;
    normais.reserve(linhas.size());
    for (const QString &linha : linhas)
        normais << (linha.isEmpty() ? QStringLiteral("/") : zCaminhos::IncluirBarra(linha));
    TrocarLinhasDoMemo(EditDestino, linhas, normais);
}

void TzfrmBackup::MostrarResumo(const TBackupFileLista &_AArquivos, TCronometro &_ACronometro)
{
    QString resumo =
        TextoResumo(TotalKbArquivos(_AArquivos, FDirDestino), TempoDecorrido(_ACronometro), LocalDoBackup());
    if (CheckBoxVerificar->isChecked() && !FRegistro.Bases.isEmpty()) {
        const auto verificados = std::count_if(FRegistro.Bases.cbegin(), FRegistro.Bases.cend(), [](const auto &_AB) {
            return _AB.Verificacao.startsWith(QLatin1String("verificado"));
        });
        resumo += QStringLiteral(" - ") + TextoResumoVerificacao(int(verificados), int(FRegistro.Bases.size()));
    }
    FResumo = resumo;
    Label7->setText(FResumo);
}

void TzfrmBackup::MostrarFim()
{
    Label7->setText(
        TextoFimExecucao(FResumo, DesfechoDe(FRegistro.Cancelado, false, FFalhas.Texto()), FRegistroGravado));
}

void TzfrmBackup::ExecutarBackup()
{
    // Desligado o tratador, outro clique (ou outra chamada) não faz nada até o fim desta.
    if (!disconnect(ButtonIniciarzBackup, &QPushButton::clicked, this, &TzfrmBackup::ButtonIniciarzBackupClick))
        return;
    FFalhas.Limpar();
    FAvisos.clear();
    const QString pastaAtual = QDir::currentPath();
    TzDevolucao devolver([this, pastaAtual] {
        QDir::setCurrent(pastaAtual);
        connect(ButtonIniciarzBackup, &QPushButton::clicked, this, &TzfrmBackup::ButtonIniciarzBackupClick);
    });
    TBackupFileLista arquivos;
    TCronometro cronometro;
    IniciarCronometro(cronometro);
    ProgressBarzBackup->show();
    FRegistro = TzRegistroExecucao();
    FRegistro.Inicio = QDateTime::currentDateTime();
    FRegistro.Job = QFileInfo(FNomeArquivo).absoluteFilePath();
    FRegistro.Maquina = QString::fromUtf8(NomeMaquinaEmail());
    FCodigoSaida = SaidaFalha;
    FResumo.clear();
    FRegistroGravado.clear();
    FTemposGbak.clear();
    FVerificacoes.clear();
    FSha256.clear();
    FChegaram.clear();
    FCopiasConferidas.clear();
    FEnviadosFTP = 0;
    FPastasDestino.clear();
    FDirDestino.clear();
    FIdentidadeJob = IdentidadeDoJob(FNomeArquivo);
    FGuardadosHoje.clear();
    FSaidosHoje.clear();
    FAndamento = TzAndamentoExecucao(
        TzAndamentoExecucao::EtapasDoJob(CheckBoxCopiarServidor->isChecked(), CheckBoxEnviarEmail->isChecked()));
    // Uma senha que foi em texto puro (host de HostsSemTLS) fica no registro da execução.
    const TzColetaAvisosRede avisosRede([this](const QString &_AAviso) { FRegistro.Avisos.append(_AAviso); });

    try {
        TzDevolucao cursor([this] {
            while (QApplication::overrideCursor())
                QApplication::restoreOverrideCursor();
            ProgressBarzBackup->hide();
        });

        FFalhas.Limpar();
        // Sem destino tudo iria para a pasta atual, e uma linha em branco viraria a raiz "/":
        // pastas que numa execução agendada ninguém escolheu.
        // Antes de qualquer backup: um campo que não serve recusaria o trabalho só no fim.
        ExigirCamposValidos(true);
        if (const auto problema = ProblemaDosDestinos(LinhasDoTexto(EditDestino->toPlainText())))
            throw EzJobInvalido(*problema);
        NormalizarDestinos();
        const QStringList destinos = LinhasDoTexto(EditDestino->toPlainText());
        FDirDestino = destinos.constFirst();
        FPastasDestino = AbrirDestinos(destinos);
        FAvisos = AvisosDestinosAbertos(destinos).join(SeparadorLinhas);
        LimparSobrasDestinos(destinos);

        FAndamento.Entrar(QStringLiteral("backup Firebird"));
        const QStringList arquivosFirebird = BackupFirebird();
        RegistrarBases(arquivosFirebird);
        FAndamento.Entrar(QStringLiteral("linhas de comando"));
        ExecutarLinhasComando();
        RemoverLinhasVazias(MemoBackup);
        // O que não existe ou não se lê não entra em arquivo nenhum: a execução não é um sucesso.
        for (const QString &problema : ProblemasDasOrigens(LinhasDoTexto(MemoBackup->toPlainText())))
            FFalhas.Adicionar(TzEtapaFalha::Origem, problema);
        if (CheckBoxUsar7Zip->isChecked() && !Localizar7Zip())
            throw EzErro(QStringLiteral("7-Zip\\7z.exe não encontrado."));

        FAndamento.Entrar(QStringLiteral("compactação"));
        auto primeiro = std::make_unique<TBackupFile>();
        for (const QString &f : arquivosFirebird)
            if (QFileInfo::exists(f))
                primeiro->BackupItems.append(TBackupItem(f));
        const bool comFirebird = !primeiro->BackupItems.isEmpty();
        arquivos.push_back(std::move(primeiro));
        MontarArquivosBackup(arquivos);
        std::erase_if(arquivos, [](const std::unique_ptr<TBackupFile> &_A) { return _A->BackupItems.isEmpty(); });

        Compactar(arquivos);
        const qsizetype nomesPrimeiro = comFirebird ? arquivos.front()->FileBackup.size() : 0;
        FAndamento.Entrar(QStringLiteral("conferência dos arquivos"));
        VerificarArquivos(arquivos);
        // Os backups do Firebird só saem quando o primeiro arquivo, que os guarda, foi feito e
        // conferido inteiro: de outro modo seriam o único backup das bases.
        if (nomesPrimeiro > 0
            && std::count_if(arquivos.front()->FileBackup.cbegin(), arquivos.front()->FileBackup.cend(),
                             [](const QString &_AN) { return !EhArquivoSha256(_AN); })
                   == nomesPrimeiro)
            for (const QString &f : arquivosFirebird)
                QFile::remove(f);

        FAndamento.Entrar(QStringLiteral("cópias para os destinos"));
        CopiarDestinos(arquivos);
        if (CheckBoxCopiarServidor->isChecked()) {
            FAndamento.Entrar(QStringLiteral("envio FTP"));
            const qsizetype antes = FFalhas.Quantidade();
            const bool s3 = UsaS3();
            if (s3)
                EnviarS3(arquivos);
            else
                EnviarFTP(arquivos);
            FRegistro.Ftp = QStringLiteral("%1 de %2 enviados").arg(FEnviadosFTP).arg(NomesDosArquivos(arquivos).size())
                            + (s3 ? QStringLiteral(" ao S3") : QString())
                            + (FFalhas.Quantidade() == antes ? QString() : QStringLiteral(", com falhas"));
        }
        if (CheckBoxEnviarEmail->isChecked()) {
            FAndamento.Entrar(QStringLiteral("envio por e-mail"));
            const qsizetype antes = FFalhas.Quantidade();
            EnviarEmail(arquivos);
            FRegistro.Email = FFalhas.Quantidade() == antes ? QStringLiteral("enviado") : QStringLiteral("com falhas");
        }
        FAndamento.Entrar(QStringLiteral("fim da execução"));
    } catch (const EzFimSilencioso &) {
        // O 7-Zip pediu o fim: nenhuma etapa mais, nada mostrado.
        return;
    } catch (const std::exception &e) {
        // O erro que encerra a execução também fica no registro (e avisa por e-mail); quem
        // o mostra é quem o recebe.
        const TzFalhasExecucao antes = FFalhas;
        FFalhas.Adicionar(TzEtapaFalha::Execucao, MensagemDaExcecao(e));
        RegistrarExecucao();
        Label7->setText(TextoFimExecucao(QStringLiteral("Backup não concluído"), TzDesfecho::Falha, FRegistroGravado));
        FFalhas = antes;
        throw;
    }

    // Cliques que chegaram durante a execução encontram o tratador ainda desligado.
    QCoreApplication::processEvents();
    devolver.Agora();

    MostrarResumo(arquivos, cronometro);
    FAndamento.Entrar(QStringLiteral("fim da execução"));
    // Sem ninguém olhando, o registro é gravado antes de qualquer coisa aparecer (a hibernação
    // só volta quando a máquina acorda); a repetição das cópias ficaria com o Não de qualquer jeito.
    const bool registrarAntes = FModoAutomatico;
    const auto fechar = [&] {
        if (CheckBoxDelLocal->isChecked())
            ApagarLocais(arquivos);
        AplicarRetencao(arquivos);
        RegistrarExecucao();
        FCodigoSaida = CodigoSaida(DesfechoDe(FRegistro.Cancelado, false, FFalhas.Texto()));
        MostrarFim();
    };
    if (!registrarAntes && CheckBoxHibernar->isChecked())
        OferecerHibernacao(this);
    FFalhas.LimparTextos(LimparLog7Zip);
    const QString erros = FFalhas.Texto();
    if (registrarAntes) {
        fechar();
    } else {
        // Fechadas as caixas, a linha de situação ainda diz como foi e onde ler.
        FRegistroGravado = FDirDestino + NomeRegistroExecucao;
        MostrarFim();
    }
    if (!erros.isEmpty() || !FAvisos.isEmpty())
        zDialogos::Informar(FAvisos.isEmpty() ? erros
                            : erros.isEmpty() ? FAvisos
                                              : FAvisos + SeparadorLinhas + erros,
                            zDialogos::Tipo::Simples, this);
    if (registrarAntes) {
        if (CheckBoxHibernar->isChecked())
            OferecerHibernacao(this);
        return;
    }
    RepetirCopias(arquivos);
    FAndamento.Entrar(QStringLiteral("fim da execução"));
    fechar();
}

void TzfrmBackup::CopiaConferida(int _ALinha, const QString &_ANome, const zArquivoSeguro::TzGravado &_AGravado)
{
    // A cópia lida de volta tem de ter os bytes do que ficou na primeira pasta.
    if (const auto h = FSha256.constFind(_ANome); h != FSha256.cend())
        if (const QString m = ConferirSha256(FPastasDestino.at(_ALinha).Abrir(), _ANome, *h); !m.isEmpty()) {
            FFalhas.Adicionar({TzEtapaFalha::Copia, _ALinha, FPastasDestino.at(_ALinha).Pasta() + _ANome, m, {}});
            return;
        }
    FGuardadosHoje.append(GuardadoGravado(FRegistro.Inicio, FPastasDestino.at(_ALinha).Pasta(), _ANome, _AGravado));
    FChegaram.insert(_ANome);
    // Um nome por linha: a cópia repetida do mesmo arquivo não conta duas vezes.
    if (!FCopiasConferidas[_ALinha].contains(_ANome))
        FRegistro.Guardados.append({_ALinha, _ANome});
    FCopiasConferidas[_ALinha].insert(_ANome);
}

void TzfrmBackup::RegistrarBases(const QStringList &_AArquivosFirebird)
{
    const QList<TfraFbBase *> bases = Bases();
    for (qsizetype i = 0; i < bases.size() && i < _AArquivosFirebird.size(); ++i) {
        TzRegistroExecucao::Base b;
        b.Conexao = bases[i]->AsText(false);
        const QFileInfo f(_AArquivosFirebird.at(i));
        b.Tamanho = f.isFile() ? f.size() : -1;
        b.Milissegundos = FTemposGbak.value(i);
        if (CheckBoxVerificar->isChecked())
            b.Verificacao = FVerificacoes.value(i, QStringLiteral("não verificado: o backup não foi feito"));
        FRegistro.Bases.append(b);
    }
}

void TzfrmBackup::VerificarArquivos(TBackupFileLista &_AArquivos)
{
    const bool com7Zip = CheckBoxUsar7Zip->isChecked();
    for (const auto &arquivo : _AArquivos) {
        QStringList conferidos;
        for (const QString &nome : arquivo->FileBackup) {
            const QString caminho = FDirDestino + nome;
            Label7->setText(QStringLiteral("Conferindo: ") + caminho);
            Label7->repaint();
            TzRegistroExecucao::Arquivo r;
            r.Nome = nome;
            TzVerificacao v;
            const auto a = zArquivoSeguro::ArquivoNoCaminho(caminho);
            // O de uma execução anterior, que o compactador não trocou, não é o de hoje; fica onde está.
            const QPair<quint64, quint64> id =
                a ? qMakePair(quint64(a->Dispositivo), quint64(a->Inode)) : QPair<quint64, quint64>();
            if (!a || FAnteriores.value(nome, {}) == id) {
                r.Defeito = QStringLiteral("não foi criado");
                FFalhas.Adicionar({TzEtapaFalha::NaoCriado, -1, caminho, {}, {}});
                FRegistro.Arquivos.append(r);
                continue;
            }
            v = com7Zip ? Verificar7Zip(FFile7Zip, caminho, FPassword) : VerificarZip(caminho);
            r.Entradas = v.Entradas;
            r.Defeito = v.Erro;
            if (v.Erro.isEmpty()) {
                r.Tamanho = QFileInfo(caminho).size();
                conferidos << nome;
                if (GravarSha256(nome, r))
                    conferidos << NomeSha256(nome);
            } else {
                // Nada quebrado fica com o nome de um backup, nem vai adiante.
                FFalhas.Adicionar({TzEtapaFalha::Defeito, -1, caminho, v.Erro, {}});
                QFile::remove(caminho);
            }
            FRegistro.Arquivos.append(r);
            if (conferidos.endsWith(NomeSha256(nome))) {
                TzRegistroExecucao::Arquivo s;
                s.Nome = NomeSha256(nome);
                s.Tamanho = QFileInfo(FDirDestino + s.Nome).size();
                FRegistro.Arquivos.append(s);
            }
        }
        arquivo->FileBackup = conferidos;
    }
}

bool TzfrmBackup::GravarSha256(const QString &_ANome, TzRegistroExecucao::Arquivo &_ARegistro)
{
    // Fora de uma execução (que abre as pastas no começo) a primeira é aberta só para isto.
    std::optional<TzPastaDestino> avulsa;
    if (FPastasDestino.empty())
        avulsa.emplace(FDirDestino);
    TzPastaDestino &primeira = avulsa ? *avulsa : FPastasDestino.front();
    const int pasta = primeira.Abrir();
    QString erro = pasta < 0 ? primeira.Erro() : QString();
    // O zip próprio já traz o hash somado enquanto gravava; o do 7-Zip se lê do arquivo.
    QString hash = pasta < 0 ? QString() : FSha256.value(_ANome);
    if (pasta >= 0 && hash.isEmpty())
        hash = Sha256NaPasta(pasta, _ANome, &erro);
    if (!hash.isEmpty()) {
        try {
            const QString lado = NomeSha256(_ANome);
            zArquivoSeguro::TzArquivoNovo f(pasta, lado, FDirDestino + lado, zArquivoSeguro::TzAcesso::Compactado);
            f.Gravar(LinhaSha256(hash, _ANome));
            f.Concluir();
            _ARegistro.Sha256 = hash;
            FSha256.insert(_ANome, hash);
            FSha256.insert(lado, Sha256NaPasta(pasta, lado, &erro));
            return true;
        } catch (const std::exception &e) {
            erro = MensagemDaExcecao(e);
        }
    }
    FFalhas.Adicionar({TzEtapaFalha::Sha256, -1, FDirDestino + _ANome, erro, {}});
    return false;
}

void TzfrmBackup::ApagarLocais(const TBackupFileLista &_AArquivos)
{
    TzFalhasExecucao mantidos;
    for (const auto &arquivo : _AArquivos)
        for (const QString &nome : arquivo->FileBackup) {
            if (FChegaram.contains(nome)) {
                QFile::remove(FDirDestino + nome);
                continue;
            }
            // Apagar o único backup que existe não é o que a opção quer dizer.
            mantidos.Adicionar({TzEtapaFalha::Locais, -1, FDirDestino + nome, {}, {}});
        }
    if (mantidos.Vazia())
        return;
    FFalhas.Juntar(mantidos);
    zDialogos::Informar(mantidos.Texto(), zDialogos::Tipo::Simples, this);
}

void TzfrmBackup::RegistrarExecucao(bool _AAvisarFalha)
{
    const QStringList destinos = LinhasDoTexto(EditDestino->toPlainText());
    int nomes = 0;
    // O arquivo do hash vai junto com o compactado e não conta como mais um.
    for (const auto &a : FRegistro.Arquivos)
        nomes += a.Defeito.isEmpty() && !EhArquivoSha256(a.Nome) ? 1 : 0;
    for (int n = 0; n < destinos.size(); ++n) {
        TzRegistroExecucao::Destino d;
        d.Linha = n;
        d.Pasta = destinos.at(n);
        const QSet<QString> copiados = FCopiasConferidas.value(n);
        d.Copiados = int(std::count_if(copiados.cbegin(), copiados.cend(),
                                       [](const QString &_AN) { return !EhArquivoSha256(_AN); }));
        d.Pedidos = nomes;
        FRegistro.Destinos.append(d);
    }
    FRegistro.Fim = QDateTime::currentDateTime();
    FRegistro.Erros = FFalhas.Texto();
    AtualizarGuardados();
    // Também sem pasta para o registro: o monitor alerta pela falta do aviso de sucesso.
    // Parada por um sinal, quem mandou parar espera pouco.
    FRegistro.Monitoramento = AvisarMonitoramento(EditUrlMonitoramento->text(), FFalhas.Vazia() && !FRegistro.Cancelado,
                                                  _AAvisarFalha ? TempoAvisoMonitoramento : 3000);
    FRegistroGravado.clear();
    if (FDirDestino.isEmpty())
        return;

    if (_AAvisarFalha && !FFalhas.Vazia() && CheckBoxAvisarFalha->isChecked()) {
        TzParametrosEmail p;
        p.Host = EditEmailHost->text();
        p.Usuario = EditEmailUsuario->text();
        p.Senha = EditEmailSenha->text();
        p.Emails = EditEmails->text();
        const QString erro = EnviarAvisoFalha(
            p, AssuntoAvisoFalha(FRegistro.Job, FRegistro.Maquina),
            CorpoAvisoFalha(FRegistro.Job, FRegistro.Maquina, FRegistro.Erros, TextoRegistroExecucao(FRegistro)));
        FRegistro.AvisoFalha = erro.isEmpty() ? QStringLiteral("enviado") : erro;
        if (!erro.isEmpty())
            EscreverNoStderr(erro);
    }
    if (const QString erro = GravarRegistroExecucao(FDirDestino, TextoRegistroExecucao(FRegistro)); !erro.isEmpty())
        EscreverNoStderr(erro);
    else
        FRegistroGravado = FDirDestino + NomeRegistroExecucao;
}

void TzfrmBackup::RepetirCopias(const TBackupFileLista &_AArquivos)
{
    while (!FFalhas.Vazia()) {
        zDialogos::Mensagem pergunta;
        pergunta.tipo = zDialogos::Tipo::Confirmacao;
        pergunta.titulo = windowTitle();
        pergunta.texto = TextoPerguntaRepetirCopias(FFalhas.Texto());
        pergunta.botoes = {zDialogos::Botao::Sim, zDialogos::Botao::Nao};
        pergunta.padrao = zDialogos::Botao::Nao;
        pergunta.pai = this;
        if (zDialogos::Perguntar(pergunta) != zDialogos::Botao::Sim)
            return;
        const TzFalhasExecucao anterior = std::exchange(FFalhas, TzFalhasExecucao());
        for (int n = 1; n < int(FPastasDestino.size()); ++n)
            if (anterior.CopiaFalhou(n))
                CopiarParaDestino(_AArquivos, FPastasDestino.front(), n, FPastasDestino.at(n), FFalhas,
                                  [this, n](const QString &_ANome, const zArquivoSeguro::TzGravado &_AGravado) {
                                      CopiaConferida(n, _ANome, _AGravado);
                                  });
    }
}
