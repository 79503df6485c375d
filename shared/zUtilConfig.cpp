/*
 * Answers configuration questions from marker files: a file's presence means yes or no, and its
 * text may carry a value. Chave finds the question in the Chaves table and ResponderForma turns
 * its form into an answer, usually through Ligado, which looks for the file in DirUsu and keeps
 * the result in FCache for ValidadeCache clock units. Text readers ask a companion key first and
 * then read the file directly. FLock guards the cache and the program folder and is taken again by
 * nested calls in the same thread, so it has to be recursive. The data.fixa readers bypass the
 * cache and throw if the file can't be opened, so ask DataFixa first.
 */
#include "shared/zUtilConfig.h"

#include "platform/zCaminhos.h"
#include "platform/zCodificacao.h"
#include "platform/zConfiguracoes.h"
#include "shared/zExcecao.h"
#include "shared/zUtilTexto.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMutexLocker>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <unistd.h>

namespace {

using F = TzFormaChave;

// Data e hora de quando "data.fixa" não diz nada.
const QDate DataFixaPadrao(2009, 2, 1);
// 01:01:00. It also accompanies DiaZero, so an unreadable date-time comes back as 30/12/1899
// 01:01.
const QTime HoraFixaPadrao(1, 1);
// Dia zero do calendário do Delphi, resposta de uma data-hora ilegível.
const QDate DiaZero(1899, 12, 30);

// Plain concatenation: DirUsu must end in a slash. The call may take FLock and consult the tsplus
// marker.
QString CaminhoMarcador(TzConfig &_AConfig, const QString &_ANome) { return _AConfig.DirUsu() + _ANome; }

bool ExisteMarcador(const QString &_ACaminho)
{
    // QFileInfo segue links simbólicos; pasta não é marcador.
    return QFileInfo(_ACaminho).isFile();
}

void ApagarMarcador(const QString &_ACaminho)
{
    // When the marker is a symbolic link, unlink removes the link and leaves its target, although
    // ExisteMarcador looked at the target.
    if (::unlink(QFile::encodeName(_ACaminho).constData()) == 0)
        return;
    // Saved before the message is built, since the string calls may change errno.
    const int e = errno;
    throw EzErro(
        QStringLiteral("Erro de E/S ao apagar %1: %2").arg(_ACaminho, QString::fromLocal8Bit(std::strerror(e))));
}

// An empty file and one that can't be opened both give empty bytes; _AAbriu tells them apart for
// callers that care.
QByteArray LerBytes(const QString &_ACaminho, bool *_AAbriu = nullptr)
{
    QFile f(_ACaminho);
    const bool abriu = f.open(QIODevice::ReadOnly);
    if (_AAbriu)
        *_AAbriu = abriu;
    return abriu ? f.readAll() : QByteArray();
}

QStringList LinhasDeBytes(const QByteArray &_ABytes) { return LinhasDoTexto(zCodificacao::DecodificarComBom(_ABytes)); }

int AnoDoisDigitos(int _AAno)
{
    // Janela de 50 anos em torno do ano corrente, como o StrToDate do Delphi.
    const int atual = QDate::currentDate().year();
    // With 2025 as the current year, 75 gives 2075 (exactly 50 ahead, kept) and 76 gives 1976. The
    // other branch matters late in a century: in 2060, 5 gives 2005, which is 50 or more behind,
    // so it becomes 2105.
    int ano = (atual / 100) * 100 + _AAno;
    if (ano > atual + 50)
        ano -= 100;
    else if (ano <= atual - 50)
        ano += 100;
    return ano;
}

// A resposta sim/não de uma chave da tabela, pela forma.
bool ResponderForma(TzConfig &_AConfig, const TzChaveConfig &_AChave)
{
    const QString marca = QString::fromLatin1(_AChave.Marca);
    switch (_AChave.Forma) {
    case F::Simples:
        return _AConfig.Ligado(marca, false);
    // The marker switches the feature off: no file means yes.
    case F::Invertida:
        return !_AConfig.Ligado(marca, false);
    // Asking consumes the marker. The yes stays in FCache, so repeated questions within the
    // validity still get it after the file is gone.
    case F::UmaVez:
        return _AConfig.Ligado(marca, true);
    // The constants touch neither disk nor cache.
    case F::ConstanteLigada:
        return true;
    case F::ConstanteDesligada:
        return false;
    case F::Especial:
        // A special key without a Regra falls through to the exception: its answer is not a plain
        // yes or no, or needs a parameter, and comes from a method of its own, such as
        // GetTimeOutEstacoes.
        if (_AChave.Regra)
            return (_AConfig.*_AChave.Regra)();
        break;
    case F::LeitorTexto:
        break;
    }
    throw EzErro(QStringLiteral("A chave %1 não responde sim ou não.").arg(QString::fromLatin1(_AChave.Consulta)));
}

} // namespace

