/*
 * Turns a configured command line into the file, argv and working folder of a process, then turns
 * the result of running it into a failure record. InterpretarLinhaComando extracts the program
 * name first and derives the folder and the shell choice from it, while FalhaLinhaComando works on
 * the status, errno and output obtained afterwards. No process is started here and no state is
 * kept between calls.
 */
#include "backup/execucao/zLinhaComando.h"

#include "platform/zProcessos.h"
#include "shared/zUtilArquivos.h"
#include "shared/zUtilTexto.h"

#include <QDir>

#include <algorithm>

QString ProgramaDaLinha(const QString &_ALinha)
{
    if (_ALinha.startsWith(QLatin1Char('"'))) {
        const qsizetype fim = _ALinha.indexOf(QLatin1Char('"'), 1);
        // The length is fim - 1 because the opening quote is at 0: in "/a b/x" -v the closing
        // quote is at 7, so six characters are taken.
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
    // An empty line, a leading space or an empty pair of quotes gives no name, and the result goes
    // back with Arquivo empty.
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
        // mid(1) drops the name as typed: with /j as current folder, "a.sh x" runs as sh, /j/a.sh,
        // x.
        c.Argumentos = QStringList{QStringLiteral("sh"), c.Arquivo} + c.Argumentos.mid(1);
    } else {
        c.Programa = c.Arquivo;
    }
    return c;
}

namespace {

// Só o fim da saída explica a falha; um programa que escreve muito não enche o texto de erros.
constexpr int LinhasFimSaida = 20;

QString FimDaSaida(const QString &_ASaida)
{
    const QStringList linhas = LinhasDoTexto(_ASaida);
    // 25 lines start at index 5; with fewer than 20 the max keeps the start at 0.
    return linhas.mid(std::max<qsizetype>(0, linhas.size() - LinhasFimSaida)).join(QStringLiteral("\r\n"));
}

} // namespace

QString TextoLinhaNaoIniciada(const QString &_ALinha, const QString &_AMotivo)
{
    return QStringLiteral("Linha de comando não iniciada: ") + _ALinha + QStringLiteral(" (") + _AMotivo
           + QLatin1Char(')');
}

std::optional<TzFalhaExecucao> FalhaLinhaComando(const QString &_ALinha, int _ANumero, int _AStatus, int _AErrno,
                                                 const QString &_ASaida)
{
    if (_AStatus == 0)
        return std::nullopt;
    TzFalhaExecucao f{TzEtapaFalha::LinhaComando, _ANumero, _ALinha, {}, _AStatus};
    // _AErrno is read only for -2; blank output leaves Causa unset.
    if (_AStatus == -2)
        f.Causa = TextoErroWindows(_AErrno);
    else if (const QString fim = FimDaSaida(_ASaida); !AparaBrancos(fim).isEmpty())
        f.Causa = fim;
    return f;
}
