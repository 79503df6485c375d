#include "backup/agenda/zUtilTask.h"

#include "platform/zDesktop.h"
#include "shared/zExcecao.h"
#include "shared/zUtilArquivos.h"
#include "shared/zUtilProcesso.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <pwd.h>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace zUnidadesTarefa;

namespace {

const QString FalhaAgendar = QStringLiteral("Não foi possível agendar a tarefa \"%1\".\r\n%2");
const QString FalhaSalvar = QStringLiteral("Não foi possível salvar a tarefa \"%1\".\r\n%2");
const QString FalhaAbrir = QStringLiteral("Não foi possível abrir a tarefa \"%1\".\r\n%2");

TzEditorTarefa &EditorAtual()
{
    static TzEditorTarefa editor;
    return editor;
}

// O diálogo de propriedades mora na janela, que o registra; aqui não se abre tela nenhuma.
TzEditorTarefa &EditorPadrao()
{
    static TzEditorTarefa editor;
    return editor;
}

QString Caminho(const QString &_AUnidade) { return PastaUnidadesUsuario() + QLatin1Char('/') + _AUnidade; }

// Roda "systemctl --user _AArgs"; devolve vazio no sucesso, senão o texto do erro.
QString Systemctl(const QString &_AArgs)
{
    const QString linha = QStringLiteral("systemctl --user ") + _AArgs;
    QStringList saida;
    const int r = ExecutarProcessoSaida(QStringLiteral("systemctl"), QStringLiteral("--user ") + _AArgs,
                                        [&saida](const QString &_ALinha, bool &) {
                                            if (!_ALinha.trimmed().isEmpty())
                                                saida << _ALinha.trimmed();
                                        });
    if (r == 0)
        return {};
    if (r == -2)
        return linha + QStringLiteral(": ") + TextoUltimoErroWindows();
    if (saida.isEmpty())
        return linha + QStringLiteral(": código de saída %1").arg(r);
    return linha + QStringLiteral(": ") + saida.join(QStringLiteral("\r\n"));
}

void SystemctlOuErro(const QString &_AArgs)
{
    const QString erro = Systemctl(_AArgs);
    if (!erro.isEmpty())
        throw EzErro(ExplicarFalhaGerente(erro, UsuarioAtual()));
}

QString &PastaLingerAtual()
{
    static QString pasta = QStringLiteral("/var/lib/systemd/linger");
    return pasta;
}

QByteArray LerUnidade(const QString &_ACaminho)
{
    QFile f(_ACaminho);
    errno = 0;
    if (!f.open(QIODevice::ReadOnly))
        throw EzErro(_ACaminho + QStringLiteral(": ") + (errno ? TextoErroWindows(errno) : f.errorString()));
    return f.readAll();
}

// Tira as unidades da tarefa do gerente e da pasta, inclusive os links de ativação que um
// "enable" interrompido tenha deixado; nada aqui falha.
void RemoverUnidades(const QString &_AChave)
{
    const QString timer = NomeTimer(_AChave);
    const QString servico = NomeServico(_AChave);
    Systemctl(QStringLiteral("disable --now ") + timer);
    QFile::remove(Caminho(timer));
    QFile::remove(Caminho(servico));
    const QDir pasta(PastaUnidadesUsuario());
    for (const QString &sub : pasta.entryList({QStringLiteral("*.wants"), QStringLiteral("*.requires")}, QDir::Dirs)) {
        QFile::remove(pasta.filePath(sub + QLatin1Char('/') + timer));
        QFile::remove(pasta.filePath(sub + QLatin1Char('/') + servico));
    }
    Systemctl(QStringLiteral("daemon-reload"));
}

void GravarUnidades(const TzTarefa &_ATarefa)
{
    const QString servico = Caminho(NomeServico(_ATarefa.Nome));
    const QString timer = Caminho(NomeTimer(_ATarefa.Nome));
    // A gravação comum pula um arquivo somente leitura; aqui isso seria um falso sucesso.
    for (const QString &c : {servico, timer})
        if (SomenteLeitura(c))
            throw EzErro(c + QStringLiteral(": ") + TextoErroWindows(EACCES));
    GravarArquivo(TextoServico(_ATarefa, QDate::currentDate()), servico, true);
    GravarArquivo(TextoTimer(_ATarefa), timer, true);
}

void Ativar(const TzTarefa &_ATarefa, bool _AReiniciar)
{
    const QString timer = NomeTimer(_ATarefa.Nome);
    SystemctlOuErro(QStringLiteral("daemon-reload"));
    if (!_ATarefa.Habilitada) {
        SystemctlOuErro(QStringLiteral("disable --now ") + timer);
        return;
    }
    SystemctlOuErro(QStringLiteral("enable --now ") + timer);
    // Um timer já ativo só recalcula a próxima execução ao reiniciar.
    if (_AReiniciar)
        SystemctlOuErro(QStringLiteral("restart ") + timer);
}

} // namespace

