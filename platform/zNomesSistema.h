#pragma once
#include <QByteArray>
#include <QString>

// Nomes de arquivo como os bytes que o sistema dá. Um nome que não é UTF-8 válido (copiado de
// um compartilhamento antigo do Windows, em Latin-1) não tem QString que o represente: cada
// byte inválido vira um substituto isolado U+DC80..U+DCFF, que volta a ser o mesmo byte, e o
// caminho abre de novo o mesmo arquivo (QFile::encodeName trocaria o byte por outro).
namespace zNomesSistema {

QString Decodificar(const char *_ABytes, qsizetype _ATamanho);
inline QString Decodificar(const char *_ABytes) { return Decodificar(_ABytes, qsizetype(qstrlen(_ABytes))); }

// Os bytes de volta; o resto do texto em UTF-8.
QByteArray Codificar(const QString &_ANome);

// Falso quando algum byte do nome não era UTF-8 válido.
bool EhUtf8(const QString &_ANome);

} // namespace zNomesSistema
