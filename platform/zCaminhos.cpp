/*
 * Resolves the running executable through its /proc symlink and derives the program folder from
 * that path, adding the final slash so a file name can be appended directly.
 */
#include "platform/zCaminhos.h"

#include <QFile>
#include <QFileInfo>

namespace zCaminhos {

QString CaminhoPrograma()
{
    // /proc/self/exe funciona antes de existir QCoreApplication.
    const QString alvo = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    return alvo;
}

QString DirPrograma() { return IncluirBarra(QFileInfo(CaminhoPrograma()).absolutePath()); }

QString IncluirBarra(const QString &_ADir)
{
    if (_ADir.isEmpty() || _ADir.endsWith(QLatin1Char('/')))
        return _ADir;
    return _ADir + QLatin1Char('/');
}

} // namespace zCaminhos