uint32_t ContadorMilissegundos()
{
    // The steady clock ignores changes to the system time. Cut to 32 bits, the count wraps about
    // every 49.7 days, so just differences between two readings have meaning.
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
    return static_cast<uint32_t>(ms.count());
}

QString TextoMarcador(const QByteArray &_ABytes) { return AparaBrancos(TextoDasLinhas(LinhasDeBytes(_ABytes))); }

// Splits the text into numbers and assigns them to day, month and year in the order of the current
// locale. "05/03/2024" is 5 March under dd/MM/yyyy and 3 May under M/d/yyyy. Text that doesn't fit
// gives an invalid QDate, not an exception.
QDate LerDataLocale(const QString &_ATexto)
{
    const QString t = AparaBrancos(_ATexto);
    QList<int> numeros;
    QString atual;
    QChar separador;
    for (const QChar c : t) {
        // isDigit also accepts digits of other scripts; the second test keeps to ASCII.
        if (c.isDigit() && c.unicode() < 0x80) {
            atual += c;
            continue;
        }
        // Um só separador entre números, sempre o mesmo.
        if (atual.isEmpty() || (!separador.isNull() && c != separador) || c.isSpace())
            return {};
        // The first separator found sets the one that the rest must repeat: "5/3-2024" is refused.
        // A doubled or leading separator is refused too, because atual is empty by then.
        separador = c;
        numeros << atual.toInt();
        atual.clear();
    }
    // The last number has no separator after it and is closed here. Empty text and a trailing
    // separator both arrive with atual empty.
    if (atual.isEmpty() || atual.size() > 4)
        return {};
    numeros << atual.toInt();
    if (numeros.size() < 2 || numeros.size() > 3)
        return {};

    // Ordem de dia, mês e ano do formato curto do locale.
    const QString formato = QLocale().dateFormat(QLocale::ShortFormat);
    QList<QPair<qsizetype, char>> ordem;
    for (const char campo : {'d', 'M', 'y'}) {
        const qsizetype p = formato.indexOf(QLatin1Char(campo));
        // A field missing from the format is sorted after those present: its position becomes the
        // format's length plus its character code, which differs for each letter, so there are no
        // ties.
        ordem.append({p < 0 ? formato.size() + campo : p, campo});
    }
    std::sort(ordem.begin(), ordem.end());
    int dia = 0, mes = 0, ano = QDate::currentDate().year();
    bool anoDado = false;
    qsizetype n = 0;
    for (const auto &[pos, campo] : ordem) {
        // The skip leaves n where it is, so "25/12" fills day and month wherever the format puts
        // the year, and numeros is not read past its end.
        if (campo == 'y' && numeros.size() == 2)
            continue; // só dia e mês: ano corrente
        const int v = numeros.at(n++);
        if (campo == 'd')
            dia = v;
        else if (campo == 'M')
            mes = v;
        else {
            ano = v;
            anoDado = true;
        }
    }
    // Just a year written in the text is widened: 24 passes through the 50-year window, 1999
    // stays.
    if (anoDado && ano < 100)
        ano = AnoDoisDigitos(ano);
    // QDate does the range check: 31/2 comes out invalid.
    return QDate(ano, mes, dia);
}

// Reads hours and minutes, optionally followed by seconds and milliseconds. "14:05:09.250" gives
// the parts 14, 5, 9 and 250; "8:30" leaves the last two at zero. Bad text gives an invalid QTime.
QTime LerHora(const QString &_ATexto)
{
    const QString t = AparaBrancos(_ATexto);
    int partes[4] = {0, 0, 0, 0};
    int n = 0;
    QString atual;
    // Stores the accumulated digits as the next part. Signs are refused because toInt would accept
    // them, and the n test keeps a fifth part from writing past the array.
    auto fechar = [&]() {
        bool ok = false;
        const int v = atual.toInt(&ok);
        if (!ok || atual.size() > 3 || atual.startsWith(u'-') || atual.startsWith(u'+') || n >= 4)
            return false;
        partes[n++] = v;
        atual.clear();
        return true;
    };
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        // A point or comma separates just after hours and minutes are closed, that is, while the
        // seconds are being read. Elsewhere it joins the digits and makes toInt fail. What follows
        // is a count of milliseconds, not a fraction: ".5" means 5 ms.
        const bool separaMs = n == 2 && (c == u'.' || c == u',');
        if (c == u':' || separaMs) {
            if (!fechar())
                return {};
        } else {
            atual += c;
        }
    }
    // Closes the part left after the last separator; a lone number is not a time.
    if (!fechar() || n < 2)
        return {};
    // Values out of range, such as 25:00, become an invalid QTime here.
    return QTime(partes[0], partes[1], partes[2], partes[3]);
}

