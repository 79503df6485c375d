/*
 * Composes the texts for running 7-Zip through a shell script: the source list, the exclusion list
 * and the script that refers to both by path in the destination folder. The password is not
 * written into the script; only the bare switch is.
 */
#include "backup/stages/zScript7Zip.h"

#include "shared/zUtilTexto.h"

QString LinhaLista7Zip(const QString &_AOrigem)
{
    // The script first changes to "/", so "home/u/a.txt" still finds /home/u/a.txt.
    return _AOrigem.startsWith(QLatin1Char('/')) ? _AOrigem.mid(1) : _AOrigem;
}

QString TextoLista7Zip(const QStringList &_AOrigens)
{
    QStringList linhas;
    for (const QString &o : _AOrigens)
        linhas.append(LinhaLista7Zip(o));
    return TextoDasLinhas(linhas);
}

QString TextoExclusao7Zip(const QStringList &_AExclusoes) { return TextoDasLinhas(_AExclusoes); }

QString AspasShell(const QString &_ATexto)
{
    QString r = QStringLiteral("\"");
    for (const QChar c : _ATexto) {
        // These four stay special inside double quotes: a$b becomes "a\$b".
        if (c == u'"' || c == u'$' || c == u'`' || c == u'\\')
            r += u'\\';
        r += c;
    }
    return r + u'"';
}

QString TextoScript7Zip(const TzScript7Zip &_AScript)
{
    const QString exclusao =
        _AScript.ComExclusao ? QStringLiteral(" -xr@") + AspasShell(_AScript.Destino + NomeExclusao7Zip) : QString();
    const QString senha = _AScript.ComSenha ? QStringLiteral(" -p") : QString();
    return QStringLiteral("#!/bin/sh\n") + QStringLiteral("cd \"/\"\n") + AspasShell(_AScript.Programa)
           + QStringLiteral(" a ") + exclusao + u' ' + AspasShell(_AScript.Arquivo) + QStringLiteral(" -ir@")
           + AspasShell(_AScript.Destino + NomeLista7Zip) + senha + u'\n';
}
