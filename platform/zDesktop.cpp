#include "platform/zDesktop.h"

#include "platform/zCaminhos.h"
#include "platform/zCodificacao.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>
#include <QXmlStreamWriter>
#include <algorithm>
#include <stdexcept>

namespace zDesktop {
namespace {

const QString SecaoPadrao = QStringLiteral("[Default Applications]");
constexpr int EsperaFerramentaMs = 60000;

[[noreturn]] void falhar(const QString &_AMensagem) { throw std::runtime_error(_AMensagem.toStdString()); }

// Escape dos valores de texto de um .desktop.
QString escaparValor(const QString &_AValor)
{
    // The backslash is escaped along with breaks and tabs, so a literal "\n" of two characters is
    // stored as "\\n" and does not come back as a line break.
    QString r;
    r.reserve(_AValor.size());
    for (const QChar c : _AValor) {
        switch (c.unicode()) {
        case '\\':
            r += QLatin1String("\\\\");
            break;
        case '\n':
            r += QLatin1String("\\n");
            break;
        case '\t':
            r += QLatin1String("\\t");
            break;
        case '\r':
            r += QLatin1String("\\r");
            break;
        default:
            r += c;
        }
    }
    return r;
}

void validar(const TzRegistroTipo &_ARegistro)
{
    if (NomeArquivos(_ARegistro.NomeTipo).isEmpty())
        falhar(QStringLiteral("Nome de tipo inválido: \"%1\"").arg(_ARegistro.NomeTipo));
    const QString &x = _ARegistro.Extensao;
    // Glob characters would change the meaning of the "*.ext" pattern the extension goes into.
    const bool extensaoRuim = x.isEmpty() || std::any_of(x.begin(), x.end(), [](QChar c) {
                                  return c == QLatin1Char('/') || c == QLatin1Char('*') || c == QLatin1Char('?')
                                         || c == QLatin1Char('[') || c.isSpace()
                                         || c.category() == QChar::Other_Control;
                              });
    if (extensaoRuim)
        falhar(QStringLiteral("Extensão inválida: \"%1\"").arg(x));
    if (_ARegistro.Programa.isEmpty())
        falhar(QStringLiteral("Programa não informado"));
}

QString lerTexto(const QString &_AArquivo)
{
    QFile f(_AArquivo);
    // A missing file reads as empty, the normal case for a first registration; an existing one
    // that can't be opened throws, so its content isn't replaced as if it had been empty.
    if (!f.exists())
        return {};
    if (!f.open(QIODevice::ReadOnly))
        falhar(QStringLiteral("Não foi possível ler %1: %2").arg(_AArquivo, f.errorString()));
    return zCodificacao::DecodificarTexto(f.readAll());
}

// Grava inteiro ou nada: um mimeapps.list pela metade perderia as escolhas do usuário.
void gravarTexto(const QString &_AArquivo, const QString &_ATexto)
{
    if (!QDir().mkpath(QFileInfo(_AArquivo).absolutePath()))
        falhar(QStringLiteral("Não foi possível criar a pasta %1").arg(QFileInfo(_AArquivo).absolutePath()));
    QSaveFile f(_AArquivo);
    if (!f.open(QIODevice::WriteOnly))
        falhar(QStringLiteral("Não foi possível gravar %1: %2").arg(_AArquivo, f.errorString()));
    // The result of write() needs no test: QSaveFile remembers a write error and commit() then
    // fails, leaving the old file in place.
    f.write(_ATexto.toUtf8());
    if (!f.commit())
        falhar(QStringLiteral("Não foi possível gravar %1: %2").arg(_AArquivo, f.errorString()));
}

// The tools are optional, so an absent one is skipped in silence; one that is present must start,
// finish within the time limit and exit with 0.
void rodarSeExistir(const QString &_AFerramenta, const QString &_APasta)
{
    const QString programa = QStandardPaths::findExecutable(_AFerramenta);
    if (programa.isEmpty())
        return;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, {_APasta});
    if (!p.waitForStarted())
        falhar(QStringLiteral("%1 não iniciou: %2").arg(_AFerramenta, p.errorString()));
    if (!p.waitForFinished(EsperaFerramentaMs)) {
        p.kill();
        p.waitForFinished();
        falhar(QStringLiteral("%1 não terminou").arg(_AFerramenta));
    }
    const QString saida = QString::fromUtf8(p.readAll()).trimmed();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        falhar(QStringLiteral("%1 falhou (código %2): %3").arg(_AFerramenta).arg(p.exitCode()).arg(saida));
}

// Linhas sem o fim; o texto gravado termina sempre com "\n".
QStringList linhasDe(const QString &_ATexto)
{
    // "a\nb\n" splits into "a", "b" and an empty piece; dropping that piece yields two lines, and
    // empty text yields none. textoDe puts the final break back.
    QStringList l = _ATexto.split(QLatin1Char('\n'));
    if (!l.isEmpty() && l.constLast().isEmpty())
        l.removeLast();
    for (QString &s : l)
        if (s.endsWith(QLatin1Char('\r')))
            s.chop(1);
    return l;
}

QString textoDe(const QStringList &_ALinhas)
{
    return _ALinhas.isEmpty() ? QString() : _ALinhas.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

bool ehCabecalho(const QString &_ALinha) { return _ALinha.trimmed().startsWith(QLatin1Char('[')); }

bool ehChave(const QString &_ALinha, const QString &_AChave)
{
    // Spaces around the key are ignored but case counts: "a/b = x.desktop;" matches "a/b".
    const qsizetype igual = _ALinha.indexOf(QLatin1Char('='));
    return igual > 0 && !_ALinha.trimmed().startsWith(QLatin1Char('#')) && _ALinha.left(igual).trimmed() == _AChave;
}

// Faixa [inicio, fim) das linhas da seção de padrões, sem o cabeçalho; -1 quando não há.
std::pair<qsizetype, qsizetype> secaoPadrao(const QStringList &_ALinhas)
{
    for (qsizetype i = 0; i < _ALinhas.size(); ++i) {
        // Only the first section with this name is used. With its header at index 3 and the next
        // header at 7, the result is {4, 7}.
        if (_ALinhas.at(i).trimmed() != SecaoPadrao)
            continue;
        qsizetype fim = i + 1;
        while (fim < _ALinhas.size() && !ehCabecalho(_ALinhas.at(fim)))
            ++fim;
        return {i + 1, fim};
    }
    return {-1, -1};
}

} // namespace

namespace {
// Nome do tipo só com letras minúsculas, dígitos, "-", "." e "_": vale em nome de arquivo e de tipo MIME.
QString baseTipo(const QString &_ANomeTipo)
{
    QString r;
    // Each run of other characters collapses into one "-": "Backup do  Zé!" becomes "backup-do-z-"
    // and, once trimmed, "backup-do-z". A name made only of such characters ends empty, which
    // validar rejects.
    for (const QChar c : _ANomeTipo.trimmed().toLower()) {
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            || c == QLatin1Char('-') || c == QLatin1Char('.') || c == QLatin1Char('_'))
            r += c;
        else if (!r.endsWith(QLatin1Char('-')))
            r += QLatin1Char('-');
    }
    while (r.startsWith(QLatin1Char('-')) || r.startsWith(QLatin1Char('.')))
        r.remove(0, 1);
    while (r.endsWith(QLatin1Char('-')))
        r.chop(1);
    return r;
}
} // namespace