// An empty clock is replaced by the steady counter, so FRelogio can be called without a test. A
// supplied clock must count in the same unit as ValidadeCache.
TzConfig::TzConfig(TzRelogio _ARelogio) : FRelogio(_ARelogio ? std::move(_ARelogio) : TzRelogio(ContadorMilissegundos))
{}

TzConfig::~TzConfig() = default;

QString TzConfig::DirPrograma()
{
    QMutexLocker l(&FLock);
    return FDirPrograma.isEmpty() ? zCaminhos::DirPrograma() : FDirPrograma;
}

void TzConfig::DefinirDirPrograma(const QString &_ADir)
{
    QMutexLocker l(&FLock);
    // The slash is added here because marker names are appended directly. FCache is left as it is:
    // answers found in the previous folder hold until they expire.
    FDirPrograma = zCaminhos::IncluirBarra(_ADir);
}

QString TzConfig::DirUsu()
{
    QString dir = DirPrograma();
    if (EhTSPlus()) {
        // Servidor de terminais: a pasta do perfil do usuário (a de Documentos sem o último nível).
        const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // "/home/u/Documentos" gives "/home/u/Malvero/". With no slash, or just the one at the
        // root, the program folder is kept.
        const qsizetype barra = docs.lastIndexOf(QLatin1Char('/'));
        if (barra > 0)
            dir = docs.left(barra) + QStringLiteral("/Malvero/");
    }
    return dir;
}

// Null when the answer is absent or expired; the caller then checks the disk and overwrites the
// entry. Call it with FLock held and use the pointer before changing FCache, since it points
// inside the container.
const TCache *TzConfig::Guardada(const QString &_ANome, uint32_t _AAgora) const
{
    const auto it = FCache.constFind(_ANome);
    // Aritmética sem sinal de 32 bits: a volta do contador não atrapalha.
    if (it == FCache.constEnd() || static_cast<uint32_t>(_AAgora - it->Tempo) >= ValidadeCache)
        return nullptr;
    // Example of the wrap: stored at 4294967290 and asked at 10, the subtraction gives an age of
    // 16.
    return &*it;
}

// Follows the same steps as Ligado but can't call it: Ligado needs DirUsu, and DirUsu asks this
// method, which would recurse without end.
bool TzConfig::EhTSPlus()
{
    static const QString nome = QStringLiteral("tsplus");
    QMutexLocker l(&FLock);
    const uint32_t agora = FRelogio();
    if (const TCache *g = Guardada(nome, agora))
        return g->Valor;
    // Na pasta do programa, nunca em DirUsu, que depende desta resposta.
    const bool existe = ExisteMarcador(DirPrograma() + nome);
    TCache &e = FCache[nome];
    e.Valor = existe;
    e.Tempo = agora;
    return existe;
}

bool TzConfig::Ligado(const QString &_ANome, bool _ADesligar)
{
    // Held until the return, so checking, deleting and storing are one step for other threads.
    // DirUsu locks again inside.
    QMutexLocker l(&FLock);
    const uint32_t agora = FRelogio();
    // Within the validity the disk is not consulted: a marker created or removed meanwhile goes
    // unnoticed, and a request to delete it is not carried out either.
    if (const TCache *g = Guardada(_ANome, agora))
        return g->Valor;
    const QString caminho = CaminhoMarcador(*this, _ANome);
    const bool existe = ExisteMarcador(caminho);
    // Deleted before the answer is stored: if the deletion throws, nothing new enters the cache
    // and the next call tries again.
    if (existe && _ADesligar)
        ApagarMarcador(caminho);
    TCache &e = FCache[_ANome];
    e.Valor = existe;
    e.Tempo = agora;
    return existe;
}

// Same question, also returning the marker's text. The text comes out empty when the marker
// doesn't exist, and also when it exists but can't be opened, in which case the answer is still
// yes.
bool TzConfig::Ligado(const QString &_ANome, QString &_AConteudo, bool _ADesligar)
{
    QMutexLocker l(&FLock);
    const uint32_t agora = FRelogio();
    if (const TCache *g = Guardada(_ANome, agora)) {
        _AConteudo = g->Conteudo;
        return g->Valor;
    }
    const QString caminho = CaminhoMarcador(*this, _ANome);
    const bool existe = ExisteMarcador(caminho);
    _AConteudo.clear();
    if (existe) {
        // Read before the deletion below, which would take the content with it.
        _AConteudo = TextoMarcador(LerBytes(caminho));
        if (_ADesligar)
            ApagarMarcador(caminho);
    }
    // Leitura que consome o marcador nunca fica guardada.
    if (!_ADesligar)
        FCache.insert(_ANome, TCache{existe, agora, _AConteudo});
    return existe;
}

