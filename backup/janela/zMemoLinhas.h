#pragma once
#include <QString>

class QPlainTextEdit;

// Edição de uma linha de um memo sem tocar nas outras (a quebra final não faz linha, como em
// LinhasDoTexto). Cada edição dispara textChanged, como a do usuário.
void TrocarLinhaDoMemo(QPlainTextEdit *_AMemo, int _ALinha, const QString &_ATexto);
void ApagarLinhaDoMemo(QPlainTextEdit *_AMemo, int _ALinha);
