/*
 * Edits one block of a text document through a cursor selection, leaving the others alone; a line
 * number that does not exist changes nothing.
 */
#include "backup/janela/zMemoLinhas.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

void TrocarLinhaDoMemo(QPlainTextEdit *_AMemo, int _ALinha, const QString &_ATexto)
{
    const QTextBlock bloco = _AMemo->document()->findBlockByNumber(_ALinha);
    if (!bloco.isValid())
        return;
    QTextCursor c(bloco);
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    c.insertText(_ATexto);
}

void ApagarLinhaDoMemo(QPlainTextEdit *_AMemo, int _ALinha)
{
    const QTextBlock bloco = _AMemo->document()->findBlockByNumber(_ALinha);
    if (!bloco.isValid())
        return;
    QTextCursor c(bloco);
    if (bloco.next().isValid()) {
        // A linha com a sua quebra.
        c.setPosition(bloco.next().position(), QTextCursor::KeepAnchor);
    } else if (bloco.previous().isValid()) {
        // A última linha leva a quebra de antes.
        c.setPosition(bloco.previous().position() + bloco.previous().length() - 1);
        c.setPosition(bloco.position() + bloco.length() - 1, QTextCursor::KeepAnchor);
    } else {
        c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    }
    c.removeSelectedText();
}