std::span<const TzChaveConfig> TzConfig::Chaves()
{
    // Columns: question, marker, form, companion question and rule. The companion belongs to text
    // readers and must name another row that answers yes or no. The rule is for special rows;
    // those without one make Chave throw. Rows may share a marker, as EhProjeto and NomeProjeto
    // do, and then share its cache entry too. The table is static, so pointers handed out by
    // AcharChave stay valid.
    static const TzChaveConfig tabela[] = {
        {"PersoIgualCliente", "Perso.Igual.Cliente", F::Simples, nullptr, nullptr},
        {"LogJobs", "Log.Jobs", F::Simples, nullptr, nullptr},
        {"LogarBlog", "LogarBlog", F::Simples, nullptr, nullptr},
        {"LogarNPS", "logarNPS", F::Simples, nullptr, nullptr},
        {"EhUsoInterno", "uso.interno", F::Simples, nullptr, nullptr},
        {"EhNovoEDoc", "novo.edoc", F::Especial, nullptr, &TzConfig::LigadoEdoc},
        {"EhDiretorDividendo", "diretor.dividendo", F::Simples, nullptr, nullptr},
        {"EstruturaHistoricoOff", "estruturahistoricooff", F::Simples, nullptr, nullptr},
        {"NaoEnviareSocialProducao", "naoenviaresocialproducao", F::Simples, nullptr, nullptr},
        {"UsaImportacaoeSocial", "UsaImportacaoeSocial", F::Simples, nullptr, nullptr},
        {"NaoEnviarEFDReinfProducao", "naoenviarefdreinfproducao", F::Simples, nullptr, nullptr},
        {"PermiteTransfFuncIntraEmpresa", "PermiteTransfFuncIntraEmpresa", F::Simples, nullptr, nullptr},
        {"EhPassoAPassoeSocial", "passoapassoesocial", F::Simples, nullptr, nullptr},
        {"HabilitaLogarManual", "habilita.logarmanual", F::UmaVez, nullptr, nullptr},
        {"MenueSocial", "menuesocial", F::Simples, nullptr, nullptr},
        {"ProcNaoTrans", "proc.nao.trans", F::Simples, nullptr, nullptr},
        {"NaoTrans", "nao.trans", F::Simples, nullptr, nullptr},
        {"NaoLogardb", "nao.logardb.txt", F::Simples, nullptr, nullptr},
        {"IgnorarBackup", "skip.bkp", F::Especial, nullptr, &TzConfig::IgnorarBackup},
        {"IgnorarErros", "IgnorarErros.txt", F::Simples, nullptr, nullptr},
        {"SohWZJConv", "SohWZJ.txt", F::Simples, nullptr, nullptr},
        {"PegarEstatisticas", "PegarEstatisticas", F::Simples, nullptr, nullptr},
        {"AtivarStackDBModel", "ativar.stack.dbmodel", F::Simples, nullptr, nullptr},
        {"SincronizarWZJRedMineEmThead", "nao.thread.wzj", F::Invertida, nullptr, nullptr},
        {"UsarTempo", "", F::ConstanteLigada, nullptr, nullptr},
        {"UsarBlog", "desabilitar.blog", F::Invertida, nullptr, nullptr},
        {"LogarLogar", "logar.logar.txt", F::Simples, nullptr, nullptr},
        {"NaoLimparConexao", "nao.limpar.conexao", F::Simples, nullptr, nullptr},
        {"CheckMemory", "Check.memory", F::Simples, nullptr, nullptr},
        {"EhViewsTec", "views.tec", F::Simples, nullptr, nullptr},
        {"EhLCDPR", "LCDPR.txt", F::Simples, nullptr, nullptr},
        {"EhNPS", "desabilitar.nps", F::Invertida, nullptr, nullptr},
        {"NPSHomologacao", "NPS.txt", F::Especial, nullptr, nullptr},
        {"EhTCEHomologacao", "tceesfingeonline", F::Simples, nullptr, nullptr},
        {"AtivarConfigInteligente", "AtivarConfigInteligente.txt", F::Simples, nullptr, nullptr},
        {"NaoDesconectarBanco", "nao.desconectar", F::Simples, nullptr, nullptr},
        {"DesativarDevExpress", "desativar.devexpress", F::Simples, nullptr, nullptr},
        {"DesativarACBR", "", F::ConstanteDesligada, nullptr, nullptr},
        {"EhTestComplete", "ehtestcomplete", F::Simples, nullptr, nullptr},
        {"EhManutencaoPlanoEspec", "manutencao.planoespec", F::Simples, nullptr, nullptr},
        {"EhTSPlus", "tsplus", F::Especial, nullptr, &TzConfig::EhTSPlus},
        {"EhProjeto", "projeto.txt", F::Simples, nullptr, nullptr},
        {"EhImplantacao", "Implantacao.txt", F::Simples, nullptr, nullptr},
        {"NomeProjeto", "projeto.txt", F::LeitorTexto, "EhProjeto", nullptr},
        {"MongoLocal", "mongo.local", F::Simples, nullptr, nullptr},
        {"LinkTceHomologacao", "tceesfingeonline", F::LeitorTexto, "EhTCEHomologacao", nullptr},

        {"LogarRobo", "logar_robo", F::Simples, nullptr, nullptr},
        {"CloudTrace", "cloud.trace", F::Simples, nullptr, nullptr},
        {"HabilitaProcessoGNREE250", "habilitaGNRE.txt", F::Simples, nullptr, nullptr},
        {"HabilitarConsultaCustoIndicadoresFolha", "HabilitarConsultaCustoIndicadoresFolha", F::Simples, nullptr,
         nullptr},
        {"HabilitaTelaFerias", "habilitatela.ferias", F::Simples, nullptr, nullptr},
        {"HabilitaLogDebugAssinatura", "GerarLogAssinatura.ini", F::Simples, nullptr, nullptr},
        {"HabilitaNFSeAPIMalvero", "NFSeAPIMalvero", F::Simples, nullptr, nullptr},
        {"ApuracaoImpostoPisCofinsJoin", "ApuracaoImpostoPisCofins.join.txt", F::Simples, nullptr, nullptr},
        {"ApuracaoImpostoPisCofinsArredondamento", "ApuracaoImpostoPisCofins.arredondamento.txt", F::Simples, nullptr,
         nullptr},
        {"ImportarSomenteD500D510", "ImportarSomenteD500D510.txt", F::Simples, nullptr, nullptr},
        {"EhAPIeCaCHomologacao", "apihomologacao.ecac", F::Simples, nullptr, nullptr},
        {"PesquisaUsuarioDeskAntiga", "PesquisaUsuarioDesk.Antiga", F::Simples, nullptr, nullptr},
        {"HabilitaAreaTrabalhoImportacao", "Habilita.AreaTrabalhoImportacao", F::Simples, nullptr, nullptr},
        {"HabilitaEsocialOcultos", "Habilita.eSocialOcultos", F::Simples, nullptr, nullptr},
        {"HabilitaLeiauteSimplificadoESocial", "habilita.simplificado", F::Simples, nullptr, nullptr},
        {"UsarProvisaoFeriasEmDias", "UsarProvisaoFeriasEmDias", F::Simples, nullptr, nullptr},
        {"ContabilizaProvisaoFeriasEmDias", "ContabilizaProvisaoFeriasEmDias", F::Simples, nullptr, nullptr},
        {"UsarDPeSocial", "usardpesocial", F::Simples, nullptr, nullptr},
        {"DesabilitarAtualizacaoGenerator", "Desabilitar.AtualizacaoGenerator", F::Simples, nullptr, nullptr},
        {"GerarIDeSocialFixo", "geraridesocialfixo", F::Simples, nullptr, nullptr},
        {"HabilitarNfedownloadV1", "habilitar.nfedownloadV1", F::Simples, nullptr, nullptr},
        {"HabilitarApuracaoDiaria", "HabilitarApuracaoDiaria", F::Simples, nullptr, nullptr},
        {"EhAPICertificadoHomologacao", "APICertificado.Homologacao", F::Simples, nullptr, nullptr},
        {"EhAPITransmissaoSNHomologacao", "APITransmissaoSN.Homologacao", F::Simples, nullptr, nullptr},
        {"EhAPIDCTFWebHomologacao", "APIDCTFWeb.Homologacao", F::Simples, nullptr, nullptr},
        {"EhProcurarVencimentoAntecipaPosterga", "ProcurarVencimentoAntecipaPosterga.Interno", F::Simples, nullptr,
         nullptr},
        {"NaoValidarCharset", "NaoValidarCharset", F::Simples, nullptr, nullptr},
        {"CriarMenuTodos", "CriarMenu.Todos", F::Simples, nullptr, nullptr},
        {"CriarMenuTodostxt", "CriarMenuTodos.txt", F::Simples, nullptr, nullptr},
        {"ForceTran", "ForceTran.txt", F::Simples, nullptr, nullptr},
        {"MalveroBakcupPausado", "MalveroBakcup.pausado", F::Simples, nullptr, nullptr},
        {"RevendaAtendimento", "RevendaAtendimento.txt", F::Simples, nullptr, nullptr},
        {"AntigoAtualizarDM", "antigo.atualizardm", F::Simples, nullptr, nullptr},
        {"AreaNaoCreateAviso", "area.NaocreateAviso", F::Simples, nullptr, nullptr},
        {"AreaNaoCreateMenu", "area.NaocreateMenu", F::Simples, nullptr, nullptr},
        {"ConfigPerformance", "config.performance", F::Simples, nullptr, nullptr},
        {"CreateCommandBiDirecional", "createcommand.bidirecional", F::Simples, nullptr, nullptr},
        {"CtrlkIntermitenteDesligar", "ctrlkintermitente.desligar", F::Simples, nullptr, nullptr},
        {"DeleteRegFK", "delete.reg.fk", F::Simples, nullptr, nullptr},
        {"DesativarProxy", "desativar.proxy", F::Simples, nullptr, nullptr},
        {"DesativarVerificacaoTransacao", "desativarverificacao.transacao", F::Simples, nullptr, nullptr},
        {"LibpqDLL", "libpq.dll", F::Simples, nullptr, nullptr},
        {"LogarNaoPausar", "logar.nao.pausar", F::Simples, nullptr, nullptr},
        {"LogarServico", "logarservico", F::UmaVez, nullptr, nullptr},
        {"LogHttp", "loghttp", F::Simples, nullptr, nullptr},
        {"NaoForcarPadroes", "nao.forcar.padroes", F::Simples, nullptr, nullptr},
        {"NaoGravarSenha", "nao.gravar.senha", F::Simples, nullptr, nullptr},
        {"ProgressoLogDebug", "progresso.logdebug", F::Simples, nullptr, nullptr},
        {"SelecaoUnica", "selecao.unica", F::Simples, nullptr, nullptr},
        {"TermoUso", "termo.uso", F::Simples, nullptr, nullptr},
        {"UsarDBCache", "naousardb.cache", F::Invertida, nullptr, nullptr},
        {"SemUrgente", "semurgente.txt", F::Simples, nullptr, nullptr},
        {"NaoRedmine", "nao.redmine", F::Invertida, nullptr, nullptr},
        {"BaseEstatistica", "BaseEstatistica.txt", F::Simples, nullptr, nullptr},
        {"GetQtdeLimparPessoa", "zFisImpNFeLimparPessoa.txt", F::Especial, nullptr, nullptr},
        {"GetTimeOutEstacoes", "timeout.estacao", F::Especial, nullptr, nullptr},
        {"IntegraFeriasSemprePorDias", "integraferias", F::Especial, nullptr, nullptr},
        {"EhDadosLocalIniEcac", "DadosLocalEcac.ini", F::Simples, nullptr, nullptr},
        {"LinkAPICertificadoHomologacao", "APICertificado.Homologacao", F::LeitorTexto, "EhAPICertificadoHomologacao",
         nullptr},
        {"LinkAPITransmissaoSNHomologacao", "APITransmissaoSN.Homologacao", F::LeitorTexto,
         "EhAPITransmissaoSNHomologacao", nullptr},
        {"LinkAPIDCTFWebHomologacao", "APIDCTFWeb.Homologacao", F::LeitorTexto, "EhAPIDCTFWebHomologacao", nullptr},
        {"DataFixa", "data.fixa", F::Simples, nullptr, nullptr},
        {"EhDataFixa", "data.fixa", F::Simples, nullptr, nullptr},
        {"DataFixaData", "data.fixa", F::Especial, nullptr, nullptr},
        {"DataFixaHora", "data.fixa", F::Especial, nullptr, nullptr},
        {"DataFixaDataHora", "data.fixa", F::Especial, nullptr, nullptr},
    };
    return tabela;
}

