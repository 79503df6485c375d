/*
 * Derives the start mode from up to three arguments and, separately, the list of Qt platforms for
 * an automatic run. DecidirModoInicio reuses EhModoAutomatico, so both give the same answer for
 * the same arguments. Everything works on strings alone and no state is kept.
 */
#include "backup/execucao/zModoInicio.h"

namespace {

QString Argumento(const QStringList &_AArgumentos, int _AIndice)
{
    // A missing argument reads as empty, which matches neither word and selects the default job
    // file.
    return _AIndice < _AArgumentos.size() ? _AArgumentos.at(_AIndice) : QString();
}

bool TerminaCom(const QString &_AArgumento, const QString &_AFim)
{
    return NomeSemExtensao(_AArgumento).endsWith(_AFim, Qt::CaseInsensitive);
}

} // namespace

QString NomeSemExtensao(const QString &_AArgumento)
{
    QString nome = _AArgumento.mid(_AArgumento.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype ponto = nome.lastIndexOf(QLatin1Char('.'));
    if (ponto >= 0)
        nome.truncate(ponto);
    return nome;
}

bool EhPalavraAutomatica(const QString &_AArgumento) { return TerminaCom(_AArgumento, QStringLiteral("auto")); }

bool EhPalavraRestore(const QString &_AArgumento) { return TerminaCom(_AArgumento, QStringLiteral("restore")); }

QString ArquivoJobPadrao(const QString &_ACaminhoPrograma)
{
    const qsizetype barra = _ACaminhoPrograma.lastIndexOf(QLatin1Char('/'));
    const qsizetype ponto = _ACaminhoPrograma.lastIndexOf(QLatin1Char('.'));
    // The dot counts only after the last "/": "/opt/v1.2/prog" keeps its folder and gives
    // "/opt/v1.2/prog.zbk".
    const QString base = ponto > barra ? _ACaminhoPrograma.left(ponto) : _ACaminhoPrograma;
    return base + QStringLiteral(".zbk");
}

TzModoInicio DecidirModoInicio(const QStringList &_AArgumentos, const QString &_ACaminhoPrograma)
{
    TzModoInicio m;
    const QString a1 = Argumento(_AArgumentos, 0);
    const QString a2 = Argumento(_AArgumentos, 1);
    const QString a3 = Argumento(_AArgumentos, 2);
    // The first argument can play two roles: "/jobs/noiteauto.zbk" names the job and also turns
    // the automatic mode on.
    m.Arquivo = a1.isEmpty() ? ArquivoJobPadrao(_ACaminhoPrograma) : a1;
    m.Automatico = EhModoAutomatico(_AArgumentos);
    // The first argument is left out, so a job file named "restore" does not ask for the test.
    m.Restore = EhPalavraRestore(a2) || EhPalavraRestore(a3);
    return m;
}

bool EhModoAutomatico(const QStringList &_AArgumentos)
{
    return EhPalavraAutomatica(Argumento(_AArgumentos, 0)) || EhPalavraAutomatica(Argumento(_AArgumentos, 1));
}

QString PlataformasDoAutomatico(const QString &_AEscolhida, const QString &_ADisplay, const QString &_AWayland)
{
    if (!_AEscolhida.isEmpty() || (_ADisplay.isEmpty() && _AWayland.isEmpty()))
        return {};
    // O X primeiro: é a plataforma padrão do Qt aqui.
    QStringList l;
    if (!_ADisplay.isEmpty())
        l << QStringLiteral("xcb");
    if (!_AWayland.isEmpty())
        l << QStringLiteral("wayland");
    // Qt tries the list in order, so this stays last: with only _ADisplay set the result is
    // "xcb;offscreen".
    l << QStringLiteral("offscreen");
    return l.join(QLatin1Char(';'));
}
