/*
 * Turns a typed command line into a program, its arguments and a working folder, resolving
 * relative names against the given current folder. An empty program name returns an empty result.
 */
#include "backup/stages/zLinhaComando.h"

#include "platform/zProcessos.h"

#include <QDir>

QString ProgramaDaLinha(const QString &_ALinha)
{
    if (_ALinha.startsWith(QLatin1Char('"'))) {
        // A quoted name may hold spaces: "/opt/a b/x" -v gives /opt/a b/x. Without a closing
        // quote, the rest of the line is the name.
        const qsizetype fim = _ALinha.indexOf(QLatin1Char('"'), 1);
        return fim < 0 ? _ALinha.mid(1) : _ALinha.mid(1, fim - 1);
    }
    const qsizetype branco = _ALinha.indexOf(QLatin1Char(' '));
    return branco < 0 ? _ALinha : _ALinha.left(branco);
}

QString PastaDoPrograma(const QString &_APrograma)
{
    return _APrograma.left(_APrograma.lastIndexOf(QLatin1Char('/')) + 1);
}

bool EhScriptShell(const QString &_APrograma) { return _APrograma.endsWith(QLatin1String(".sh"), Qt::CaseInsensitive); }

TzLinhaComando InterpretarLinhaComando(const QString &_ALinha, const QString &_APastaAtual)
{
    TzLinhaComando c;
    const QString nome = ProgramaDaLinha(_ALinha);
    if (nome.isEmpty())
        return c;
    const QDir atual(_APastaAtual);
    c.Arquivo = atual.absoluteFilePath(nome);
    const QString pasta = PastaDoPrograma(nome);
    c.Pasta = pasta.isEmpty() ? atual.absolutePath() : atual.absoluteFilePath(pasta);
    c.Argumentos = zProcessos::DividirLinhaComando(_ALinha);
    if (c.Argumentos.isEmpty())
        c.Argumentos << nome;
    if (EhScriptShell(nome)) {
        c.Programa = QStringLiteral("/bin/sh");
        // The first argument is the name the process sees, so the typed one is dropped: "bkp.sh
        // /tmp" in /home/u becomes sh /home/u/bkp.sh /tmp.
        c.Argumentos = QStringList{QStringLiteral("sh"), c.Arquivo} + c.Argumentos.mid(1);
    } else {
        c.Programa = c.Arquivo;
    }
    return c;
}