const TzChaveConfig *TzConfig::AcharChave(QStringView _AConsulta)
{
    // Exact comparison, case included, from the top: the first match wins, so a repeated question
    // further down would have no effect.
    for (const TzChaveConfig &c : Chaves())
        if (_AConsulta == QLatin1String(c.Consulta))
            return &c;
    return nullptr;
}

bool TzConfig::Chave(QStringView _AConsulta)
{
    const TzChaveConfig *c = AcharChave(_AConsulta);
    // An unknown name is an error rather than a "no", so a typing mistake doesn't pass for a
    // disabled option.
    if (!c)
        throw EzErro(QStringLiteral("Chave desconhecida: %1").arg(_AConsulta));
    return ResponderForma(*this, *c);
}

QString TzConfig::TextoChave(QStringView _AConsulta)
{
    const TzChaveConfig *c = AcharChave(_AConsulta);
    // Yes/no keys are refused here, just as ResponderForma refuses text readers.
    if (!c || c->Forma != F::LeitorTexto)
        throw EzErro(QStringLiteral("A chave %1 não é um leitor de texto.").arg(_AConsulta));
    return LerLeitor(*c);
}

QString TzConfig::LerLeitor(const TzChaveConfig &_AChave)
{
    // The companion's answer may come from FCache while the text below comes from disk: an edit is
    // seen at once, but a newly created marker may wait for the validity. A file deleted in
    // between gives empty text.
    if (!Chave(QString::fromLatin1(_AChave.Companheira)))
        return {};
    // Lido direto do arquivo, sem passar pela memória.
    return TextoMarcador(LerBytes(CaminhoMarcador(*this, QString::fromLatin1(_AChave.Marca))));
}

