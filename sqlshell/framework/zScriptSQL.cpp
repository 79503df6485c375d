/*
 * Cuts an SQL script into commands and classifies a command by its first words. Both jobs rest on
 * one scanner, which splits a text into code, quoted and comment pieces. The divider looks for the
 * terminator in code pieces only, while the word list drops comments and keeps the rest. Command
 * text keeps its inner comments and has its outer blanks removed.
 */
#include "sqlshell/framework/zScriptSQL.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

enum class TzTrecho { Codigo, Texto, Comentario };

struct TzPedaco
{
    TzTrecho Tipo;
    qsizetype Inicio;
    qsizetype Fim; // exclusivo
};

// Separa o texto em código, textos entre aspas ('...' e "...") e comentários (-- e /* */).
QList<TzPedaco> pedacos(const QString &_ATexto)
{
    QList<TzPedaco> r;
    const qsizetype n = _ATexto.size();
    qsizetype codigo = 0;
    // Emits the code accumulated since the last quoted or comment piece; the test avoids an empty
    // piece when two of those touch.
    auto fecharCodigo = [&](qsizetype _AAte) {
        if (_AAte > codigo)
            r.append({TzTrecho::Codigo, codigo, _AAte});
    };
    for (qsizetype i = 0; i < n;) {
        const QChar c = _ATexto.at(i);
        const QChar prox = i + 1 < n ? _ATexto.at(i + 1) : QChar();
        qsizetype fim = -1;
        TzTrecho tipo = TzTrecho::Texto;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Aspas dobradas fecham e reabrem: dá no mesmo.
            fim = _ATexto.indexOf(c, i + 1);
            // An unclosed quote runs to the end of the text, so no terminator after it is
            // recognised.
            fim = fim < 0 ? n : fim + 1;
        } else if (c == QLatin1Char('-') && prox == QLatin1Char('-')) {
            tipo = TzTrecho::Comentario;
            fim = _ATexto.indexOf(QLatin1Char('\n'), i);
            // The line break stays out of the comment and opens the next code piece.
            fim = fim < 0 ? n : fim;
        } else if (c == QLatin1Char('/') && prox == QLatin1Char('*')) {
            tipo = TzTrecho::Comentario;
            fim = _ATexto.indexOf(QStringLiteral("*/"), i + 2);
            fim = fim < 0 ? n : fim + 2;
        }
        if (fim < 0) {
            ++i;
            continue;
        }
        fecharCodigo(i);
        r.append({tipo, i, fim});
        i = fim;
        codigo = fim;
    }
    fecharCodigo(n);
    return r;
}

QStringList palavras(const QString &_AComando)
{
    QString semComentarios;
    for (const TzPedaco &p : pedacos(_AComando))
        semComentarios +=
            p.Tipo == TzTrecho::Comentario ? QStringLiteral(" ") : _AComando.mid(p.Inicio, p.Fim - p.Inicio);
    static const QRegularExpression brancos(QStringLiteral("\\s+"));
    return semComentarios.split(brancos, Qt::SkipEmptyParts);
}

bool igual(const QString &_AA, QLatin1String _AB) { return _AA.compare(_AB, Qt::CaseInsensitive) == 0; }

} // namespace

QList<TzComandoScript> DividirScript(const QString &_AScript)
{
    QList<TzComandoScript> comandos;
    QString terminador = QStringLiteral(";");
    qsizetype inicio = 0;
    // Linha de uma posição, contada aos poucos: as posições só crescem.
    qsizetype contadoAte = 0;
    int linha = 1;
    auto linhaDe = [&](qsizetype _APosicao) {
        linha += int(QStringView(_AScript).mid(contadoAte, _APosicao - contadoAte).count(QLatin1Char('\n')));
        contadoAte = _APosicao;
        return linha;
    };

    auto fechar = [&](qsizetype _AFim) {
        // Blanks are skipped first so that the recorded line is where the command's text starts,
        // not where the previous one ended.
        qsizetype primeiro = inicio;
        while (primeiro < _AFim && _AScript.at(primeiro).isSpace())
            ++primeiro;
        const QString texto = _AScript.mid(primeiro, _AFim - primeiro).trimmed();
        const QStringList p = palavras(texto);
        if (p.isEmpty())
            return;
        // The text arrives here without its terminator: "SET TERM ^ ;" is seen as three words and
        // "^" takes over. "SET TERM ; ^" later restores ";" the same way.
        if (p.size() >= 3 && igual(p.at(0), QLatin1String("set")) && igual(p.at(1), QLatin1String("term"))) {
            terminador = p.at(2);
            return;
        }
        comandos.append({texto, linhaDe(primeiro)});
    };

    for (const TzPedaco &p : pedacos(_AScript)) {
        if (p.Tipo != TzTrecho::Codigo)
            continue;
        for (qsizetype i = p.Inicio; i < p.Fim; ++i) {
            // The view ends with the piece, so a terminator cannot match across into a quoted text
            // or comment. Case is ignored because the terminator may be a word.
            if (QStringView(_AScript).mid(i, p.Fim - i).startsWith(terminador, Qt::CaseInsensitive)) {
                // fechar() pode trocar o terminador (SET TERM): pula o que acabou de achar.
                const qsizetype tamanho = terminador.size();
                fechar(i);
                // One less than the length, because the loop adds the last step; inicio then
                // points just past the terminator.
                i += tamanho - 1;
                inicio = i + 1;
            }
        }
    }
    // The last command needs no terminator; if only blanks or comments remain, nothing is added.
    fechar(_AScript.size());
    return comandos;
}

TzTipoComando ClassificarComando(const QString &_AComando)
{
    const QStringList p = palavras(_AComando);
    // Only one word, or two with WORK second, can end the transaction here. "commit work" is
    // Commit, while "rollback to x" has three words and stays Sql. The text must come without its
    // terminator, as the divider delivers it.
    if (p.isEmpty() || p.size() > 2 || (p.size() == 2 && !igual(p.at(1), QLatin1String("work"))))
        return TzTipoComando::Sql;
    if (igual(p.at(0), QLatin1String("commit")))
        return TzTipoComando::Commit;
    if (igual(p.at(0), QLatin1String("rollback")))
        return TzTipoComando::Rollback;
    return TzTipoComando::Sql;
}

bool ComandoSomenteLeitura(const QString &_AComando)
{
    const QStringList p = palavras(_AComando);
    return !p.isEmpty() && (igual(p.at(0), QLatin1String("select")) || igual(p.at(0), QLatin1String("with")));
}
