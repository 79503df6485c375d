#include "tests/comum/zTesteUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace zTesteUtil {

void Gravar(const QString &_ACaminho, const QByteArray &_AConteudo)
{
    QDir().mkpath(QFileInfo(_ACaminho).absolutePath());
    QFile f(_ACaminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << _ACaminho.toStdString();
    f.write(_AConteudo);
}

QByteArray Ler(const QString &_ACaminho)
{
    QFile f(_ACaminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace zTesteUtil