// These shortcuts pass the question as text, so renaming a table row without changing the literal
// compiles and throws when called. The spelling, Bakcup included, has to match the table.
bool TzConfig::MalveroBakcupPausado() { return Chave(u"MalveroBakcupPausado"); }
bool TzConfig::EhUsoInterno() { return Chave(u"EhUsoInterno"); }
bool TzConfig::EhNovoEDoc() { return Chave(u"EhNovoEDoc"); }
bool TzConfig::EhNPS() { return Chave(u"EhNPS"); }
bool TzConfig::UsarBlog() { return Chave(u"UsarBlog"); }
bool TzConfig::SincronizarWZJRedMineEmThead() { return Chave(u"SincronizarWZJRedMineEmThead"); }
bool TzConfig::UsarDBCache() { return Chave(u"UsarDBCache"); }
// An inverted row: true while the file nao.redmine is absent.
bool TzConfig::NaoRedmine() { return Chave(u"NaoRedmine"); }
// This one and LogarServico change the disk: the check that finds the marker deletes it.
bool TzConfig::HabilitaLogarManual() { return Chave(u"HabilitaLogarManual"); }
bool TzConfig::LogarServico() { return Chave(u"LogarServico"); }
bool TzConfig::DataFixa() { return Chave(u"DataFixa"); }
bool TzConfig::EhDataFixa() { return Chave(u"EhDataFixa"); }
bool TzConfig::DesativarACBR() { return Chave(u"DesativarACBR"); }
bool TzConfig::UsarTempo() { return Chave(u"UsarTempo"); }
// The text shortcuts return an empty string when the companion key says no.
QString TzConfig::NomeProjeto() { return TextoChave(u"NomeProjeto"); }
QString TzConfig::LinkTceHomologacao() { return TextoChave(u"LinkTceHomologacao"); }
QString TzConfig::LinkAPICertificadoHomologacao() { return TextoChave(u"LinkAPICertificadoHomologacao"); }
QString TzConfig::LinkAPITransmissaoSNHomologacao() { return TextoChave(u"LinkAPITransmissaoSNHomologacao"); }
QString TzConfig::LinkAPIDCTFWebHomologacao() { return TextoChave(u"LinkAPIDCTFWebHomologacao"); }