QString PastaUnidadesUsuario() { return zDesktop::PastaConfigUsuario() + QStringLiteral("/systemd/user"); }

std::optional<TzTarefa> LocalizarTarefa(const QString &_ANome)
{
    const QString chave = ChaveTarefa(_ANome);
    const QDir pasta(PastaUnidadesUsuario());
    const QStringList timers = pasta.entryList({PrefixoUnidade + QStringLiteral("*.timer")}, QDir::Files, QDir::Name);
    for (const QString &timer : timers) {
        const QString base = timer.chopped(QStringLiteral(".timer").size());
        const QString servico = base + QStringLiteral(".service");
        TzTarefa t;
        try {
            t = LerTarefa(LerUnidade(pasta.filePath(servico)), LerUnidade(pasta.filePath(timer)));
        } catch (const EzErro &e) {
            throw EzErro(FalhaAbrir.arg(base, e.Mensagem()));
        }
        if (BaseUnidade(t.Nome) != base)
            throw EzErro(FalhaAbrir.arg(base, QStringLiteral("As unidades guardam a tarefa \"%1\".").arg(t.Nome)));
        if (t.Nome.compare(chave, Qt::CaseInsensitive) == 0)
            return t;
    }
    return std::nullopt;
}

bool ExisteTarefa(const QString &_ANome) { return LocalizarTarefa(_ANome).has_value(); }

void ExcluirTarefa(const QString &_ANome)
{
    try {
        if (const auto t = LocalizarTarefa(_ANome))
            RemoverUnidades(t->Nome);
    } catch (const std::exception &) {
        // Falha ao excluir é silenciosa: a criação seguinte é que acusa o nome ocupado.
    }
}

void CriarTarefa(const QString &_ANome, const QString &_APastaTrabalho, const QString &_APrograma,
                 const QString &_AParametros, const QString &_AComentario, const QDateTime &_AInicio,
                 TzTipoGatilho _ATipoGatilho, int _ADadosTipo, bool _AEditarDepois)
{
    if (_ATipoGatilho != TzTipoGatilho::Diario)
        throw EzErro(FalhaAgendar.arg(_ANome, QStringLiteral("Tipo de agendamento não suportado.")));
    TzTarefa t;
    t.Nome = ChaveTarefa(_ANome);
    t.Programa = _APrograma;
    t.PastaTrabalho = _APastaTrabalho;
    t.Parametros = _AParametros;
    t.Comentario = _AComentario;
    t.Conta = UsuarioAtual();
    t.PrimeiroDia = _AInicio.date();
    t.Hora = QTime(_AInicio.time().hour(), _AInicio.time().minute());
    t.IntervaloDias = _ADadosTipo;
    try {
        Validar(t);
    } catch (const EzErro &e) {
        throw EzErro(FalhaAgendar.arg(_ANome, e.Mensagem()));
    }
    const QString servico = Caminho(NomeServico(t.Nome));
    const QString timer = Caminho(NomeTimer(t.Nome));
    if (ExisteTarefa(t.Nome))
        throw EzErro(FalhaAgendar.arg(_ANome, TextoErroWindows(EEXIST)));
    for (const QString &c : {servico, timer})
        if (QFileInfo::exists(c) || QFileInfo(c).isSymLink())
            throw EzErro(FalhaAgendar.arg(_ANome, c + QStringLiteral(": ") + TextoErroWindows(EEXIST)));
    try {
        GravarUnidades(t);
        Ativar(t, false);
    } catch (const EzErro &e) {
        RemoverUnidades(t.Nome);
        throw EzErro(FalhaAgendar.arg(_ANome, e.Mensagem()));
    }
    if (_AEditarDepois)
        EditarTarefa(t.Nome);
}