// Different names can share a base, as "A B" and "a-b" do, and then share these files, the later
// registration replacing the earlier.
QString NomeArquivos(const QString &_ANomeTipo)
{
    const QString base = baseTipo(_ANomeTipo);
    return base.isEmpty() ? QString() : QStringLiteral("zmalvero-") + base;
}

QString TipoMime(const QString &_ANomeTipo)
{
    const QString base = baseTipo(_ANomeTipo);
    return base.isEmpty() ? QString() : QStringLiteral("application/x-") + base;
}

// Applies three layers in a fixed order: "%" is doubled because a single one starts a field code,
// then the argument is quoted for the command line, then .desktop value escaping doubles the
// backslashes just added. So a$b is quoted as "a\$b" and stored as "a\\$b".
QString ArgumentoExec(const QString &_AArgumento)
{
    static const QString reservados = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString a = _AArgumento;
    a.replace(QLatin1Char('%'), QLatin1String("%%"));
    // An empty argument is quoted too, or it would vanish from the command line.
    const bool citar = a.isEmpty() || std::any_of(a.begin(), a.end(), [](QChar c) { return reservados.contains(c); });
    if (citar) {
        QString q = QStringLiteral("\"");
        for (const QChar c : a) {
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
                q += QLatin1Char('\\');
            q += c;
        }
        a = q + QLatin1Char('"');
    }
    return escaparValor(a);
}

