#pragma once
#include <QByteArray>
#include <QString>

// Codificações de texto. Arquivos, listas e saídas de ferramentas são UTF-8; o que não for
// UTF-8 válido veio do Windows e é lido como Windows-1252. A cifra de campos usa Windows-1252.
namespace zCodificacao {

enum class Bom { Nenhum, Utf8, Utf16LE, Utf16BE };

bool EhUtf8Valido(const QByteArray &_ABytes);

// UTF-8 quando válido, senão Windows-1252. Não trata BOM.
QString DecodificarTexto(const QByteArray &_ABytes);

// Detecta o BOM no início dos bytes.
Bom DetectarBom(const QByteArray &_ABytes);

// Tamanho em bytes do BOM.
int TamanhoBom(Bom _ABom);

// Decodifica conforme o BOM (removido); sem BOM, como DecodificarTexto.
QString DecodificarComBom(const QByteArray &_ABytes, Bom *_ABomEncontrado = nullptr);

// Codifica no formato indicado, com o BOM na frente; Bom::Nenhum dá UTF-8 sem BOM.
QByteArray CodificarComBom(const QString &_ATexto, Bom _ABom);

// Windows-1252: caractere fora da página vira "?".
QByteArray ParaWindows1252(const QString &_ATexto);
QString DeWindows1252(const QByteArray &_ABytes);

} // namespace zCodificacao
