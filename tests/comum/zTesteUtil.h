#pragma once
#include <QByteArray>
#include <QString>

// Pequenos auxiliares de arquivo para os testes.
namespace zTesteUtil {
void Gravar(const QString &_ACaminho, const QByteArray &_AConteudo);
QByteArray Ler(const QString &_ACaminho);
} // namespace zTesteUtil