void EditarTarefa(const QString &_ANome)
{
    const auto atual = LocalizarTarefa(_ANome);
    if (!atual)
        throw EzErro(FalhaAbrir.arg(_ANome, TextoErroWindows(ENOENT)));
    TzTarefa t = *atual;
    const TzEditorTarefa &editor = EditorAtual() ? EditorAtual() : EditorPadrao();
    if (!editor)
        throw EzErro(FalhaAbrir.arg(_ANome, QStringLiteral("nenhum editor de propriedades")));
    const bool confirmado = editor(t);
    if (!confirmado)
        return;
    t.Nome = atual->Nome;
    try {
        Validar(t);
        GravarUnidades(t);
        Ativar(t, true);
    } catch (const EzErro &e) {
        throw EzErro(FalhaSalvar.arg(_ANome, e.Mensagem()));
    }
}

QString UsuarioAtual()
{
    const long sugerido = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(sugerido > 0 ? static_cast<size_t>(sugerido) : 16384);
    passwd registro{};
    passwd *achado = nullptr;
    while (::getpwuid_r(::geteuid(), &registro, buffer.data(), buffer.size(), &achado) == ERANGE)
        buffer.resize(buffer.size() * 2);
    if (!achado || !achado->pw_name)
        return {};
    return QString::fromLocal8Bit(achado->pw_name).left(256);
}

void DefinirEditorPadraoTarefa(TzEditorTarefa _AEditor) { EditorPadrao() = std::move(_AEditor); }

TzEditorTarefa DefinirEditorTarefa(TzEditorTarefa _AEditor)
{
    TzEditorTarefa anterior = std::move(EditorAtual());
    EditorAtual() = std::move(_AEditor);
    return anterior;
}

QString ExplicarFalhaGerente(const QString &_AErro, const QString &_AUsuario)
{
    // O systemctl só diz que não achou o barramento; o usuário precisa saber o que fazer.
    if (!_AErro.contains(QStringLiteral("Failed to connect to bus")))
        return _AErro;
    const QString usuario = _AUsuario.isEmpty() ? QStringLiteral("USUARIO") : _AUsuario;
    return QStringLiteral("A execução diária precisa do gerente do systemd do usuário (systemctl --user), que não "
                          "pôde ser alcançado nesta sessão (acesso remoto ou sem sessão gráfica).\r\n"
                          "Para tê-lo, entre na sessão gráfica deste usuário e agende de lá, ou peça ao "
                          "administrador: \"loginctl enable-linger %1\", que também faz a tarefa rodar sem "
                          "ninguém conectado.\r\n")
               .arg(usuario)
           + _AErro;
}

bool LingerAtivo(const QString &_AUsuario)
{
    return !_AUsuario.isEmpty() && QFileInfo::exists(PastaLingerAtual() + QLatin1Char('/') + _AUsuario);
}

QString DefinirPastaLinger(const QString &_APasta) { return std::exchange(PastaLingerAtual(), _APasta); }

QString AvisoSemLinger(const QString &_ANome, const QString &_AUsuario)
{
    return QStringLiteral("A tarefa \"%1\" foi criada, mas só roda enquanto o usuário %2 estiver com uma sessão "
                          "aberta (a permanência do usuário no systemd está desligada).\r\n"
                          "Para que rode também sem ninguém conectado: \"loginctl enable-linger %2\".")
        .arg(_ANome, _AUsuario);
}