// An object with its own folder or clock doesn't influence this answer, which follows those of
// ConfigGlobal().
bool TzConfig::LigadoEdoc()
{
    // Sempre a instância do processo, não o objeto chamado.
    return ConfigGlobal().Ligado(QStringLiteral("novo.edoc"), false);
}

bool TzConfig::DominioInterno()
{
    // Zero-filled and read with one byte less than its size, so the name is terminated even if it
    // gets truncated.
    char nome[256] = {};
    if (::getdomainname(nome, sizeof nome - 1) != 0)
        return false;
    const QString dominio = QString::fromLocal8Bit(nome);
    // Whole names are compared, ignoring case. A failed system call above counts as being outside
    // these groups.
    for (const QString &g : zConfiguracoes::GruposTrabalhoInternos())
        if (dominio.compare(g, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool TzConfig::IgnorarBackup()
{
    // O grupo de trabalho responde antes: aí o marcador não é consumido.
    if (DominioInterno())
        return true;
    return Ligado(QStringLiteral("skip.bkp"), true);
}

bool TzConfig::IntegraFeriasSemprePorDias(const QString &_AVersao)
{
    // The version is part of the file name: "12" looks for integraferias12.txt, with a cache entry
    // of its own. That is why the table row has no rule and Chave can't answer it.
    return Ligado(QStringLiteral("integraferias") + _AVersao + QStringLiteral(".txt"), false);
}

int TzConfig::GetQtdeLimparPessoa()
{
    QString texto;
    if (!Ligado(QStringLiteral("zFisImpNFeLimparPessoa.txt"), texto, false))
        return 30000;
    bool ok = false;
    const int n = texto.toInt(&ok);
    // 30000 covers both a missing marker and text that isn't an integer. Zero and negative numbers
    // are returned as written.
    return ok ? n : 30000;
}

double TzConfig::GetTimeOutEstacoes()
{
    QString texto;
    int horas = 1;
    if (Ligado(QStringLiteral("timeout.estacao"), texto, false)) {
        bool ok = false;
        const int n = texto.toInt(&ok);
        if (ok)
            horas = n;
    }
    // The result is a fraction of a day: a file with "6" gives 0.25, and a missing or unreadable
    // one gives 1/24. Whole hours are expected; "1.5" is not an integer and falls back to one
    // hour.
    return horas / 24.0;
}

QString TzConfig::NPSHomologacao()
{
    QString texto;
    if (!Ligado(QStringLiteral("NPS.txt"), texto, false))
        return {};
    const QStringList linhas = LinhasDoTexto(texto);
    // Lines after the first are ignored; the test avoids calling first() on an empty list.
    return linhas.isEmpty() ? QString() : linhas.first();
}

bool TzConfig::EhDadosLocalIniEcac(QString &_ASaida)
{
    const bool ligado = Chave(u"EhDadosLocalIniEcac");
    // _ASaida is overwritten in both cases, so a path from an earlier call doesn't survive a "no".
    _ASaida = ligado ? DirUsu() + QStringLiteral("DadosLocalEcac.ini") : QString();
    return ligado;
}

QStringList TzConfig::LinhasDataFixa()
{
    const QString caminho = CaminhoMarcador(*this, QStringLiteral("data.fixa"));
    bool abriu = false;
    const QByteArray bytes = LerBytes(caminho, &abriu);
    // A missing file is an error here, unlike an empty one, which the three readers below answer
    // with defaults.
    if (!abriu)
        throw EzErro(QStringLiteral("Não foi possível abrir o arquivo %1").arg(caminho));
    return LinhasDeBytes(bytes);
}

QDate TzConfig::DataFixaData()
{
    const QStringList linhas = LinhasDataFixa();
    const QDate d = linhas.isEmpty() ? QDate() : LerDataLocale(linhas.first());
    // No lines, unreadable text and impossible dates all give 1/2/2009. DataFixaDataHora treats a
    // bad date differently.
    return d.isValid() ? d : DataFixaPadrao;
}

// Three cases: an empty file gives 01:01, a file with just the date line gives the current time,
// and a second line is parsed strictly, with an exception on error.
QTime TzConfig::DataFixaHora()
{
    const QStringList linhas = LinhasDataFixa();
    if (linhas.isEmpty())
        return HoraFixaPadrao;
    if (linhas.size() < 2)
        return QTime::currentTime();
    // Missing parts stay zero and those after the fourth are ignored: "8:30" is 08:30:00.000.
    // Unlike LerHora, a point doesn't separate milliseconds, so "8:30:00.5" throws. A blank second
    // line throws too, because its single part is not a number.
    const QStringList partes = AparaBrancos(linhas.at(1)).split(QLatin1Char(':'));
    int v[4] = {0, 0, 0, 0};
    for (qsizetype i = 0; i < partes.size() && i < 4; ++i) {
        bool ok = false;
        v[i] = AparaBrancos(partes.at(i)).toInt(&ok);
        if (!ok)
            throw EzErro(QStringLiteral("'%1' não é um número válido").arg(partes.at(i)));
    }
    // The parts may be numbers and still not form a time, as in 25:00; QTime detects it.
    const QTime t(v[0], v[1], v[2], v[3]);
    if (!t.isValid())
        throw EzErro(QStringLiteral("'%1' não é uma hora válida").arg(linhas.at(1)));
    return t;
}

// Combines both lines without throwing on bad content: a blank first line gives the two defaults,
// while an unreadable date or time gives DiaZero at 01:01. Just a failure to open the file throws.
QDateTime TzConfig::DataFixaDataHora()
{
    const QStringList linhas = LinhasDataFixa();
    if (linhas.isEmpty() || AparaBrancos(linhas.first()).isEmpty())
        return QDateTime(DataFixaPadrao, HoraFixaPadrao);
    const QDate d = LerDataLocale(linhas.first());
    const QString segunda = linhas.size() > 1 ? AparaBrancos(linhas.at(1)) : QString();
    // A missing or blank time line means now. The current time is written with colons throughout,
    // as in 14:05:09:250, a form that LerHora accepts as four parts, so both paths go through the
    // same parser.
    const QTime t =
        LerHora(segunda.isEmpty() ? QTime::currentTime().toString(QStringLiteral("hh:mm:ss:zzz")) : segunda);
    if (!d.isValid() || !t.isValid())
        return QDateTime(DiaZero, HoraFixaPadrao);
    return QDateTime(d, t);
}

TzConfig &ConfigGlobal()
{
    // Created on the first call, with initialization that C++ makes safe between threads. Its
    // cache and folder are shared by the whole process.
    static TzConfig instancia;
    return instancia;
}
