/*
 * Builds the list files and the sh script that drive 7-Zip, then writes them to disk. Origins are
 * split by whether they hold a wildcard, and the script names the lists by path, so the flags in
 * TzScript7Zip decide both which optional lists are written and which switches appear.
 * GravarArquivos7Zip writes the set twice, once for the destination folder and once for the work
 * folder, and returns the paths of the second.
 */
#include "backup/compactacao/zScript7Zip.h"

#include "platform/zArquivoSeguro.h"
#include "shared/zUtilTexto.h"

QString LinhaLista7Zip(const QString &_AOrigem)
{
    // Only one slash goes: "/dados/x" gives "dados/x", and "/" alone gives an empty line.
    return _AOrigem.startsWith(QLatin1Char('/')) ? _AOrigem.mid(1) : _AOrigem;
}

bool OrigemComMascara7Zip(const QString &_AOrigem) { return _AOrigem.contains(u'*') || _AOrigem.contains(u'?'); }

namespace {

QString TextoDasOrigens(const QStringList &_AOrigens, bool _AComMascara)
{
    QStringList linhas;
    // The two lists filter the same origins with opposite flags, so each origin lands in exactly
    // one of them.
    for (const QString &o : _AOrigens)
        if (OrigemComMascara7Zip(o) == _AComMascara)
            linhas.append(LinhaLista7Zip(o));
    return TextoDasLinhas(linhas);
}

} // namespace

QString TextoLista7Zip(const QStringList &_AOrigens) { return TextoDasOrigens(_AOrigens, false); }

QString TextoMascaras7Zip(const QStringList &_AOrigens) { return TextoDasOrigens(_AOrigens, true); }

QString TextoExclusao7Zip(const QStringList &_AExclusoes) { return TextoDasLinhas(_AExclusoes); }

QString AspasShell(const QString &_ATexto)
{
    QString r = QStringLiteral("\"");
    for (const QChar c : _ATexto) {
        // Spaces and single quotes need no escape inside double quotes: /a b$c becomes "/a b\$c".
        if (c == u'"' || c == u'$' || c == u'`' || c == u'\\')
            r += u'\\';
        r += c;
    }
    return r + u'"';
}

QString TextoScript7Zip(const TzScript7Zip &_AScript)
{
    // Each optional piece carries its own leading space, so an absent one adds nothing to the
    // command.
    const QString exclusao =
        _AScript.ComExclusao ? QStringLiteral(" -xr@") + AspasShell(_AScript.Destino + NomeExclusao7Zip) : QString();
    // Only the file extension decides whether the headers are encrypted, in either letter case.
    const bool cabecalhos = _AScript.Arquivo.endsWith(QLatin1String(".7z"), Qt::CaseInsensitive);
    const QString senha = !_AScript.ComSenha ? QString()
                          : cabecalhos       ? QStringLiteral(" -mhe=on -p")
                                             : QStringLiteral(" -p");
    // Sem limite, o 7-Zip usa threads e memória pelo tamanho dos dados: vários GiB num
    // servidor pequeno, e o kernel mata processos.
    const QString memoria =
        _AScript.MemoriaMiB > 0 ? QStringLiteral(" -mmemuse=%1m").arg(_AScript.MemoriaMiB) : QString();
    const QString threads = _AScript.Threads > 0 ? QStringLiteral(" -mmt=%1").arg(_AScript.Threads) : QString();
    // A lista de caminhos vai sempre, mesmo vazia: sem nenhum nome o 7-Zip pegaria a raiz inteira.
    const QString mascaras =
        _AScript.ComMascaras ? QStringLiteral(" -ir@") + AspasShell(_AScript.Destino + NomeMascaras7Zip) : QString();
    // "exec": o 7-Zip toma o lugar do sh e herda dele o fim junto com este programa. "-bsp1":
    // o percentual na saída que a etapa lê, para a barra andar.
    return QStringLiteral("#!/bin/sh\n") + QStringLiteral("cd \"/\"\n") + QStringLiteral("exec ")
           + AspasShell(_AScript.Programa) + QStringLiteral(" a ") + exclusao + u' ' + AspasShell(_AScript.Arquivo)
           + QStringLiteral(" @") + AspasShell(_AScript.Destino + NomeLista7Zip) + mascaras + QStringLiteral(" -bsp1")
           + threads + memoria + senha + u'\n';
}

namespace {

void GravarConjunto7Zip(const TzScript7Zip &_AScript, const QStringList &_AOrigens, const QStringList &_AExclusoes)
{
    zArquivoSeguro::GravarNovo(_AScript.Destino + NomeLista7Zip, TextoLista7Zip(_AOrigens).toUtf8());
    // ComMascaras must agree with _AOrigens: an origin with a wildcard is left out of the plain
    // list either way, so without the flag it would be in no list.
    if (_AScript.ComMascaras)
        zArquivoSeguro::GravarNovo(_AScript.Destino + NomeMascaras7Zip, TextoMascaras7Zip(_AOrigens).toUtf8());
    if (_AScript.ComExclusao)
        zArquivoSeguro::GravarNovo(_AScript.Destino + NomeExclusao7Zip, TextoExclusao7Zip(_AExclusoes).toUtf8());
    zArquivoSeguro::GravarNovo(_AScript.Destino + NomeScript7Zip, TextoScript7Zip(_AScript).toUtf8());
}

} // namespace

TzArquivos7Zip GravarArquivos7Zip(const TzScript7Zip &_AScript, const QStringList &_AOrigens,
                                  const QStringList &_AExclusoes, const QString &_ATrabalho)
{
    GravarConjunto7Zip(_AScript, _AOrigens, _AExclusoes);
    // Only the two paths change in the copy, so both scripts run 7-Zip with the same options.
    TzScript7Zip privado = _AScript;
    privado.Destino = _ATrabalho;
    // With "/dest/b.7z" and "/w/" this gives "/w/b.7z"; a name without a slash gives index -1, so
    // mid(0) keeps it whole.
    privado.Arquivo = _ATrabalho + _AScript.Arquivo.mid(_AScript.Arquivo.lastIndexOf(u'/') + 1);
    GravarConjunto7Zip(privado, _AOrigens, _AExclusoes);
    return {_ATrabalho + NomeScript7Zip, privado.Arquivo};
}
