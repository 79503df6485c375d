/*
 * Turns the command-line arguments, without the program name, into the job file and the automatic
 * and restore flags. DecidirModoInicio takes the first three by position, and the word tests look
 * only at how each name ends.
 */
#include "zModoInicio.h"

namespace {

QString Argumento(const QStringList &_AArgumentos, int _AIndice)
{
    // A missing argument becomes empty text, which ends in neither word.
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
    // A dot before the last slash belongs to a folder: /opt/app.d/prog gives /opt/app.d/prog.zbk.
    const QString base = ponto > barra ? _ACaminhoPrograma.left(ponto) : _ACaminhoPrograma;
    return base + QStringLiteral(".zbk");
}

TzModoInicio DecidirModoInicio(const QStringList &_AArgumentos, const QString &_ACaminhoPrograma)
{
    TzModoInicio m;
    const QString a1 = Argumento(_AArgumentos, 0);
    const QString a2 = Argumento(_AArgumentos, 1);
    const QString a3 = Argumento(_AArgumentos, 2);
    m.Arquivo = a1.isEmpty() ? ArquivoJobPadrao(_ACaminhoPrograma) : a1;
    // The first argument can be job and word at once: /jobs/noite-auto.zbk is the file and also
    // turns the automatic mode on.
    m.Automatico = EhPalavraAutomatica(a1) || EhPalavraAutomatica(a2);
    m.Restore = EhPalavraRestore(a2) || EhPalavraRestore(a3);
    return m;
}