QString TextoPacoteMime(const TzRegistroTipo &_ARegistro)
{
    QString texto;
    QXmlStreamWriter x(&texto);
    x.setAutoFormatting(true);
    x.writeStartDocument();
    x.writeDefaultNamespace(QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"));
    x.writeStartElement(QStringLiteral("mime-info"));
    x.writeStartElement(QStringLiteral("mime-type"));
    x.writeAttribute(QStringLiteral("type"), TipoMime(_ARegistro.NomeTipo));
    x.writeTextElement(QStringLiteral("comment"), _ARegistro.NomeTipo);
    // The glob element has no content and needs no closing call, yet still accepts its attribute
    // here; the two closing calls below end mime-type and mime-info.
    x.writeEmptyElement(QStringLiteral("glob"));
    x.writeAttribute(QStringLiteral("pattern"), QStringLiteral("*.") + _ARegistro.Extensao);
    x.writeEndElement();
    x.writeEndElement();
    x.writeEndDocument();
    return texto;
}

QString TextoArquivoDesktop(const TzRegistroTipo &_ARegistro)
{
    // "%f" is added after ArgumentoExec, which would double its "%" and turn it into plain text.
    const QString abrir = ArgumentoExec(_ARegistro.Programa) + QStringLiteral(" %f");
    QStringList l{
        QStringLiteral("[Desktop Entry]"),
        QStringLiteral("Type=Application"),
        QStringLiteral("Version=1.0"),
        QStringLiteral("Name=") + escaparValor(_ARegistro.NomeTipo),
        QStringLiteral("Exec=") + abrir,
        QStringLiteral("MimeType=") + TipoMime(_ARegistro.NomeTipo) + QLatin1Char(';'),
        QStringLiteral("NoDisplay=true"),
        QStringLiteral("Terminal=false"),
    };
    // Has to come before the print action: keys after that group's header belong to the action.
    if (!_ARegistro.Icone.isEmpty())
        l << QStringLiteral("Icon=") + escaparValor(_ARegistro.Icone);
    // Split on spaces with empty pieces dropped, so "/p  /s" gives two arguments, each quoted on
    // its own and placed after the file.
    const QStringList parametros = _ARegistro.ParametrosImpressao.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (!parametros.isEmpty()) {
        QString imprimir = abrir;
        for (const QString &p : parametros)
            imprimir += QLatin1Char(' ') + ArgumentoExec(p);
        l << QStringLiteral("Actions=Imprimir;") << QString() << QStringLiteral("[Desktop Action Imprimir]")
          << QStringLiteral("Name=Imprimir") << QStringLiteral("Exec=") + imprimir;
    }
    return textoDe(l);
}

QString DefinirPadraoMimeApps(const QString &_ATexto, const QString &_ATipoMime, const QString &_ADesktop)
{
    // Older entries for the type are removed first, so the section ends up with a single one.
    QStringList l = linhasDe(RemoverPadraoMimeApps(_ATexto, _ATipoMime));
    const QString entrada = _ATipoMime + QLatin1Char('=') + _ADesktop + QLatin1Char(';');
    auto [inicio, fim] = secaoPadrao(l);
    if (inicio < 0) {
        // The new section is set off with a blank line, unless the text is empty or already ends
        // in one.
        if (!l.isEmpty() && !l.constLast().trimmed().isEmpty())
            l << QString();
        l << SecaoPadrao << entrada;
        return textoDe(l);
    }
    // Depois da última linha não vazia da seção, antes dos brancos que a separam da próxima.
    qsizetype pos = fim;
    while (pos > inicio && l.at(pos - 1).trimmed().isEmpty())
        --pos;
    l.insert(pos, entrada);
    return textoDe(l);
}

QString RemoverPadraoMimeApps(const QString &_ATexto, const QString &_ATipoMime)
{
    QStringList l = linhasDe(_ATexto);
    auto [inicio, fim] = secaoPadrao(l);
    if (inicio < 0)
        return _ATexto;
    bool mudou = false;
    // Goes backwards so removing a line doesn't shift those still to be checked.
    for (qsizetype i = fim - 1; i >= inicio; --i) {
        if (ehChave(l.at(i), _ATipoMime)) {
            l.removeAt(i);
            mudou = true;
        }
    }
    // Unchanged text is returned as it came, with its own line endings, so a caller comparing the
    // two sees no difference and can skip the write.
    return mudou ? textoDe(l) : _ATexto;
}

namespace {
QString pastaXdg(const char *_AVariavel, const char *_APadrao)
{
    // An unset variable gives empty text, which isn't absolute, so the default under the home
    // folder applies.
    const QString v = qEnvironmentVariable(_AVariavel);
    // Caminhos relativos são inválidos para o freedesktop e são ignorados.
    QString r = QDir::isAbsolutePath(v) ? v : QDir::homePath() + QLatin1Char('/') + QLatin1String(_APadrao);
    while (r.size() > 1 && r.endsWith(QLatin1Char('/')))
        r.chop(1);
    return r;
}
} // namespace

QString PastaDadosUsuario() { return pastaXdg("XDG_DATA_HOME", ".local/share"); }
QString PastaConfigUsuario() { return pastaXdg("XDG_CONFIG_HOME", ".config"); }

QStringList PastasDadosSistema()
{
    QStringList r;
    for (QString p : qEnvironmentVariable("XDG_DATA_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
            p.chop(1);
        if (QDir::isAbsolutePath(p))
            r << p;
    }
    // Vazia ou só com relativos vale o padrão do freedesktop.
    return r.isEmpty() ? QStringList{QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")} : r;
}

bool TipoRegistradoNoSistema(const TzRegistroTipo &_ARegistro)
{
    const QString pacote =
        QStringLiteral("/mime/packages/") + NomeArquivos(_ARegistro.NomeTipo) + QStringLiteral(".xml");
    const QByteArray tipo = ':' + TipoMime(_ARegistro.NomeTipo).toUtf8() + ':';
    for (const QString &pasta : PastasDadosSistema()) {
        if (pasta == PastaDadosUsuario())
            continue;
        if (QFileInfo::exists(pasta + pacote))
            return true;
        // Linhas "peso:tipo:padrão" do banco compilado, com o tipo instalado por outro nome.
        QFile globs(pasta + QStringLiteral("/mime/globs2"));
        if (globs.open(QIODevice::ReadOnly))
            while (!globs.atEnd())
                if (globs.readLine().contains(tipo))
                    return true;
    }
    return false;
}

bool RegistrarTipoArquivo(const TzRegistroTipo &_ARegistro)
{
    validar(_ARegistro);
    if (TipoRegistradoNoSistema(_ARegistro))
        return false;
    const QString nome = NomeArquivos(_ARegistro.NomeTipo);
    const QString tipo = TipoMime(_ARegistro.NomeTipo);
    const QString dados = PastaDadosUsuario();
    const QString config = PastaConfigUsuario();

    gravarTexto(dados + QStringLiteral("/mime/packages/") + nome + QStringLiteral(".xml"), TextoPacoteMime(_ARegistro));
    gravarTexto(dados + QStringLiteral("/applications/") + nome + QStringLiteral(".desktop"),
                TextoArquivoDesktop(_ARegistro));

    const QString mimeapps = config + QStringLiteral("/mimeapps.list");
    gravarTexto(mimeapps, DefinirPadraoMimeApps(lerTexto(mimeapps), tipo, nome + QStringLiteral(".desktop")));
    // Escolhas por área de trabalho (gnome-mimeapps.list...) passariam na frente do padrão.
    const QStringList porArea = QDir(config).entryList({QStringLiteral("*-mimeapps.list")}, QDir::Files);
    for (const QString &arquivo : porArea) {
        const QString caminho = config + QLatin1Char('/') + arquivo;
        const QString antes = lerTexto(caminho);
        const QString depois = RemoverPadraoMimeApps(antes, tipo);
        if (depois != antes)
            gravarTexto(caminho, depois);
    }

    rodarSeExistir(QStringLiteral("update-mime-database"), dados + QStringLiteral("/mime"));
    rodarSeExistir(QStringLiteral("update-desktop-database"), dados + QStringLiteral("/applications"));
    return true;
}

namespace {
// A function-local static is built on first use, so an opener can be set even during static
// initialization.
TzAbridorUrl &abridor()
{
    static TzAbridorUrl a;
    return a;
}
} // namespace

void DefinirAbridorUrl(TzAbridorUrl _AAbridor) { abridor() = std::move(_AAbridor); }

bool AbrirUrl(const QUrl &_AUrl)
{
    if (abridor())
        return abridor()(_AUrl);
    return QDesktopServices::openUrl(_AUrl);
}

QString NomeTopicoAjuda(const QString &_ATopico)
{
    QString t = _ATopico;
    const qsizetype ponto = t.lastIndexOf(QLatin1Char('.'));
    // A dot starts an extension only in the last path part: "guia/abrir.banco.htm" becomes
    // "guia/abrir_banco.html", while "v1.2/abrir" has none and becomes "v1_2/abrir.html".
    if (ponto >= 0 && ponto > t.lastIndexOf(QLatin1Char('/'))) {
        const QString extensao = t.mid(ponto);
        t.remove(extensao, Qt::CaseSensitive);
    }
    t.replace(QLatin1Char('.'), QLatin1Char('_'));
    return t + QStringLiteral(".html");
}

void AbrirUrlConferida(const QUrl &_AUrl, TzFalhaAbertura _AFalhou)
{
    // Sem pai e sem esperar: o processo se apaga quando o xdg-open termina; um navegador que
    // ficou no lugar dele segue aberto depois que o programa sai.
    auto *p = new QProcess;
    p->setProcessChannelMode(QProcess::MergedChannels);
    auto avisar = [p, _AFalhou](const QString &_AMotivo) {
        const QStringList saida = QString::fromLocal8Bit(p->readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (_AFalhou)
            _AFalhou(saida.isEmpty() ? _AMotivo : _AMotivo + QStringLiteral(": ") + saida.constLast().trimmed());
        p->deleteLater();
    };
    QObject::connect(p, &QProcess::finished, p, [p, avisar](int _ACodigo, QProcess::ExitStatus _AComo) {
        if (_AComo == QProcess::NormalExit && _ACodigo == 0)
            p->deleteLater();
        else
            avisar(QStringLiteral("xdg-open saiu com o código %1").arg(_AComo == QProcess::NormalExit ? _ACodigo : -1));
    });
    QObject::connect(p, &QProcess::errorOccurred, p, [avisar](QProcess::ProcessError _AErro) {
        if (_AErro == QProcess::FailedToStart)
            avisar(QStringLiteral("xdg-open não foi encontrado (pacote xdg-utils)"));
    });
    p->start(QStringLiteral("xdg-open"), {_AUrl.isLocalFile() ? _AUrl.toLocalFile() : _AUrl.toString()});
}

void AbrirPaginaAjuda(const QString &_APastaAjuda, const QString &_ATopico, TzFalhaAbertura _AFalhou)
{
    if (_APastaAjuda.isEmpty() || !QFileInfo(_APastaAjuda).isDir())
        falhar(QStringLiteral("Arquivo de ajuda não encontrado!"));
    const QString pagina = zCaminhos::IncluirBarra(_APastaAjuda) + NomeTopicoAjuda(_ATopico);
    const QString naoAbriu =
        QStringLiteral("Não foi possível abrir a página de ajuda \"%1\": nenhum navegador a abriu.").arg(pagina);
    if (abridor()) {
        if (!AbrirUrl(QUrl::fromLocalFile(pagina)))
            falhar(naoAbriu);
        return;
    }
    // Sem navegador o pedido falharia calado; o usuário apertaria F1 sem ver nada.
    AbrirUrlConferida(QUrl::fromLocalFile(pagina), [naoAbriu, _AFalhou](const QString &_AMotivo) {
        if (_AFalhou)
            _AFalhou(naoAbriu + QStringLiteral(" (") + _AMotivo
                     + QStringLiteral(")\r\nAbra esse arquivo num navegador."));
    });
}

} // namespace zDesktop
